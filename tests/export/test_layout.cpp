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
