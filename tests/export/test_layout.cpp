// The sheet layout: grid counts, placement in points, and the mirrored back cells.
#include <gtest/gtest.h>

#include "pdfexport_layout.h"
#include "pdfexport_writer.h"

namespace {
struct Grid {
  int cols, rows, perPage;
};
Grid Layout(const TDeckProject& p) {
  Grid g{};
  CalcLayout(p, g.cols, g.rows, g.perPage);
  return g;
}
}  // namespace

TEST(SheetLayout, HowManyCardsFit) {
  struct Case {
    const char* what;
    std::function<void(TDeckProject&)> change;
    int cols, rows;
  } cases[] = {
      {"defaults", [](TDeckProject&) {}, 2, 3},
      {"margins 5 mm", [](TDeckProject& p) { p.MarginX = p.MarginY = 5; }, 3, 3},
      {"card wider than the sheet", [](TDeckProject& p) { p.CardWidth = 200; }, 0, 3},
      {"no width at all", [](TDeckProject& p) { p.CardWidth = 0, p.Spacing = 0; }, 0, 3},
      {"negative width", [](TDeckProject& p) { p.CardWidth = -5; }, 0, 3},
      {"exactly full", [](TDeckProject& p) { p.CardWidth = 94; }, 2, 3},
      {"a hair too wide", [](TDeckProject& p) { p.CardWidth = 94.0000001; }, 1, 3},
      {"margins eat the sheet", [](TDeckProject& p) { p.MarginX = 120; }, 0, 3},
      {"tiny cards", [](TDeckProject& p) { p.CardWidth = p.CardHeight = 1e-9, p.Spacing = 0; }, -1,
       -1},
  };
  for (const Case& c : cases) {
    TDeckProject p;
    c.change(p);
    const Grid g = Layout(p);
    if (c.cols < 0) {  // absurd sizes must not overflow into a negative count
      EXPECT_GE(g.perPage, 0) << c.what;
      continue;
    }
    EXPECT_EQ(g.cols, c.cols) << c.what;
    EXPECT_EQ(g.rows, c.rows) << c.what;
    EXPECT_EQ(g.perPage, c.cols * c.rows) << c.what;
  }
}

TEST(SheetLayout, PlacementInPoints) {
  TDeckProject p;
  TSheetGeometry g = SheetGeometry(p, MM_TO_PT);
  EXPECT_EQ(FmtF(g.Cols * g.CardW + (g.Cols - 1) * g.Spacing), "365.669");
  EXPECT_EQ(FmtF(g.X0), "114.803");
  EXPECT_EQ(FmtF(g.CellLeft({0, 0})) + " " + FmtF(g.CellBottomUp({0, 0})), "114.803 561.543");
  EXPECT_EQ(FmtF(g.CellLeft({2, 1})) + " " + FmtF(g.CellBottomUp({2, 1})), "300.472 46.205");

  p.FlipShortEdge = true;
  g = SheetGeometry(p, MM_TO_PT);
  EXPECT_EQ(FmtF(g.Y0), "37.276");
  EXPECT_EQ(FmtF(g.CellBottomUp({0, 1})), "552.614");

  p.FlipShortEdge = false;
  p.MarginX = p.MarginY = 5;
  EXPECT_EQ(FmtF(SheetGeometry(p, MM_TO_PT).X0), "21.969");
}

TEST(SheetLayout, BacksAreMirroredWithinTheFullGrid) {
  // The seventh card of a 2 x 3 grid opens the second sheet at row 0, column 0.
  const TGridCell seventh = FrontCell(6 % 6, 2);
  EXPECT_EQ(seventh, (TGridCell{0, 0}));
  EXPECT_EQ(BackCell(seventh, 2, 3, false), (TGridCell{0, 1}));
  EXPECT_EQ(BackCell(seventh, 2, 3, true), (TGridCell{2, 0}));

  EXPECT_EQ(FrontCell(5, 2), (TGridCell{2, 1}));
  EXPECT_EQ(BackCell({2, 1}, 2, 3, false), (TGridCell{2, 0}));
  EXPECT_EQ(BackCell({2, 1}, 2, 3, true), (TGridCell{0, 1}));
}

// A preview draws in pixels, top down, where the PDF draws in points, bottom up: the
// back offset must move a back cell the same way in both (right, and down the page for
// a positive Y), and leave the fronts' cells alone.
TEST(SheetLayout, TheBackOffsetInAnyUnitAndEitherDirection) {
  TDeckProject p;
  const TSheetGeometry still = SheetGeometry(p, 4);
  p.BackOffsetXMM = 1.5;
  p.BackOffsetYMM = -0.8;
  const double pxPerMM = 4;
  const TSheetGeometry px = SheetGeometry(p, pxPerMM), pt = SheetGeometry(p, MM_TO_PT);
  for (const int card : {0, 5}) {
    EXPECT_NEAR(px.Back(card).Left - still.Back(card).Left, 1.5 * pxPerMM, 1e-9);
    EXPECT_NEAR(px.Back(card).Top - still.Back(card).Top, -0.8 * pxPerMM, 1e-9);  // moved up
    EXPECT_EQ(px.Front(card).Left, still.Front(card).Left);
    // The same corner in both forms: top down plus the card's height is bottom up.
    EXPECT_NEAR(pt.PageH - pt.Back(card).BottomUp - pt.CardH,
                px.Back(card).Top / pxPerMM * MM_TO_PT, 1e-9);
    EXPECT_NEAR(pt.Back(card).Left, px.Back(card).Left / pxPerMM * MM_TO_PT, 1e-9);
  }
}

// Papers, orientations, gaps and turned cards: how many cards a sheet holds, and where
// its first and last cards go (millimetres from the sheet's top-left corner).
TEST(SheetLayout, PapersGapsAndTurnedCards) {
  struct Case {
    const char* what;
    double paperW, paperH, cardW, cardH, spacing, spacingY;
    bool fill;
    int perSheet, turned;
    double firstLeft, firstTop;
    int firstRotation;
    double lastLeft, lastTop;
    int lastRotation;
  } cases[] = {
      {"poker, A4 portrait", 210, 297, 63.5, 88.9, 2, -1, false, 6, 0, 40.5, 10, 0, 106, 191.8, 0},
      {"poker, A4 landscape", 297, 210, 63.5, 88.9, 2, -1, false, 8, 0, 18.5, 15.1, 0, 215, 106,
       0},
      {"poker, A4 portrait, all turned", 210, 297, 63.5, 88.9, 2, -1, true, 8, 8, 15.1, 10, 90,
       106, 206.5, 90},
      {"poker, letter, turned strip below", 215.9, 279.4, 63.5, 88.9, 2, -1, true, 8, 2, 10.7, 10,
       0, 101.6, 191.8, 90},
      {"mini, A4", 210, 297, 44, 68, 2, -1, false, 12, 0, 14, 10, 0, 152, 150, 0},
      // The turned grid and a column of upright cards to its right hold 15; the upright
      // grid and a row of turned cards below it, 14.
      {"mini, A4, turned fill", 210, 297, 44, 68, 2, -1, true, 15, 12, 153, 10, 0, 83, 240, 90},
      {"row gap 4 mm", 210, 297, 63.5, 88.9, 2, 4, false, 6, 0, 40.5, 10, 0, 106, 195.8, 0},
      {"row gap too wide for a third row", 210, 297, 63.5, 88.9, 2, 12, false, 4, 0, 40.5, 10, 0,
       106, 110.9, 0},
      {"SRA3 custom", 320, 450, 63.5, 88.9, 2, -1, false, 16, 0, 30, 10, 0, 226.5, 282.7, 0},
  };
  for (const Case& c : cases) {
    TDeckProject p;
    p.PaperWidthMM = c.paperW, p.PaperHeightMM = c.paperH;
    p.CardWidth = c.cardW, p.CardHeight = c.cardH;
    p.Spacing = c.spacing, p.SpacingYMM = c.spacingY;
    p.FillWithTurnedCards = c.fill;
    const Grid grid = Layout(p);
    const TSheetGeometry g = SheetGeometry(p, 1.0);
    EXPECT_EQ(grid.perPage, c.perSheet) << c.what;
    ASSERT_EQ(g.PerSheet(), c.perSheet) << c.what;
    EXPECT_EQ(TurnedCardsPerSheet(p), c.turned) << c.what;
    const TPlacedCell first = g.Front(0), last = g.Front(c.perSheet - 1);
    EXPECT_NEAR(first.Left, c.firstLeft, 1e-9) << c.what;
    EXPECT_NEAR(first.Top, c.firstTop, 1e-9) << c.what;
    EXPECT_EQ(first.Rotation, c.firstRotation) << c.what;
    EXPECT_NEAR(last.Left, c.lastLeft, 1e-9) << c.what;
    EXPECT_NEAR(last.Top, c.lastTop, 1e-9) << c.what;
    EXPECT_EQ(last.Rotation, c.lastRotation) << c.what;
    // Every card within the margins and no two cards overlapping.
    for (int i = 0; i < g.PerSheet(); ++i) {
      const TPlacedCell a = g.Front(i);
      EXPECT_GE(a.Left, p.MarginX - 1e-9) << c.what << " " << i;
      EXPECT_LE(a.Left + a.Width, c.paperW - p.MarginX + 1e-9) << c.what << " " << i;
      EXPECT_LE(a.Top + a.Height, c.paperH - p.MarginY + 1e-9) << c.what << " " << i;
      for (int j = 0; j < i; ++j) {
        const TPlacedCell b = g.Front(j);
        const bool apart = a.Left >= b.Left + b.Width || b.Left >= a.Left + a.Width ||
                           a.Top >= b.Top + b.Height || b.Top >= a.Top + a.Height;
        EXPECT_TRUE(apart) << c.what << " " << i << " " << j;
      }
    }
  }
}

// On landscape paper the long edge is the top/bottom one: long-edge duplex mirrors the
// backs top to bottom and turns them, short-edge mirrors them left to right.
TEST(SheetLayout, TheFlipNamesAnEdgeOfTheSheet) {
  struct Case {
    double paperW, paperH;
    bool shortEdge, leftToRight;
  } cases[] = {{210, 297, false, true}, {210, 297, true, false}, {297, 210, false, false},
               {297, 210, true, true},  {250, 250, false, true}, {250, 250, true, false}};
  for (const Case& c : cases) {
    TDeckProject p;
    p.PaperWidthMM = c.paperW, p.PaperHeightMM = c.paperH, p.FlipShortEdge = c.shortEdge;
    EXPECT_EQ(BacksMirrorLeftToRight(p), c.leftToRight) << c.paperW << " " << c.shortEdge;
    const TSheetGeometry g = SheetGeometry(p, 1.0);
    EXPECT_EQ(g.Back(0).Rotation, c.leftToRight ? 0 : 180);
    // The grid is centred along the mirrored axis, so the mirrored cell is a grid cell.
    const TPlacedCell front = g.Front(0), back = g.Back(0);
    if (c.leftToRight)
      EXPECT_NEAR(back.Left, c.paperW - front.Left - front.Width, 1e-9);
    else
      EXPECT_NEAR(back.Top, c.paperH - front.Top - front.Height, 1e-9);
  }
}

// A paper fitted to the cards holds exactly their grid, upright, inside the margins,
// whatever lengths the page was summed from; turned cards find no room on it.
TEST(SheetLayout, APaperFittedToTheCardsHoldsExactlyItsGrid) {
  struct Case {
    double card_w, card_h, margin, spacing;
    int cols, rows;
  } cases[] = {
      {63.5, 88.9, 12.7, 2.54, 3, 2},
      {63.3, 88.1, 3.3, 0.3, 7, 5},
      {63.3, 88.1, 3.3, 0.3, 7, 4},
      {25.3, 35.1, 0.1, 0.7, 11, 14},
      {41.7, 0.1 + 0.2, 0.7, 0.1, 13, 49},
      {57.1, 57.1, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    TDeckProject p;
    p.CardWidth = c.card_w, p.CardHeight = c.card_h;
    p.MarginX = p.MarginY = c.margin;
    p.Spacing = c.spacing;
    p.FillWithTurnedCards = true;
    p.PaperFitCols = c.cols, p.PaperFitRows = c.rows;
    p.FitPaperToCards();
    const Grid g = Layout(p);
    EXPECT_EQ(g.cols, c.cols) << c.card_w;
    EXPECT_EQ(g.rows, c.rows) << c.card_w;
    EXPECT_EQ(g.perPage, c.cols * c.rows) << c.card_w;
    EXPECT_EQ(TurnedCardsPerSheet(p), 0) << c.card_w;
    const TSheetGeometry sheet = SheetGeometry(p, 1);
    EXPECT_NEAR(sheet.X0, c.margin, 1e-9);
    EXPECT_NEAR(sheet.Y0, c.margin, 1e-9);
    EXPECT_NEAR(sheet.CardsW, p.PaperWidthMM - 2 * c.margin, 1e-9);
  }
  // A fold sheet's page is the grid too: the fronts take one half of its places, their
  // backs the other.
  for (const Case& c : cases) {
    if (c.rows % 2) continue;
    TDeckProject p;
    p.CardWidth = c.card_w, p.CardHeight = c.card_h;
    p.MarginX = p.MarginY = c.margin;
    p.Spacing = c.spacing;
    p.PrintMode = TPrintMode::Fold;
    p.PaperFitCols = c.cols, p.PaperFitRows = c.rows;
    p.FitPaperToCards();
    const Grid g = Layout(p);
    EXPECT_EQ(g.cols * g.rows * 2, c.cols * c.rows) << "fold " << c.card_w;
  }
  // Cards grown after the page was fitted, and not fitted again, never overflow it.
  TDeckProject p;
  p.PaperFitCols = p.PaperFitRows = 3;
  p.FitPaperToCards();
  p.CardWidth += 1;
  EXPECT_EQ(Layout(p).cols, 2);
}
