#include "pdfexport_layout.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "cardbleed.h"
#include "cropmarks.h"
#include "exportlimits.h"
#include "pdfexport_writer.h"
#include "registrationmarks.h"

namespace {
// Cards of `card` with `spacing` between them that fit in `room`; no tolerance, so
// 190.0000001 mm never fits in 190.
int FitIn(double room, double card, double spacing) {
  if (card + spacing <= 0) return 0;
  const double n = std::trunc((room + spacing) / (card + spacing));
  return (n > 0 && n < 1e9) ? int(n) : 0;
}

// A block of cards of one orientation: `Cols` x `Rows` cells of W x H.
struct TBlock {
  int Cols = 0, Rows = 0;
  bool Turned = false;
  long long Count() const { return static_cast<long long>(Cols) * Rows; }
};

// The cards of one sheet: a main grid, and maybe a strip of the other orientation to
// its right or below it.
struct TArrangement {
  TBlock Main;
  TBlock Strip;
  bool StripBelow = false;
  long long Count() const { return Main.Count() + Strip.Count(); }
};

double Extent(int count, double card, double spacing) {
  return count > 0 ? count * card + (count - 1) * spacing : 0;
}

// The arrangement that holds the most cards, in millimetres. Without turned cards it is
// the plain grid; with them, the grid of upright or turned cards, each followed by a
// strip of the other orientation to the right or below; ties keep the earlier one.
TArrangement ArrangementIn(const TDeckProject& p, double roomW, double roomH) {
  const double w = p.CardWidth, h = p.CardHeight, sx = p.Spacing, sy = p.SpacingY();
  const auto grid = [&](bool turned) {
    const double cw = turned ? h : w, ch = turned ? w : h;
    return TBlock{FitIn(roomW, cw, sx), FitIn(roomH, ch, sy), turned};
  };
  TArrangement best{grid(false), {}, false};
  if (!p.FillWithTurnedCards) return best;
  std::array<TArrangement, 5> others;
  others[0] = {grid(true), {}, false};
  int n = 1;
  for (const bool turned : {false, true}) {
    const TBlock main = grid(turned);
    if (main.Count() == 0) continue;
    const double cw = turned ? h : w, ch = turned ? w : h;  // the main grid's cell
    const double sw = turned ? w : h, sh = turned ? h : w;  // the strip's cell
    const double leftW = roomW - Extent(main.Cols, cw, sx) - sx;
    const double leftH = roomH - Extent(main.Rows, ch, sy) - sy;
    others[size_t(n++)] = {main, {FitIn(leftW, sw, sx), FitIn(roomH, sh, sy), !turned}, false};
    others[size_t(n++)] = {main, {FitIn(roomW, sw, sx), FitIn(leftH, sh, sy), !turned}, true};
  }
  for (int i = 0; i < n; ++i)
    if (others[size_t(i)].Count() > best.Count()) best = others[size_t(i)];
  if (best.Strip.Count() == 0) best.Strip = {};
  return best;
}

// A fold sheet: the fronts fill one half of the paper, up to the fold line through its
// centre, the backs the other half. The line runs across the paper's longer side unless
// running across the shorter one fits more cards.
struct TFold {
  bool Horizontal = true;  // the line runs across the sheet, halves above and below
  double Gap = 0;          // between the two halves, the line in its middle
  TArrangement Cards;      // of the fronts half
};

// A paper fitted to the cards was summed from the same lengths the grid is counted with,
// and may come out a hair short: its grid is counted with that much slack.
constexpr double FITTED_SLACK_MM = 1e-6;

TFold ChooseFold(const TDeckProject& p) {
  const double bleed = std::clamp(p.BleedMM, 0.0, BLEED_MAX_MM);
  const double slack = p.HasPaperFit() ? FITTED_SLACK_MM : 0;
  const auto fold = [&](bool horizontal) {
    TFold f;
    f.Horizontal = horizontal;
    f.Gap = std::max(horizontal ? p.SpacingY() : p.Spacing, 2 * bleed);
    const double roomW = (horizontal ? p.PaperWidthMM - 2 * p.MarginX
                                     : p.PaperWidthMM / 2 - p.MarginX - f.Gap / 2) +
                         slack;
    const double roomH = (horizontal ? p.PaperHeightMM / 2 - p.MarginY - f.Gap / 2
                                     : p.PaperHeightMM - 2 * p.MarginY) +
                         slack;
    f.Cards = ArrangementIn(p, roomW, roomH);
    return f;
  };
  const bool acrossLongSide = p.PaperHeightMM >= p.PaperWidthMM;
  const TFold preferred = fold(acrossLongSide), other = fold(!acrossLongSide);
  return other.Cards.Count() > preferred.Cards.Count() ? other : preferred;
}

// A paper fitted to the cards holds their grid, upright: the page is the grid's size, so
// it leaves no room for turned cards. It never holds more than the grid asked for, nor a
// grid that no longer fits after the cards grew.
TArrangement FittedArrangement(const TDeckProject& p) {
  const double roomW = p.PaperWidthMM - 2 * p.MarginX + FITTED_SLACK_MM;
  const double roomH = p.PaperHeightMM - 2 * p.MarginY + FITTED_SLACK_MM;
  return {TBlock{std::min(p.PaperFitCols, FitIn(roomW, p.CardWidth, p.Spacing)),
                 std::min(p.PaperFitRows, FitIn(roomH, p.CardHeight, p.SpacingY())), false},
          {},
          false};
}

// The cards of one sheet's fronts, as the print mode lays them out.
TArrangement ChooseArrangement(const TDeckProject& p) {
  if (p.PrintMode == TPrintMode::Fold) return ChooseFold(p).Cards;
  if (p.HasPaperFit()) return FittedArrangement(p);
  return ArrangementIn(p, p.PaperWidthMM - 2 * p.MarginX, p.PaperHeightMM - 2 * p.MarginY);
}

// Whether the marks may take places: a sheet too full to lay out is refused by the
// export's limits before its places are listed.
bool MarksTakePlaces(const TDeckProject& p, const TArrangement& a) {
  return p.RegistrationMarks != TMarkSet::None && a.Count() <= MAX_CARDS_PER_SHEET;
}

bool Overlap(const QRectF& a, const QRectF& b) {
  return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() &&
         b.top() < a.bottom();
}

// Whether a card in `cell` (its bleed band reaching `reach` past it, its crop marks `markLen`
// long and `markWidth` wide when drawn) touches one of the zones. Units of the cell.
bool CardTouches(const TPlacedCell& cell, QSizeF reach, double markLen, double markWidth,
                 const std::vector<QRectF>& zones) {
  const bool quarter = cell.Rotation % 180 != 0;
  const double rx = quarter ? reach.height() : reach.width();
  const double ry = quarter ? reach.width() : reach.height();
  std::vector<QRectF> ink = {
      QRectF(cell.Left - rx, cell.Top - ry, cell.Width + 2 * rx, cell.Height + 2 * ry)};
  if (markLen > 0) {
    const double l = cell.Left, t = cell.Top, r = l + cell.Width, b = t + cell.Height;
    const double hw = markWidth / 2;
    for (const double y : {t, b}) {
      ink.emplace_back(QPointF(l - markLen, y - hw), QPointF(l, y + hw));
      ink.emplace_back(QPointF(r, y - hw), QPointF(r + markLen, y + hw));
    }
    for (const double x : {l, r}) {
      ink.emplace_back(QPointF(x - hw, t - markLen), QPointF(x + hw, t));
      ink.emplace_back(QPointF(x - hw, b), QPointF(x + hw, b + markLen));
    }
  }
  for (const QRectF& zone : zones)
    for (const QRectF& part : ink)
      if (Overlap(zone, part)) return true;
  return false;
}

std::vector<QPolygonF> Scaled(std::vector<QPolygonF> marks, double unitsPerMM) {
  for (QPolygonF& mark : marks)
    for (QPointF& pt : mark) pt *= unitsPerMM;
  return marks;
}

std::vector<QRectF> Scaled(std::vector<QRectF> rects, double unitsPerMM) {
  for (QRectF& r : rects) r = QRectF(r.topLeft() * unitsPerMM, r.bottomRight() * unitsPerMM);
  return rects;
}

void LeaveMarksClear(const TDeckProject& p, TSheetGeometry& g, double unitsPerMM);
}  // namespace

void CalcLayout(const TDeckProject& p, int& cols, int& rows, int& perPage) {
  const TArrangement a = ChooseArrangement(p);
  cols = a.Main.Cols;
  rows = a.Main.Rows;
  perPage = MarksTakePlaces(p, a) ? SheetGeometry(p, 1).PerSheet()
                                  : int(std::min<long long>(a.Count(), INT_MAX));
}

int TurnedCardsPerSheet(const TDeckProject& p) {
  const TArrangement a = ChooseArrangement(p);
  if (MarksTakePlaces(p, a)) {
    const TSheetGeometry g = SheetGeometry(p, 1);
    return int(
        std::count_if(g.Slots.begin(), g.Slots.end(), [](const TCardSlot& s) { return s.Turned; }));
  }
  return int(std::min<long long>(a.Main.Turned ? a.Main.Count() : a.Strip.Count(), INT_MAX));
}

bool BacksMirrorLeftToRight(const TDeckProject& p) {
  // A fold across a vertical line mirrors the backs half left to right.
  if (p.PrintMode == TPrintMode::Fold) return !ChooseFold(p).Horizontal;
  const bool landscape = p.PaperWidthMM > p.PaperHeightMM;
  return landscape ? p.FlipShortEdge : !p.FlipShortEdge;
}

TGridCell BackCell(TGridCell front, int cols, int rows, bool mirrorRows) {
  return mirrorRows ? TGridCell{rows - 1 - front.Row, front.Col}
                    : TGridCell{front.Row, cols - 1 - front.Col};
}

bool TSheetGeometry::HasTurnedCards() const {
  return TurnedLayout ||
         std::any_of(Slots.begin(), Slots.end(), [](const TCardSlot& s) { return s.Turned; });
}

TPlacedCell TSheetGeometry::Front(int i) const {
  const TCardSlot& slot = Slots.at(size_t(i));
  TPlacedCell c;
  c.Width = slot.Turned ? CardH : CardW;
  c.Height = slot.Turned ? CardW : CardH;
  c.Left = slot.OriginX + slot.Cell.Col * (c.Width + Spacing);
  c.Top = slot.OriginY + slot.Cell.Row * (c.Height + SpacingY);
  c.BottomUp = PageH - slot.OriginY - (slot.Cell.Row + 1) * c.Height - slot.Cell.Row * SpacingY;
  c.Rotation = slot.Turned ? 90 : 0;
  return c;
}

TPlacedCell TSheetGeometry::Back(int i) const {
  TPlacedCell c;
  if (!HasTurnedCards() && !Fold) {
    // The plain grid, centred along the mirrored axis: the back takes the mirrored cell.
    const TGridCell cell = BackCell(Slots.at(size_t(i)).Cell, Cols, Rows, !MirrorLeftToRight);
    c.Left = CellLeft(cell);
    c.Top = CellTop(cell);
    c.BottomUp = CellBottomUp(cell);
    c.Width = CardW;
    c.Height = CardH;
    c.Rotation = MirrorLeftToRight ? 0 : 180;
  } else {
    c = Front(i);
    if (MirrorLeftToRight) {
      c.Left = PageW - c.Left - c.Width;
    } else {
      c.Top = PageH - c.Top - c.Height;
      c.BottomUp = PageH - c.BottomUp - c.Height;
    }
    // The card's top, pointing along (sin r, -cos r) on the fronts page, points along its
    // mirror image on the backs page: left to right gives -r, top to bottom 180 - r.
    c.Rotation = MirrorLeftToRight ? (360 - c.Rotation) % 360 : (540 - c.Rotation) % 360;
  }
  c.Left += BackShiftX;
  c.Top += BackShiftY;
  c.BottomUp -= BackShiftY;
  return c;
}

TSheetGeometry SheetGeometry(const TDeckProject& p, double unitsPerMM) {
  TSheetGeometry g;
  const TArrangement a = ChooseArrangement(p);
  g.Cols = a.Main.Cols;
  g.Rows = a.Main.Rows;
  g.PageW = p.PaperWidthMM * unitsPerMM;
  g.PageH = p.PaperHeightMM * unitsPerMM;
  g.CardW = p.CardWidth * unitsPerMM;
  g.CardH = p.CardHeight * unitsPerMM;
  g.Spacing = p.Spacing * unitsPerMM;
  g.SpacingY = p.SpacingY() * unitsPerMM;
  g.MirrorLeftToRight = BacksMirrorLeftToRight(p);
  g.BackShiftX = p.BackOffsetXMM * unitsPerMM;
  g.BackShiftY = p.BackOffsetYMM * unitsPerMM;
  g.BackTurnDeg = p.BackRotationDeg;

  const auto cellW = [&](const TBlock& b) { return b.Turned ? g.CardH : g.CardW; };
  const auto cellH = [&](const TBlock& b) { return b.Turned ? g.CardW : g.CardH; };
  const TBlock& main = a.Main;
  const TBlock& strip = a.Strip;
  const double mainW = main.Cols * cellW(main) + (main.Cols - 1) * g.Spacing;
  const double mainH = main.Rows * cellH(main) + (main.Rows - 1) * g.SpacingY;
  double allW = mainW, allH = mainH;
  if (strip.Count() > 0) {
    const double stripW = strip.Cols * cellW(strip) + (strip.Cols - 1) * g.Spacing;
    const double stripH = strip.Rows * cellH(strip) + (strip.Rows - 1) * g.SpacingY;
    allW = a.StripBelow ? std::max(mainW, stripW) : mainW + g.Spacing + stripW;
    allH = a.StripBelow ? mainH + g.SpacingY + stripH : std::max(mainH, stripH);
  }
  // Always centred across; down the sheet, centred when the backs mirror top to bottom,
  // so that the mirrored backs keep the same margins.
  g.X0 = (g.PageW - allW) * 0.5;
  g.Y0 = g.MirrorLeftToRight ? p.MarginY * unitsPerMM : (g.PageH - allH) * 0.5;
  if (p.PrintMode == TPrintMode::Fold) {
    // The fronts end half the gap before the fold line; the backs, their mirror image,
    // start half the gap after it. Backs and fronts share the page: no offset applies.
    const TFold fold = ChooseFold(p);
    g.Fold = true;
    g.FoldHorizontal = fold.Horizontal;
    const double halfGap = fold.Gap * unitsPerMM / 2;
    if (fold.Horizontal)
      g.Y0 = g.PageH / 2 - halfGap - allH;
    else
      g.X0 = g.PageW / 2 - halfGap - allW;
    g.BackShiftX = g.BackShiftY = 0;
    g.BackTurnDeg = 0;
  }
  g.CardsW = allW;
  g.CardsH = allH;

  const auto add = [&](const TBlock& b, double x, double y) {
    for (int i = 0; i < b.Count(); ++i) g.Slots.push_back({x, y, FrontCell(i, b.Cols), b.Turned});
  };
  const double stripX = a.StripBelow ? g.X0 : g.X0 + mainW + g.Spacing;
  const double stripY = a.StripBelow ? g.Y0 + mainH + g.SpacingY : g.Y0;
  // Upright cards fill first.
  if (main.Turned) {
    if (strip.Count() > 0) add(strip, stripX, stripY);
    add(main, g.X0, g.Y0);
  } else {
    add(main, g.X0, g.Y0);
    if (strip.Count() > 0) add(strip, stripX, stripY);
  }
  g.TurnedLayout = g.HasTurnedCards();
  if (MarksTakePlaces(p, a)) LeaveMarksClear(p, g, unitsPerMM);
  return g;
}

QTransform BackPageTurn(const TSheetGeometry& g) {
  if (g.BackTurnDeg == 0) return {};
  // Counter-clockwise as seen, with y downward: the top of the page moves left.
  const double a = g.BackTurnDeg * M_PI / 180, c = std::cos(a), s = std::sin(a);
  const double cx = g.PageW / 2, cy = g.PageH / 2;
  return QTransform(c, -s, s, c, cx - c * cx - s * cy, cy + s * cx - c * cy);
}

namespace {
// Only the places whose card, on each page that carries marks, keeps clear of them: the
// following cards move on into the places that are left.
void LeaveMarksClear(const TDeckProject& p, TSheetGeometry& g, double unitsPerMM) {
  const std::vector<QPolygonF> front =
      FrontsCarryMarks(p) ? FrontPageMarkShapes(p) : std::vector<QPolygonF>();
  const std::vector<QPolygonF> back =
      BacksCarryMarks(p) ? BackPageMarkShapes(p) : std::vector<QPolygonF>();
  g.FrontMarks = Scaled(front, unitsPerMM);
  g.BackMarks = Scaled(back, unitsPerMM);
  const std::vector<QRectF> frontZones = Scaled(MarkClearZones(front), unitsPerMM);
  const std::vector<QRectF> backZones = Scaled(MarkClearZones(back), unitsPerMM);
  const QSizeF reach = PdfBleedReach(p, {g.CardW, g.CardH});
  const TCropMarkStyle style = CropMarkStyle(p);
  const double markLen = p.ShowCropMarks ? style.LengthMM * unitsPerMM : 0;
  const double markWidth = style.WidthPt / MM_TO_PT * unitsPerMM;
  // A fold sheet's backs share the fronts' page and its marks.
  const std::vector<QRectF>& zonesOfBacks = g.Fold ? frontZones : backZones;
  const bool backsPrinted = p.PrintMode != TPrintMode::Single;
  std::vector<TCardSlot> kept;
  for (int i = 0; i < g.PerSheet(); ++i) {
    const bool touches =
        CardTouches(g.Front(i), reach, markLen, markWidth, frontZones) ||
        (backsPrinted && CardTouches(g.Back(i), reach, markLen, markWidth, zonesOfBacks));
    if (!touches) kept.push_back(g.Slots[size_t(i)]);
  }
  g.FreedSlots = g.PerSheet() - int(kept.size());
  g.Slots = std::move(kept);
}
}  // namespace
