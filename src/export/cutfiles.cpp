// Outlines are the card's own, built in the pixels of the card as the PDF embeds it
// (300 DPI), then scaled onto the card's cell: what the machine cuts is what the mask
// keeps, rounding of the pixel size included.
#include "cutfiles.h"

#include <QDir>
#include <QRegularExpression>
#include <cmath>

#include "exportlimits.h"
#include "fileio.h"
#include "pdfexport.h"
#include "pdfexport_exports.h"
#include "pdfexport_layout.h"
#include "quilloryerror.h"
#include "registrationmarks.h"
#include "stagedfolder.h"

namespace {
constexpr int CUT_DPI = 300;

// Up to four decimals (a tenth of a micrometre), no trailing zeros, never "-0".
QByteArray Num(double v) {
  if (std::abs(v) < 5e-5) return "0";
  QByteArray s = QByteArray::number(v, 'f', 4);
  while (s.endsWith('0')) s.chop(1);
  if (s.endsWith('.')) s.chop(1);
  return s;
}

// Radii closer than this are one circle for the DXF, whose arcs are circular; the
// difference comes only from rounding the card's pixel size.
constexpr double DXF_CIRCLE_TOLERANCE_MM = 0.002;
}  // namespace

TCutOutline CardCutOutline(const TDeckProject& p, double left, double top) {
  return OutlineInBox(CardOutline(p, CUT_DPI), QSizeF(CardPixelSize(p, CUT_DPI)),
                      QRectF(left, top, p.CardWidth, p.CardHeight));
}

bool CutFromBacks(const TDeckProject& p) {
  return BacksCarryMarks(p) && !FrontsCarryMarks(p);
}

std::vector<QPolygonF> CutFileMarks(const TDeckProject& p) {
  if (FrontsCarryMarks(p)) return FrontPageMarkShapes(p);
  if (BacksCarryMarks(p)) return BackPageMarkShapes(p);
  return {};
}

std::vector<std::vector<TCutOutline>> SheetCutOutlines(const TDeckProject& p) {
  CheckSheetDeckCanBeMade(p, TExportKind::Cut);
  const TSheetGeometry g = SheetGeometry(p, 1.0);  // millimetres
  // Every card of a shape has the same outline; only its place and turn change. Turned
  // clockwise by a quarter, the card at the origin spans x from -height to 0; by a half,
  // both axes run negative; by three quarters, y from -width to 0.
  const TCutOutline upright = CardCutOutline(p, 0, 0);
  const TCutOutline turned[4] = {upright, MappedOutline(upright, QTransform(0, 1, -1, 0, 0, 0)),
                                 MappedOutline(upright, QTransform(-1, 0, 0, -1, 0, 0)),
                                 MappedOutline(upright, QTransform(0, -1, 1, 0, 0, 0))};
  const auto moved = [&](const TCutOutline& atOrigin, double dx, double dy) {
    TCutOutline o = atOrigin;
    o.Start += QPointF(dx, dy);
    for (TCutSegment& s : o.Segments) s.To += QPointF(dx, dy), s.Centre += QPointF(dx, dy);
    return o;
  };
  const auto placed = [&](const TPlacedCell& cell) {
    switch (cell.Rotation) {
      case 90:
        return moved(turned[1], cell.Left + cell.Width, cell.Top);
      case 180:
        return moved(turned[2], cell.Left + cell.Width, cell.Top + cell.Height);
      case 270:
        return moved(turned[3], cell.Left, cell.Top + cell.Height);
      default:
        return moved(upright, cell.Left, cell.Top);
    }
  };
  const bool backs = CutFromBacks(p);
  std::vector<std::vector<TCutOutline>> sheets;
  const int total = int(p.FrontImages.size());
  const int perPage = g.PerSheet();
  for (int first = 0; first < total; first += perPage) {
    std::vector<TCutOutline> sheet;
    for (int i = 0; i < std::min(perPage, total - first); ++i)
      sheet.push_back(placed(backs ? g.Back(i) : g.Front(i)));
    sheets.push_back(std::move(sheet));
  }
  return sheets;
}

QByteArray CutSheetSvg(const TDeckProject& p, const std::vector<TCutOutline>& outlines) {
  return CutPageSvg(p.PaperWidthMM, p.PaperHeightMM, outlines, CutFileMarks(p));
}

QByteArray CutSheetDxf(const TDeckProject& p, const std::vector<TCutOutline>& outlines) {
  return CutPageDxf(p.PaperWidthMM, p.PaperHeightMM, outlines, CutFileMarks(p));
}

QByteArray CutPageSvg(double widthMM, double heightMM, const std::vector<TCutOutline>& outlines,
                      const std::vector<QPolygonF>& marks) {
  const QByteArray w = Num(widthMM), h = Num(heightMM);
  QByteArray svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
      w + "mm\" height=\"" + h + "mm\" viewBox=\"0 0 " + w + " " + h + "\">\n";
  svg += "<g fill=\"none\" stroke=\"#000000\" stroke-width=\"0.1\" stroke-linejoin=\"round\">\n";
  for (size_t i = 0; i < outlines.size(); ++i) {
    const TCutOutline& o = outlines[i];
    QByteArray d = "M " + Num(o.Start.x()) + " " + Num(o.Start.y());
    for (const TCutSegment& s : o.Segments) {
      const QByteArray to = Num(s.To.x()) + " " + Num(s.To.y());
      if (!s.Arc) {
        d += " L " + to;
      } else {
        d += " A " + Num(s.Rx) + " " + Num(s.Ry) + " 0 " +
             (std::abs(s.SweepRad) > M_PI ? "1 " : "0 ") + (s.SweepRad > 0 ? "1 " : "0 ") + to;
      }
    }
    svg += "<path id=\"carte_" + QByteArray::number(qulonglong(i + 1)) + "\" d=\"" + d + " Z\"/>\n";
  }
  svg += "</g>\n";
  if (!marks.empty()) {
    // Shown so that the user sees the file and the printed sheet agree; never cut.
    svg += "<g id=\"reperes\" fill=\"#000000\" stroke=\"none\">\n";
    for (const QPolygonF& mark : marks) {
      QByteArray d;
      for (const QPointF& pt : mark)
        d += (d.isEmpty() ? "M " : " L ") + Num(pt.x()) + " " + Num(pt.y());
      svg += "<path d=\"" + d + " Z\"/>\n";
    }
    svg += "</g>\n";
  }
  svg += "</svg>\n";
  return svg;
}

QByteArray CutPageDxf(double widthMM, double heightMM, const std::vector<TCutOutline>& outlines,
                      const std::vector<QPolygonF>& marks) {
  QByteArray dxf;
  const auto group = [&](int code, const QByteArray& value) {
    dxf += QByteArray::number(code).rightJustified(3, ' ') + "\r\n" + value + "\r\n";
  };
  const auto point = [&](QPointF pt) {
    // DXF's y runs upward from the sheet's bottom edge.
    group(10, Num(pt.x()));
    group(20, Num(heightMM - pt.y()));
    group(30, "0");
  };
  group(0, "SECTION");
  group(2, "HEADER");
  group(9, "$ACADVER");
  group(1, "AC1009");
  group(9, "$INSUNITS");  // millimetres
  group(70, "4");
  group(9, "$MEASUREMENT");  // metric
  group(70, "1");
  group(9, "$LIMMIN");
  point({0, heightMM});
  group(9, "$LIMMAX");
  point({widthMM, 0});
  group(0, "ENDSEC");
  group(0, "SECTION");
  group(2, "ENTITIES");
  for (const TCutOutline& o : outlines) {
    // One closed polyline; a vertex's bulge bends the segment that starts there into a
    // circular arc (tan of a quarter of its angle, positive counter-clockwise).
    std::vector<std::pair<QPointF, double>> vertices;
    QPointF from = o.Start;
    for (const TCutSegment& s : o.Segments) {
      if (!s.Arc) {
        vertices.push_back({from, 0});
      } else if (std::abs(s.Rx - s.Ry) <= DXF_CIRCLE_TOLERANCE_MM) {
        vertices.push_back({from, std::tan(-s.SweepRad / 4)});
      } else {
        // An ellipse: DXF R12 has none, so short chords, one per degree at most.
        const int steps = std::max(4, int(std::ceil(std::abs(s.SweepRad) / (M_PI / 180))));
        for (int i = 0; i < steps; ++i) {
          const double a = s.StartRad + s.SweepRad * i / steps;
          vertices.push_back(
              {i == 0 ? from : s.Centre + QPointF(s.Rx * std::cos(a), s.Ry * std::sin(a)), 0});
        }
      }
      from = s.To;
    }
    group(0, "POLYLINE");
    group(8, "0");
    group(66, "1");
    point({0, heightMM});
    group(70, "1");  // closed
    for (const auto& [pt, bulge] : vertices) {
      group(0, "VERTEX");
      group(8, "0");
      point(pt);
      if (bulge != 0) group(42, QByteArray::number(bulge, 'f', 10));
    }
    group(0, "SEQEND");
    group(8, "0");
  }
  for (const QPolygonF& mark : marks) {
    group(0, "POLYLINE");
    group(8, "REPERES");
    group(66, "1");
    point({0, heightMM});
    group(70, "1");  // closed
    for (const QPointF& pt : mark) {
      group(0, "VERTEX");
      group(8, "REPERES");
      point(pt);
    }
    group(0, "SEQEND");
    group(8, "REPERES");
  }
  group(0, "ENDSEC");
  group(0, "EOF");
  return dxf;
}

QString CutFileName(int Sheet, const char* Extension) {
  return QStringLiteral("decoupe_%1.%2").arg(Sheet).arg(QLatin1String(Extension));
}

QStringList ExportCutFiles(const TDeckProject& Project, const QString& Folder, bool WithDxf,
                           const std::atomic_bool* Cancel, const QList<int>& Sheets) {
  const auto throwIfCancelled = [Cancel] {
    if (Cancel && Cancel->load()) throw QuilloryError(ExportCancelledMessage());
  };
  const auto sheets = SheetCutOutlines(Project);
  if (!QDir(Folder).exists())
    throw QuilloryError(QStringLiteral("Dossier introuvable : %1").arg(Folder));
  // Every file is written, one at a time, into a hidden folder inside the target; the
  // set replaces the earlier one only once complete, so a failure leaves the folder as
  // it was, a smaller deck leaves none of a larger one's sheets behind, and a deck of
  // any size never holds many files open at once.
  TStagedFolder staged(Folder);
  QStringList names;
  const auto write = [&](const QString& name, const QByteArray& bytes) {
    throwIfCancelled();
    TAtomicFile file(staged.StagedPath(name), QDir(Folder).filePath(name));
    file.Write(bytes);
    file.Commit();
    names << name;
  };
  for (size_t i = 0; i < sheets.size(); ++i) {
    if (!Sheets.isEmpty() && !Sheets.contains(int(i))) continue;
    write(CutFileName(int(i) + 1, "svg"), CutSheetSvg(Project, sheets[i]));
    if (WithDxf) write(CutFileName(int(i) + 1, "dxf"), CutSheetDxf(Project, sheets[i]));
  }
  throwIfCancelled();
  static const QRegularExpression ours(
      QRegularExpression::anchoredPattern(QStringLiteral("decoupe_[0-9]+\\.(svg|dxf)")));
  // Some sheets cut again join the files already there.
  static const QRegularExpression nothing(QStringLiteral("(?!)"));
  staged.Commit(names, Sheets.isEmpty() ? ours : nothing);
  QStringList written;
  for (const QString& name : names) written << QDir(Folder).filePath(name);
  return written;
}
