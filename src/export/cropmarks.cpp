#include "cropmarks.h"

#include <algorithm>
#include <cmath>

#include "cardbleed.h"
#include "localdecimals.h"
#include "pdfexport_writer.h"
#include "printmodes.h"
#include "registrationmarks.h"

bool TCropMarkStyle::IsSet() const {
  return LengthMM != CROP_MARK_LENGTH_DEFAULT_MM || WidthPt != CROP_MARK_WIDTH_DEFAULT_PT ||
         OwnColor || ToEdge || OnBacks;
}

TCropMarkStyle CropMarkStyle(const TDeckProject& p) {
  TCropMarkStyle s;
  // A file's values are clamped on reading already; these may come from anywhere.
  if (std::isfinite(p.CropMarksLengthMM))
    s.LengthMM = std::clamp(p.CropMarksLengthMM, CROP_MARK_LENGTH_MIN_MM, CROP_MARK_LENGTH_MAX_MM);
  if (std::isfinite(p.CropMarksWidthPt))
    s.WidthPt = std::clamp(p.CropMarksWidthPt, CROP_MARK_WIDTH_MIN_PT, CROP_MARK_WIDTH_MAX_PT);
  if (IsHexColor(p.CropMarksColor)) {
    s.OwnColor = true;
    s.Color = QColor(p.CropMarksColor);
  }
  s.ToEdge = p.CropMarksToEdge;
  s.OnBacks = p.CropMarksOnBacks;
  return s;
}

std::array<QLineF, 8> CornerStrokes(double X, double Y, double W, double H, double L) {
  return {QLineF(X - L, Y + H, X, Y + H),
          QLineF(X, Y + H, X, Y + H + L),
          QLineF(X + W, Y + H, X + W + L, Y + H),
          QLineF(X + W, Y + H, X + W, Y + H + L),
          QLineF(X - L, Y, X, Y),
          QLineF(X, Y, X, Y - L),
          QLineF(X + W, Y, X + W + L, Y),
          QLineF(X + W, Y, X + W, Y - L)};
}

namespace {
// Positions closer than this are one cut line.
constexpr double SAME_LINE = 1e-6;

struct TSpan {
  double Low, High;
};

// Where the line across the page at `at` (x = at when `vertical`, else y = at) lies on
// the convex outline: the span between its lowest and highest crossings; empty when it
// misses the outline.
bool SpanInside(const QPolygonF& outline, bool vertical, double at, TSpan& span) {
  double low = INFINITY, high = -INFINITY;
  for (qsizetype i = 0; i < outline.size(); ++i) {
    const QPointF a = outline[i], b = outline[(i + 1) % outline.size()];
    const double a0 = vertical ? a.x() : a.y(), b0 = vertical ? b.x() : b.y();
    const double a1 = vertical ? a.y() : a.x(), b1 = vertical ? b.y() : b.x();
    if ((a0 - at) * (b0 - at) > 0) continue;
    if (a0 == b0) {
      low = std::min({low, a1, b1}), high = std::max({high, a1, b1});
      continue;
    }
    const double t = (at - a0) / (b0 - a0);
    const double cross = a1 + t * (b1 - a1);
    low = std::min(low, cross), high = std::max(high, cross);
  }
  if (!(low < high)) return false;
  span = {low, high};
  return true;
}

// The stretch of a rectangle along the line at `at`, when the line's width meets it.
bool Blocks(const QRectF& r, bool vertical, double at, double halfWidth, TSpan& span) {
  const double from = vertical ? r.left() : r.top(), to = vertical ? r.right() : r.bottom();
  if (!(from < at + halfWidth && at - halfWidth < to)) return false;
  span = vertical ? TSpan{r.top(), r.bottom()} : TSpan{r.left(), r.right()};
  return true;
}

// `piece` of the line with the zones' spans taken out, as segments.
void AddOutsideZones(TSpan piece, const std::vector<TSpan>& zones, bool vertical, double at,
                     std::vector<QLineF>& out) {
  std::vector<TSpan> parts = {piece};
  for (const TSpan& zone : zones) {
    std::vector<TSpan> left;
    for (const TSpan& part : parts) {
      if (zone.High <= part.Low || part.High <= zone.Low) {
        left.push_back(part);
        continue;
      }
      if (part.Low < zone.Low) left.push_back({part.Low, zone.Low});
      if (zone.High < part.High) left.push_back({zone.High, part.High});
    }
    parts = std::move(left);
  }
  for (const TSpan& part : parts) {
    if (!(part.High - part.Low > SAME_LINE)) continue;
    out.push_back(vertical ? QLineF(at, part.Low, at, part.High)
                           : QLineF(part.Low, at, part.High, at));
  }
}

void SortUnique(std::vector<double>& values) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end(),
                           [](double a, double b) { return b - a < SAME_LINE; }),
               values.end());
}
}  // namespace

std::vector<QLineF> EdgeGuides(const std::vector<TPlacedCell>& cells, QSizeF reach,
                               const std::vector<QRectF>& zones, const QPolygonF& paper,
                               double halfWidth) {
  std::vector<QRectF> inked;  // each card with its bleed band
  std::vector<double> xs, ys;
  for (const TPlacedCell& c : cells) {
    const bool quarter = c.Rotation % 180 != 0;
    const double rx = quarter ? reach.height() : reach.width();
    const double ry = quarter ? reach.width() : reach.height();
    inked.emplace_back(c.Left - rx, c.Top - ry, c.Width + 2 * rx, c.Height + 2 * ry);
    xs.push_back(c.Left), xs.push_back(c.Left + c.Width);
    ys.push_back(c.Top), ys.push_back(c.Top + c.Height);
  }
  SortUnique(xs);
  SortUnique(ys);
  std::vector<QLineF> guides;
  for (const bool vertical : {true, false}) {
    for (const double at : vertical ? xs : ys) {
      TSpan edge{}, span{};
      if (!SpanInside(paper, vertical, at, edge)) continue;
      double first = INFINITY, last = -INFINITY;  // the cards' extent along the line
      for (const QRectF& card : inked)
        if (Blocks(card, vertical, at, halfWidth, span))
          first = std::min(first, span.Low), last = std::max(last, span.High);
      std::vector<TSpan> blocked;
      for (const QRectF& zone : zones)
        if (Blocks(zone, vertical, at, halfWidth, span)) blocked.push_back(span);
      if (first > last) continue;  // no card on this line: nothing to carry out
      AddOutsideZones({edge.Low, std::min(first, edge.High)}, blocked, vertical, at, guides);
      AddOutsideZones({std::max(last, edge.Low), edge.High}, blocked, vertical, at, guides);
    }
  }
  return guides;
}

QPolygonF PaperInPageFrame(const TDeckProject& p, const TSheetGeometry& g, bool backsPage) {
  // What the PDF does to a page's drawing: the backs page's turn, then the print scale
  // about the page's centre.
  const double sx = 100 / p.PrintScaleXPct, sy = 100 / p.PrintScaleYPct;
  const QTransform scale(sx, 0, 0, sy, g.PageW * (1 - sx) / 2, g.PageH * (1 - sy) / 2);
  const QTransform toPaper = (backsPage ? BackPageTurn(g) : QTransform()) * scale;
  const QPolygonF page(QRectF(0, 0, g.PageW, g.PageH));
  return toPaper.inverted().map(page);
}

std::vector<QRectF> GuideZones(const TDeckProject& p, double unitsPerMM, bool backsPage) {
  const bool marked = backsPage ? BacksCarryMarks(p) : FrontsCarryMarks(p);
  if (!marked) return {};
  std::vector<QRectF> zones =
      MarkClearZones(backsPage ? BackPageMarkShapes(p) : FrontPageMarkShapes(p));
  for (QRectF& z : zones) z = QRectF(z.topLeft() * unitsPerMM, z.bottomRight() * unitsPerMM);
  return zones;
}

TCropMarkLines SheetCropMarkLines(const TDeckProject& p, int sheet, bool backs) {
  const TCropMarkStyle style = CropMarkStyle(p);
  TCropMarkLines out;
  out.WidthMM = style.WidthPt / MM_TO_PT;
  out.Color = style.Color;
  if (!p.ShowCropMarks) return out;
  const TSheetGeometry g = SheetGeometry(p, 1);
  const int perSheet = g.PerSheet(), total = int(p.FrontImages.size());
  if (perSheet <= 0 || sheet < 0 || sheet >= (total + perSheet - 1) / perSheet) return out;
  const int count = std::min(perSheet, total - sheet * perSheet);
  const bool fold = p.PrintMode == TPrintMode::Fold;
  if (backs && !fold && p.PrintMode == TPrintMode::Single) return out;
  // The cards in the order the PDF draws them: a fold page's fronts, then its backs.
  std::vector<TPlacedCell> cells;
  if (fold || !backs)
    for (int i = 0; i < count; ++i) cells.push_back(g.Front(i));
  if (fold || backs)
    for (int i = 0; i < count; ++i) cells.push_back(g.Back(i));
  // The strokes as the PDF draws them, from the card's lower-left corner y upward, then
  // turned back to y downward.
  const auto down = [&](QPointF pt) { return QPointF(pt.x(), g.PageH - pt.y()); };
  for (const TPlacedCell& c : cells)
    for (const QLineF& stroke :
         CornerStrokes(c.Left, g.PageH - c.Top - c.Height, c.Width, c.Height, style.LengthMM))
      out.Lines.emplace_back(down(stroke.p1()), down(stroke.p2()));
  const bool backsPage = backs && !fold;
  if (style.ToEdge && (!backsPage || style.OnBacks)) {
    const std::vector<QLineF> guides =
        EdgeGuides(cells, PdfBleedReach(p, {g.CardW, g.CardH}), GuideZones(p, 1, backsPage),
                   PaperInPageFrame(p, g, backsPage), out.WidthMM / 2);
    out.Lines.insert(out.Lines.end(), guides.begin(), guides.end());
  }
  return out;
}

QString CropMarksSummaryLine(const TDeckProject& p) {
  if (!p.ShowCropMarks) return QStringLiteral("Repères de coupe : désactivés");
  const TCropMarkStyle s = CropMarkStyle(p);
  if (!s.IsSet()) return QStringLiteral("Repères de coupe : activés");
  QStringList parts = {
      QStringLiteral("activés"), FrenchDecimal(s.LengthMM, 2) + QStringLiteral(" mm"),
      FrenchDecimal(s.WidthPt, 2) + QStringLiteral(" pt"),
      s.OwnColor ? s.Color.name(QColor::HexRgb).toUpper() : QStringLiteral("gris")};
  if (s.ToEdge) {
    parts << QStringLiteral("jusqu'au bord");
    // Only decks whose backs have pages of their own have a backs page to guide.
    if (s.OnBacks && PrintModeInfo(p.PrintMode).BacksOnOwnPages)
      parts << QStringLiteral("au verso aussi");
  }
  return QStringLiteral("Repères de coupe : ") + parts.join(QStringLiteral(", "));
}
