/*
 * Builds the cut test page. CutTestSquares places nine squares just inside the clear paper around
 * a fronts page's registration marks. WriteCutTestSheet draws those squares thinly and the marks
 * filled on a one-page PDF, and writes the same squares as closed outlines, with the marks, into
 * an SVG cut file through CutPageSvg. Both functions first pass the project through TestPage, so
 * the marks are computed as for a fronts page. The PDF and the SVG are both fully written before
 * either is committed.
 */
#include "cuttestsheet.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "cutfiles.h"
#include "fileio.h"
#include "pdfexport_writer.h"
#include "quilloryerror.h"
#include "registrationmarks.h"

namespace {
// Stroke width, in PDF points, of each test square's outline on the printed page.
constexpr double OUTLINE_PT = 0.25;

// The test page's marks are a fronts page's, whatever side or print mode the deck uses.
TDeckProject TestPage(const TDeckProject& p) {
  // Works on a copy, so the caller's project is left unchanged; only the marks' side and the print
  // mode change, and the paper and mark set stay the deck's.
  TDeckProject page = p;
  page.RegistrationSide = TMarkSide::Fronts;
  page.PrintMode = TPrintMode::Duplex;
  return page;
}

// Starts at the top-left corner and runs through the other three corners back to it, so the
// outline has four segments. Each segment sets only To and keeps its default otherwise.
TCutOutline SquareOutline(const QRectF& r) {
  TCutOutline o;
  o.Start = r.topLeft();
  for (const QPointF& pt : {r.topRight(), r.bottomRight(), r.bottomLeft(), r.topLeft()}) {
    TCutSegment s;
    s.To = pt;
    o.Segments.push_back(s);
  }
  return o;
}
}  // namespace

std::vector<QRectF> CutTestSquares(const TDeckProject& p) {
  // No clear zones means the page has no marks, so no squares are placed.
  const std::vector<QRectF> zones = MarkClearZones(FrontPageMarkShapes(TestPage(p)));
  if (zones.empty()) return {};
  // How far the marks' clear paper reaches in from the edges, plus a margin of 5 mm.
  double reach = 0;
  // Each zone is measured from the paper edge it lies nearest to. On 210 mm paper, a zone from 5
  // to 15 mm gives 15, and a zone from 195 to 205 mm gives 210 - 195 = 15. The largest distance
  // over both axes and all zones is kept.
  for (const QRectF& z : zones)
    reach = std::max({reach, z.right() < p.PaperWidthMM / 2 ? z.right() : p.PaperWidthMM - z.left(),
                      z.bottom() < p.PaperHeightMM / 2 ? z.bottom() : p.PaperHeightMM - z.top()});
  // edge is the centre of the outer squares. With reach 15, edge = 15 + 5 + 5 = 25, so the square
  // spans 20 to 30 mm.
  const double half = CUT_TEST_SQUARE_MM / 2, edge = reach + 5 + half;
  const double w = p.PaperWidthMM, h = p.PaperHeightMM;
  // The squares of a row or column at least a square apart.
  if (w / 2 - edge < 2 * CUT_TEST_SQUARE_MM || h / 2 - edge < 2 * CUT_TEST_SQUARE_MM) return {};
  std::vector<QRectF> squares;
  // Rows run top, middle, bottom, and each row runs left, middle, right, so the fifth square is
  // the page's centre.
  for (const double y : {edge, h / 2, h - edge})
    for (const double x : {edge, w / 2, w - edge})
      squares.emplace_back(x - half, y - half, CUT_TEST_SQUARE_MM, CUT_TEST_SQUARE_MM);
  return squares;
}

QString CutTestSvgPath(const QString& pdfFileName) {
  const QFileInfo info(pdfFileName);
  // Only a ".pdf" suffix, in any case, is replaced. "a.PDF" gives "a.svg", "a.tar.pdf" gives
  // "a.tar.svg", and "a.txt" gives "a.txt.svg".
  const QString base = info.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0
                           ? info.completeBaseName()
                           : info.fileName();
  return info.dir().filePath(base + QStringLiteral(".svg"));
}

void WriteCutTestSheet(const QString& pdfFileName, const TDeckProject& Project) {
  const TDeckProject page = TestPage(Project);
  if (page.RegistrationMarks == TMarkSet::None)
    throw QuilloryError(QStringLiteral("Choisissez des repères de découpe pour la page de test."));
  const std::vector<QRectF> squares = CutTestSquares(page);
  if (squares.empty())
    throw QuilloryError(
        QStringLiteral("Le format papier est trop petit pour la page de test de découpe."));
  const std::vector<QPolygonF> marks = FrontPageMarkShapes(page);
  const double w = page.PaperWidthMM, h = page.PaperHeightMM;

  std::vector<TCutOutline> outlines;
  for (const QRectF& s : squares) outlines.push_back(SquareOutline(s));
  // The SVG is built from the same squares and marks as the PDF, so the cut paths and the printed
  // outlines coincide.
  TAtomicFile svg(CutTestSvgPath(pdfFileName));
  svg.Write(CutPageSvg(w, h, outlines, marks));

  TAtomicFile pdf(pdfFileName);
  {
    TPdfWriter writer(pdf.Device());
    writer.PageWidthPt = w * MM_TO_PT;
    writer.PageHeightPt = h * MM_TO_PT;
    writer.NewPage();
    // Converts millimetres from the top to points from the bottom, because PDF's y runs upward.
    // With h = 297, mm y = 0 maps to 297 × MM_TO_PT, which is the page's top.
    const auto pt = [&](QPointF mm) { return QPointF(mm.x() * MM_TO_PT, (h - mm.y()) * MM_TO_PT); };
    for (const QPolygonF& mark : marks) {
      QVector<QPointF> pts;
      for (const QPointF& p : mark) pts << pt(p);
      writer.FillPolygon(pts, 0);
    }
    for (const QRectF& s : squares) {
      std::vector<TPointF> pts;
      for (const QPointF& corner : {s.topLeft(), s.topRight(), s.bottomRight(), s.bottomLeft()})
        pts.push_back({float(pt(corner).x()), float(pt(corner).y())});
      writer.StrokePolygon(pts, OUTLINE_PT, 0, 0, 0, true);
    }
    // What to set in the cutter's software, under the middle square.
    const QString line = CutterSettingsLine(page);
    const double size = 8;
    // The text is centred using its Helvetica width. Its baseline lies h/2 - 10 mm above the page
    // bottom, which is h/2 + 10 mm from the top, 5 mm below the middle square's lower side at h/2
    // + 5.
    writer.DrawText((w * MM_TO_PT - HelveticaTextWidth(line, size)) / 2,
                    (h / 2 - CUT_TEST_SQUARE_MM) * MM_TO_PT, size, line, 0);
    // Finish runs inside the block, so the writer is done with the device before either file is
    // committed. An exception before this point commits neither file.
    writer.Finish();
  }
  pdf.Commit();
  svg.Commit();
}
