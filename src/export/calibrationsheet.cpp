#include "calibrationsheet.h"

#include <algorithm>
#include <cmath>

#include "calibrationlayout.h"
#include "exportlimits.h"
#include "fileio.h"
#include "pdfexport_writer.h"
#include "quilloryerror.h"

namespace {
constexpr double CROSS_RING_MM = 3;
constexpr double CROSS_LINE_PT = 0.7;
constexpr double TICK_PT = 0.25;
// Ten vernier divisions span nine millimetres: the n-th division meets a millimetre mark
// when the back has moved by n tenths.
constexpr double VERNIER_STEP_MM = 0.9;
constexpr int VERNIER_DIVISIONS = 10;

// One side of the sheet, drawn in millimetres as seen on the front (x to the right,
// y down from the top-left corner). The back mirrors them the way the sheet turns over,
// so whatever is drawn at a point lands behind that point of the front.
class TSide {
 public:
  TSide(TPdfWriter& w, double pageW, double pageH, bool mirrorX, bool mirrorY)
      : W(w), PageW(pageW), PageH(pageH), MirrorX(mirrorX), MirrorY(mirrorY) {}

  double X(double x) const { return (MirrorX ? PageW - x : x) * MM_TO_PT; }
  double Y(double y) const { return (PageH - (MirrorY ? PageH - y : y)) * MM_TO_PT; }

  void Line(double x1, double y1, double x2, double y2, double widthPt) const {
    W.DrawLine(X(x1), Y(y1), X(x2), Y(y2), widthPt, 0);
  }
  void Crosshair(QPointF c) const {
    Line(c.x() - CROSS_ARM_MM, c.y(), c.x() + CROSS_ARM_MM, c.y(), CROSS_LINE_PT);
    Line(c.x(), c.y() - CROSS_ARM_MM, c.x(), c.y() + CROSS_ARM_MM, CROSS_LINE_PT);
    std::vector<TPointF> ring;
    for (int i = 0; i < 72; ++i) {
      const double a = i * 2 * M_PI / 72;
      ring.push_back({float(X(c.x() + CROSS_RING_MM * std::cos(a))),
                      float(Y(c.y() + CROSS_RING_MM * std::sin(a)))});
    }
    W.StrokePolygon(ring, CROSS_LINE_PT, 0, 0, 0, true);
  }
  // Text whose baseline starts at (x, y), to be read on the front; on the back it is
  // mirrored, so that it reads the right way through the sheet.
  void Text(double x, double y, double sizePt, const QString& text) const {
    W.DrawText(X(x), Y(y), sizePt, text, 0, MirrorX ? -1 : 1, MirrorY ? -1 : 1);
  }

 private:
  TPdfWriter& W;
  double PageW, PageH;
  bool MirrorX, MirrorY;
};

QString Signed(int v) {
  return v > 0 ? QStringLiteral("+%1").arg(v) : QString::number(v);
}

double TickLength(int k) {
  return k == 0 ? TICK_ZERO_MM : (k % 5 == 0 ? TICK_FIVE_MM : TICK_MM);
}

// The front's rulers. A mark's label is the value to type in for a back that shows
// its zero there: `signX` and `signY` turn what is seen from the front into the offset
// that moves the backs back into place for this flip mode.
void DrawRulers(const TSide& front, double pageW, double pageH, int signX, int signY) {
  const double midX = pageW / 2, midY = pageH / 2;
  for (int k = -RULER_SPAN_MM; k <= RULER_SPAN_MM; ++k) {
    const double len = TickLength(k);
    front.Line(midX + k, RULER_BASE_MM, midX + k, RULER_BASE_MM - len, TICK_PT);
    front.Line(RULER_BASE_MM, midY + k, RULER_BASE_MM - len, midY + k, TICK_PT);
    if (k % 5 != 0) continue;
    const QString lx = Signed(signX * k), ly = Signed(signY * k);
    front.Text(midX + k - TextWidthMM(lx, RULER_LABEL_PT) / 2,
               RULER_BASE_MM - TICK_ZERO_MM - 0.8, RULER_LABEL_PT, lx);
    front.Text(RULER_BASE_MM - TICK_ZERO_MM - 0.8 - TextWidthMM(ly, RULER_LABEL_PT),
               midY + k + 0.75, RULER_LABEL_PT, ly);
  }
  front.Line(midX - RULER_SPAN_MM, RULER_BASE_MM, midX + RULER_SPAN_MM, RULER_BASE_MM, TICK_PT);
  front.Line(RULER_BASE_MM, midY - RULER_SPAN_MM, RULER_BASE_MM, midY + RULER_SPAN_MM, TICK_PT);
  front.Text(midX + RULER_SPAN_MM + 2, RULER_BASE_MM - 1, AXIS_LABEL_PT, QStringLiteral("X (mm)"));
  // The second X ruler, as far down as the back's note allows: a back that turned reads
  // differently there. Its marks and labels stand above its base line like the top one's.
  const double bottom = pageH - BOTTOM_RULER_BASE_MM;
  for (int k = -RULER_SPAN_MM; k <= RULER_SPAN_MM; ++k) {
    front.Line(midX + k, bottom, midX + k, bottom - TickLength(k), TICK_PT);
    if (k % 5 != 0) continue;
    const QString lx = Signed(signX * k);
    front.Text(midX + k - TextWidthMM(lx, RULER_LABEL_PT) / 2, bottom - TICK_ZERO_MM - 0.8,
               RULER_LABEL_PT, lx);
  }
  front.Line(midX - RULER_SPAN_MM, bottom, midX + RULER_SPAN_MM, bottom, TICK_PT);
  front.Text(midX + RULER_SPAN_MM + 2, bottom - 1, AXIS_LABEL_PT, QStringLiteral("X (mm)"));
  front.Text(RULER_BASE_MM - 6, midY - RULER_SPAN_MM - 3, AXIS_LABEL_PT, QStringLiteral("Y (mm)"));
}

// Two plain rulers to measure the print scale with an ordinary ruler: one along the
// bottom of the front, one down its right side, their length printed beside them.
void DrawScaleRulers(const TSide& front, double pageW, double pageH) {
  const double lx = ScaleRulerX(pageW), ly = ScaleRulerY(pageH);
  const double x0 = (pageW - lx) / 2, y = pageH - SCALE_RULER_BOTTOM_MM;
  const double y0 = (pageH - ly) / 2, x = pageW - SCALE_RULER_RIGHT_MM;
  front.Line(x0, y, x0 + lx, y, TICK_PT);
  for (int k = 0; k <= int(lx); k += 10)
    front.Line(x0 + k, y, x0 + k, y + (k % 50 == 0 ? TICK_ZERO_MM : TICK_FIVE_MM), TICK_PT);
  // Below the ruler's middle, clear of the corner crosshairs.
  const QString across = QStringLiteral("%1 mm").arg(lx);
  front.Text(pageW / 2 - TextWidthMM(across, SCALE_LABEL_PT) / 2, y + TICK_ZERO_MM + 3.5,
             SCALE_LABEL_PT, across);
  front.Line(x, y0, x, y0 + ly, TICK_PT);
  for (int k = 0; k <= int(ly); k += 10)
    front.Line(x, y0 + k, x - (k % 50 == 0 ? TICK_ZERO_MM : TICK_FIVE_MM), y0 + k, TICK_PT);
  const QString label = QStringLiteral("%1 mm").arg(ly);
  front.Text(x - TextWidthMM(label, SCALE_LABEL_PT) / 2, y0 + ly + 4, SCALE_LABEL_PT, label);
}

// The back's verniers, against the front's rulers: divisions both ways from a long zero
// mark, so a shift either way is read on the side it went to.
void DrawVerniers(const TSide& back, double pageW, double pageH) {
  const double midX = pageW / 2, midY = pageH / 2;
  for (int j = -VERNIER_DIVISIONS; j <= VERNIER_DIVISIONS; ++j) {
    const double len = TickLength(j), at = j * VERNIER_STEP_MM;
    back.Line(midX + at, RULER_BASE_MM, midX + at, RULER_BASE_MM + len, TICK_PT);
    back.Line(RULER_BASE_MM, midY + at, RULER_BASE_MM + len, midY + at, TICK_PT);
    back.Line(midX + at, pageH - BOTTOM_RULER_BASE_MM, midX + at,
              pageH - BOTTOM_RULER_BASE_MM + len, TICK_PT);
  }
  const double end = VERNIER_DIVISIONS * VERNIER_STEP_MM;
  back.Line(midX - end, RULER_BASE_MM, midX + end, RULER_BASE_MM, TICK_PT);
  back.Line(midX - end, pageH - BOTTOM_RULER_BASE_MM, midX + end, pageH - BOTTOM_RULER_BASE_MM,
            TICK_PT);
  back.Line(RULER_BASE_MM, midY - end, RULER_BASE_MM, midY + end, TICK_PT);
}

// For a sheet fed back by hand: the sheet, the edge it turns over (drawn on past the
// sheet as the axis of the turn) and an arrow over that edge.
void DrawTurnFigure(const TSide& front, double pageW, double pageH, bool mirrorLeftToRight) {
  const double left = TURN_FIGURE_LEFT_MM, top = TURN_FIGURE_TOP_MM;
  // The sheet, in the paper's proportions, in the part of the box the arrow leaves.
  const double roomW = TURN_FIGURE_W_MM - (mirrorLeftToRight ? 3 : 4.5);
  const double roomH = TURN_FIGURE_H_MM - (mirrorLeftToRight ? 4.5 : 3);
  const double k = std::min(roomW / pageW, roomH / pageH);
  const double sw = pageW * k, sh = pageH * k;
  const double x0 = left + (mirrorLeftToRight ? 3 : 0), y0 = top + (mirrorLeftToRight ? 4.5 : 3);
  front.Line(x0, y0, x0 + sw, y0, TICK_PT);
  front.Line(x0 + sw, y0, x0 + sw, y0 + sh, TICK_PT);
  front.Line(x0 + sw, y0 + sh, x0, y0 + sh, TICK_PT);
  front.Line(x0, y0 + sh, x0, y0, TICK_PT);
  // The edge it turns over: the left one across a left/right turn, the top one otherwise;
  // the arrow crosses its axis, so the drawing is one piece.
  const double r = 2.2;
  std::vector<QPointF> arc;
  QPointF centre;
  if (mirrorLeftToRight) {
    front.Line(x0, y0 - 4.2, x0, y0 + sh + 0.5, 0.8);
    centre = {x0, y0 - 1.5};
    for (int i = 0; i <= 12; ++i) {  // over the top of the axis, right to left
      const double a = M_PI * i / 12;
      arc.push_back(centre + QPointF(r * std::cos(a), -r * std::sin(a)));
    }
  } else {
    front.Line(x0 - 0.5, y0, x0 + sw + 4, y0, 0.8);
    centre = {x0 + sw + 1.2, y0};
    for (int i = 0; i <= 12; ++i) {  // round the right of the axis, bottom to top
      const double a = M_PI / 2 - M_PI * i / 12;
      arc.push_back(centre + QPointF(r * std::cos(a), r * std::sin(a)));
    }
  }
  for (size_t i = 1; i < arc.size(); ++i)
    front.Line(arc[i - 1].x(), arc[i - 1].y(), arc[i].x(), arc[i].y(), CROSS_LINE_PT);
  // The arrow's head at the arc's end, along its last step.
  const QPointF end = arc.back(), dir = (arc.back() - arc[arc.size() - 2]);
  const double len = std::hypot(dir.x(), dir.y());
  const QPointF u = dir / len, n(-u.y(), u.x());
  for (const QPointF& side : {n, -n}) {
    const QPointF wing = end - u * 1.2 + side * 0.7;
    front.Line(end.x(), end.y(), wing.x(), wing.y(), CROSS_LINE_PT);
  }
}

void DrawLines(const TSide& side, const std::vector<TSheetLine>& lines) {
  for (const TSheetLine& l : lines) side.Text(l.X, l.Y, l.SizePt, l.Text);
}
}  // namespace

std::vector<QPointF> CalibrationCrosshairs(double w, double h) {
  const double i = CORNER_INSET_MM;
  return {{i, i}, {w - i, i}, {i, h - i}, {w - i, h - i}, {w / 2, h / 2}};
}

void WriteCalibrationSheet(const QString& fileName, double paperWidthMM, double paperHeightMM,
                           bool flipShortEdge, TCalibrationMode mode) {
  if (!(std::min(paperWidthMM, paperHeightMM) >= CALIBRATION_MIN_SIDE_MM &&
        std::max(paperWidthMM, paperHeightMM) <= MAX_PAPER_SIDE_MM))
    throw QuilloryError(QStringLiteral("Le format de papier ne convient pas à la page de "
                                       "calibrage : chaque côté doit mesurer de %1 à %2 mm.")
                            .arg(CALIBRATION_MIN_SIDE_MM)
                            .arg(MAX_PAPER_SIDE_MM));
  const double w = paperWidthMM, h = paperHeightMM;

  TAtomicFile file(fileName);
  TPdfWriter writer(file.Device());
  writer.PageWidthPt = w * MM_TO_PT;
  writer.PageHeightPt = h * MM_TO_PT;

  // The long edge of a sheet wider than tall is its top/bottom edge. Seen from the front
  // through the sheet, a back that moved right (as seen on the back) has moved left over
  // a left/right edge and right over a top/bottom one; one that moved down has moved
  // down over a left/right edge and up over a top/bottom one. The offset to enter undoes
  // the move, hence the signs of the rulers.
  const bool mirrorLeftToRight = w > h ? flipShortEdge : !flipShortEdge;
  const int signX = mirrorLeftToRight ? 1 : -1;
  const int signY = mirrorLeftToRight ? -1 : 1;

  const bool manual = mode == TCalibrationMode::Manual;
  const TCalibrationTexts texts =
      CalibrationTexts(w, h, flipShortEdge, mirrorLeftToRight, manual);

  writer.NewPage();
  const TSide front(writer, w, h, false, false);
  for (const QPointF& c : CalibrationCrosshairs(w, h)) front.Crosshair(c);
  DrawRulers(front, w, h, signX, signY);
  DrawLines(front, texts.Heading);
  DrawScaleRulers(front, w, h);
  DrawLines(front, texts.Instructions);
  if (manual) DrawTurnFigure(front, w, h, mirrorLeftToRight);

  // The back turns over the chosen edge: a left/right edge mirrors across, a top/bottom
  // edge up and down.
  writer.NewPage();
  const TSide back(writer, w, h, mirrorLeftToRight, !mirrorLeftToRight);
  for (const QPointF& c : CalibrationCrosshairs(w, h)) back.Crosshair(c);
  DrawVerniers(back, w, h);
  // Read on the back itself: the end of the instructions on small papers, and a note for
  // whoever looks at that side, behind the front's bottom edge where nothing else is printed.
  for (const TSheetLine& l : texts.BackInstructions)
    writer.DrawText(l.X * MM_TO_PT, (h - l.Y) * MM_TO_PT, l.SizePt, l.Text, 0);
  for (const TSheetLine& l : texts.BackNote)
    writer.DrawText(l.X * MM_TO_PT - HelveticaTextWidth(l.Text, l.SizePt) / 2,
                    (h - l.Y) * MM_TO_PT, l.SizePt, l.Text, 0.35);
  writer.Finish();
  file.Commit();
}

QString CalibrationPrintAdvice(bool flipShortEdge, TCalibrationMode mode) {
  const QString edge = flipShortEdge ? QStringLiteral("bord court") : QStringLiteral("bord long");
  if (mode == TCalibrationMode::Manual)
    return QStringLiteral(
               "Imprimez la page 1 seule, à taille réelle. Remettez la feuille dans le bac comme "
               "votre imprimante le demande pour la retourner par le %1, puis imprimez la page 2 "
               "sur son autre face. Suivez ensuite les instructions du recto.")
        .arg(edge);
  return QStringLiteral(
             "Imprimez-la en recto verso, retournement par le %1, à taille réelle, puis suivez "
             "les instructions du recto.")
      .arg(edge);
}
