// Cut files: every outline sits on its card as the PDF prints it and follows the card's
// shape as the mask cuts it, in every shape, flip mode and paper; the SVGs render and a
// DXF reader opens the DXF with the same outlines; nothing is half-written.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <cmath>

#include "ShapeMaskEngine.h"
#include "cutfiles.h"
#include "deckfixture.h"
#include "pdfexport.h"
#include "pdfexport_exports.h"
#include "quilloryerror.h"
#include "testfiles.h"

namespace {
// The cells the PDF draws its cards in on a fronts page, in millimetres from the sheet's
// top-left corner.
std::vector<QRectF> PdfCells(const QByteArray& pdf, int page, double paperHeightMM) {
  std::vector<QRectF> cells;
  static const QRegularExpression re("q ([\\d.]+) 0 0 ([\\d.]+) ([\\d.-]+) ([\\d.-]+) cm");
  const double k = 25.4 / 72;
  for (auto it = re.globalMatch(QString::fromLatin1(PageContent(pdf, page))); it.hasNext();) {
    const auto m = it.next();
    const double w = m.captured(1).toDouble() * k, h = m.captured(2).toDouble() * k;
    const double x = m.captured(3).toDouble() * k, y = m.captured(4).toDouble() * k;
    cells.push_back(QRectF(x, paperHeightMM - y - h, w, h));
  }
  return cells;
}

// The box the shape fills inside a cell, as a fraction of the cell, from the shape's
// own definition (a side of 1 mm is 300 / 25.4 pixels of the mask).
QRectF ShapeBoxInCell(TCardShape shape, QRectF cell) {
  const double px = 25.4 / 300, s = std::min(cell.width(), cell.height());
  const QPointF c = cell.center();
  const auto centred = [&](double w, double h) {
    return QRectF(c.x() - w / 2, c.y() - h / 2, w, h);
  };
  switch (shape) {
    case TCardShape::csSquare:
      return centred(s, s);
    case TCardShape::csHexagon:  // corners up and down, vertical sides
      return centred((s - 2 * px) * std::cos(M_PI / 6), s - 2 * px);
    case TCardShape::csOctagon:  // corners at 22.5 + 45k degrees
      return centred((s - 2 * px) * std::cos(22.5 * M_PI / 180),
                     (s - 2 * px) * std::cos(22.5 * M_PI / 180));
    default:
      return cell;
  }
}

// What the mask keeps of a card, at 300 DPI, in millimetres from the cell's corner.
QRectF MaskBox(const TDeckProject& p) {
  const QSize size = CardPixelSize(p, 300);
  const QImage mask =
      CreateShapeCoverage(size.width(), size.height(), p.CardShape, CardRadiusPx(p, size.width()));
  int x0 = size.width(), y0 = size.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < mask.height(); ++y)
    for (int x = 0; x < mask.width(); ++x)
      if (mask.constScanLine(y)[x] >= 128)
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  const double kx = p.CardWidth / size.width(), ky = p.CardHeight / size.height();
  return QRectF(x0 * kx, y0 * ky, (x1 + 1 - x0) * kx, (y1 + 1 - y0) * ky);
}

bool SameBox(QRectF a, QRectF b, double tolerance) {
  return std::abs(a.left() - b.left()) <= tolerance && std::abs(a.top() - b.top()) <= tolerance &&
         std::abs(a.right() - b.right()) <= tolerance &&
         std::abs(a.bottom() - b.bottom()) <= tolerance;
}

std::string Show(QRectF r) {
  return QString("(%1, %2, %3, %4)")
      .arg(r.left())
      .arg(r.top())
      .arg(r.right())
      .arg(r.bottom())
      .toStdString();
}

// Every POLYLINE of a DXF file as ezdxf reads it: its bounding box, y upward, one line
// "x0 y0 x1 y1" each, after a first line with the number of problems its audit found.
const char* const DXF_BOXES = R"(
import sys, ezdxf
from ezdxf import bbox
doc = ezdxf.readfile(sys.argv[1])
print(len(doc.audit().errors))
assert doc.dxfversion == 'AC1009', doc.dxfversion
for e in doc.modelspace():
    assert e.dxftype() == 'POLYLINE' and e.is_closed, e.dxftype()
    b = bbox.extents([e], fast=False)
    print(b.extmin.x, b.extmin.y, b.extmax.x, b.extmax.y)
)";
}  // namespace

class CutFilesTest : public DeckTest {
 protected:
  void SetUp() override {
    DeckTest::SetUp();
    for (int i = 0; i < 7; ++i)
      FProject.FrontImages << Solid(QString("f%1.png").arg(i), Qt::red, 20, 28);
    FProject.CornerRadius = 4;
    FProject.ShowCropMarks = false;
  }
};

TEST_F(CutFilesTest, OutlinesSitOnTheCardsAsPrintedInEveryShape) {
  struct Paper {
    double w, h;
  } papers[] = {{210, 297}, {215.9, 279.4}};
  int checked = 0;
  for (int shape = 0; shape < CARD_SHAPE_COUNT; ++shape)
    for (bool shortEdge : {false, true})
      for (const Paper& paper : papers) {
        FProject.CardShape = TCardShape(shape);
        // Letter gets a card whose pixel size is not a whole number at 300 DPI.
        FProject.CardWidth = paper.w == 210 ? 63.5 : 57.3;
        FProject.CardHeight = IsEquilateral(FProject.CardShape) ? FProject.CardWidth : 88.9;
        FProject.FlipShortEdge = shortEdge;
        FProject.PaperWidthMM = paper.w;
        FProject.PaperHeightMM = paper.h;
        const std::string what = std::string(CardShapeKeys[shape]) +
                                 (shortEdge ? " court " : " long ") + std::to_string(paper.w);

        const QString folder = PathOf(QString("cut%1%2%3").arg(shape).arg(shortEdge).arg(paper.w));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QStringList files = ExportCutFiles(FProject, folder, true);
        ExportProjectToPdf(FProject, folder + "/deck.pdf");
        const QByteArray pdf = ReadBytes(folder + "/deck.pdf");
        const int sheets = int(Occurrences(pdf, "/Type /Page ")) / 2;
        ASSERT_EQ(files.size(), 2 * sheets) << what;
        const QRectF mask = MaskBox(FProject);

        for (int sheet = 1; sheet <= sheets; ++sheet) {
          const QString svgPath = folder + "/" + CutFileName(sheet, "svg");
          const QByteArray svg = ReadBytes(svgPath);
          EXPECT_TRUE(svg.contains(QString("width=\"%1mm\" height=\"%2mm\" viewBox=\"0 0 %1 %2\"")
                                       .arg(paper.w)
                                       .arg(paper.h)
                                       .toLatin1()))
              << what;
          QSvgRenderer renderer(svgPath);
          ASSERT_TRUE(renderer.isValid()) << what;
          // Qt's bounds take in the stroke; the same document without it gives the paths'
          // own outlines.
          QByteArray unstroked = svg;
          unstroked.replace("stroke=\"#000000\"", "stroke=\"none\"");
          QSvgRenderer outlines(unstroked);
          ASSERT_TRUE(outlines.isValid());
          const std::vector<QRectF> cells = PdfCells(pdf, 2 * sheet - 1, paper.h);
          ASSERT_EQ(int(Occurrences(svg, "<path ")), int(cells.size())) << what;

          QByteArray dxfBoxes;
          ASSERT_EQ(RunTool("/usr/bin/python3",
                            {"-c", DXF_BOXES, folder + "/" + CutFileName(sheet, "dxf")}, &dxfBoxes),
                    0)
              << what;
          const QList<QByteArray> dxfLines = dxfBoxes.trimmed().split('\n');
          ASSERT_EQ(dxfLines.size(), int(cells.size()) + 1) << what;
          EXPECT_EQ(dxfLines[0], "0") << what << " : problèmes à l'audit du DXF";

          for (size_t i = 0; i < cells.size(); ++i) {
            const QRectF path = outlines.boundsOnElement(QString("carte_%1").arg(i + 1));
            EXPECT_TRUE(SameBox(path, ShapeBoxInCell(FProject.CardShape, cells[i]), 0.01))
                << what << " carte " << i + 1 << " : " << Show(path) << " / " << Show(cells[i]);
            // And what the mask keeps of the card (pixels at least half covered), to the
            // pixel: a pointed corner covers less than half of its own pixel.
            EXPECT_TRUE(SameBox(path.translated(-cells[i].topLeft()), mask, 1.5 * 25.4 / 300))
                << what << " : " << Show(path.translated(-cells[i].topLeft())) << " / "
                << Show(mask);
            const QList<QByteArray> v = dxfLines[int(i) + 1].split(' ');
            ASSERT_EQ(v.size(), 4);
            const QRectF dxf(QPointF(v[0].toDouble(), paper.h - v[3].toDouble()),
                             QPointF(v[2].toDouble(), paper.h - v[1].toDouble()));
            EXPECT_TRUE(SameBox(dxf, path, 0.01))
                << what << " DXF : " << Show(dxf) << " / " << Show(path);
            ++checked;
          }
        }
      }
  EXPECT_EQ(checked, CARD_SHAPE_COUNT * 2 * 2 * 7);
}

TEST_F(CutFilesTest, TheSvgsRender) {
  FProject.CardShape = TCardShape::csTombstone;
  const QStringList files = ExportCutFiles(FProject, PathOf(""), false);
  ASSERT_EQ(files, (QStringList{PathOf("decoupe_1.svg"), PathOf("decoupe_2.svg")}));
  for (const QString& svg : files) {
    ASSERT_EQ(RunTool("rsvg-convert", {"--dpi-x", "72", "--dpi-y", "72", "-o", svg + ".png", svg}),
              0);
    const QImage img(svg + ".png");
    EXPECT_NEAR(img.width(), 595, 1);  // the sheet, at 72 DPI
    EXPECT_NEAR(img.height(), 842, 1);
    int inked = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) inked += qAlpha(img.pixel(x, y)) > 0;
    EXPECT_GT(inked, 500) << svg.toStdString();
  }
}

TEST_F(CutFilesTest, ErrorsWriteNothing) {
  TDeckProject empty;
  EXPECT_THROW(
      try { ExportCutFiles(empty, PathOf(""), true); } catch (const QuilloryError& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("Aucune carte (recto) n'a été importée."));
        throw;
      },
      QuilloryError);
  TDeckProject huge = FProject;
  huge.CardWidth = 400;
  EXPECT_THROW(ExportCutFiles(huge, PathOf(""), true), QuilloryError);
  EXPECT_THROW(ExportCutFiles(FProject, PathOf("missing/folder"), true), QuilloryError);

  // The second sheet's file cannot be written: the first keeps its older content.
  ASSERT_TRUE(QDir().mkpath(PathOf("out/decoupe_2.svg")));
  WriteBytes(PathOf("out/decoupe_1.svg"), "older");
  EXPECT_THROW(ExportCutFiles(FProject, PathOf("out"), false), QuilloryError);
  EXPECT_EQ(ReadBytes(PathOf("out/decoupe_1.svg")), "older");
  EXPECT_EQ(QDir(PathOf("out")).entryList(QDir::Files), QStringList{"decoupe_1.svg"});
}
