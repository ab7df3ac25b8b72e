#include "printscalefit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "cardbleed.h"
#include "exportlimits.h"
#include "pdfexport_layout.h"

namespace {
// Less than this past the edge reads 0,0 mm: nothing worth a warning.
constexpr double NEGLIGIBLE_MM = 0.05;

// How far the cards go past what the printer keeps of the page, along each axis, in
// millimetres on the printed sheet; 0 or less where they fit.
struct TPast {
  double X = 0, Y = 0;
  bool Fits() const { return X < NEGLIGIBLE_MM && Y < NEGLIGIBLE_MM; }
};

TPast CardsPast(const TDeckProject& p) {
  const TSheetGeometry g = SheetGeometry(p, 1);  // millimetres
  // The first sheet is the fullest: later ones use the same places, or fewer of them.
  const int cards = std::min<qsizetype>(g.PerSheet(), p.FrontImages.size());
  if (cards == 0) return {};
  const QSizeF reach = PdfBleedReach(p, {g.CardW, g.CardH});
  constexpr double inf = std::numeric_limits<double>::infinity();
  double left = inf, top = inf, right = -inf, bottom = -inf;
  const auto add = [&](const TPlacedCell& c) {
    // A card turned a quarter carries its bleed along the other axes of the page.
    const bool quarter = c.Rotation % 180 != 0;
    const double rx = quarter ? reach.height() : reach.width();
    const double ry = quarter ? reach.width() : reach.height();
    left = std::min(left, c.Left - rx);
    right = std::max(right, c.Left + c.Width + rx);
    top = std::min(top, c.Top - ry);
    bottom = std::max(bottom, c.Top + c.Height + ry);
  };
  for (int i = 0; i < cards; ++i) {
    add(g.Front(i));
    if (p.PrintMode != TPrintMode::Single) add(g.Back(i));
  }
  // Drawn 100 / scale larger about the centre and shrunk back by the printer, the page's
  // edge lands half the page x (1 - scale) inside the paper's: a band that much wide
  // along each edge is lost.
  const auto past = [](double scalePct, double page, double low, double high) {
    if (!(scalePct < 100)) return 0.0;
    const double lost = page / 2 * (1 - scalePct / 100);
    return std::max(lost - low, lost - (page - high));
  };
  return {past(p.PrintScaleXPct, g.PageW, left, right),
          past(p.PrintScaleYPct, g.PageH, top, bottom)};
}
}  // namespace

TPrintScaleOverflow PrintScaleOverflow(const TDeckProject& p) {
  if (!ExportLimitProblem(p, TExportKind::Pdf).isEmpty()) return {};
  const TPast now = CardsPast(p);
  if (now.Fits()) return {};
  TPrintScaleOverflow result;
  const bool yWorse = now.Y > now.X;
  result.ScalePct = yWorse ? p.PrintScaleYPct : p.PrintScaleXPct;
  result.OverflowMM = std::max(now.X, now.Y);

  // Only the margins on the sides the cards go past grow; the others keep their layout.
  // A wider margin moves the cards inward or leaves fewer of them, so the first one that
  // fits is found long before the margins leave no card at all.
  const bool growX = now.X >= NEGLIGIBLE_MM, growY = now.Y >= NEGLIGIBLE_MM;
  TDeckProject wider = p;
  const double half = std::min(p.PaperWidthMM, p.PaperHeightMM) / 2;
  for (int margin = 1; margin <= half; ++margin) {
    if (growX) wider.MarginX = std::max(p.MarginX, double(margin));
    if (growY) wider.MarginY = std::max(p.MarginY, double(margin));
    int cols = 0, rows = 0, perPage = 0;
    CalcLayout(wider, cols, rows, perPage);
    if (perPage == 0) break;
    if (CardsPast(wider).Fits()) {
      result.MarginMM = margin;
      break;
    }
  }
  return result;
}
