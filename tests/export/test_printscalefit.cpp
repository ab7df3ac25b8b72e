// A print scale under 100 % draws every page larger about its centre: the summary's
// warning when that pushes the cards past the paper, and the margin it suggests.
#include <gtest/gtest.h>

#include <QLocale>
#include <functional>

#include "exportchecks.h"

namespace {
// Numbers written as a French user reads them, for the length of a test.
struct FrenchNumbers {
  const QLocale before;
  FrenchNumbers() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }
  ~FrenchNumbers() { QLocale::setDefault(before); }
};
}  // namespace

TEST(PrintScaleFit, SaysHowFarTheCardsGoPastThePaperAndWhichMarginFits) {
  const FrenchNumbers french;
  // A4 and poker cards with 3 mm margins: three rows from 3 mm below the top edge, three
  // columns centred 7,75 mm in from the sides.
  const auto narrow = [](TDeckProject& p) { p.MarginX = p.MarginY = 3; };
  struct Case {
    const char* what;
    std::function<void(TDeckProject&)> change;
    const char* line;
  } cases[] = {
      // Drawn at 100/95 about the centre, 5 % of the half page (7,425 mm) is lost along the
      // top edge: 4,425 mm past the 3 mm margin; an 8 mm margin keeps the cards clear.
      {"95 %", [&](TDeckProject& p) { narrow(p), p.PrintScaleXPct = p.PrintScaleYPct = 95; },
       "À 95 %, les cartes dépassent la feuille de 4,4 mm : portez les marges à 8 mm."},
      {"default margins at 95 %", [](TDeckProject& p) { p.PrintScaleXPct = p.PrintScaleYPct = 95; },
       ""},
      {"100 %", narrow, ""},
      {"only down the sheet at 95 %", [&](TDeckProject& p) { narrow(p), p.PrintScaleYPct = 95; },
       "À 95 %, les cartes dépassent la feuille de 4,4 mm : portez les marges à 8 mm."},
      {"only across the sheet at 95 %", [&](TDeckProject& p) { narrow(p), p.PrintScaleXPct = 95; },
       ""},
      {"across at 99, down at 95,5",
       [&](TDeckProject& p) { narrow(p), p.PrintScaleXPct = 99, p.PrintScaleYPct = 95.5; },
       "À 95,5 %, les cartes dépassent la feuille de 3,7 mm : portez les marges à 7 mm."},
      // Columns are centred: only one column fewer makes room across (4 mm from the edges).
      {"wider cards across at 96 %",
       [&](TDeckProject& p) { narrow(p), p.CardWidth = 66, p.PrintScaleXPct = 96; },
       "À 96 %, les cartes dépassent la feuille de 0,2 mm : portez les marges à 5 mm."},
      // Landscape: the 210 mm side runs down, and rows start at the margin when the backs
      // mirror left to right.
      {"landscape at 96 %",
       [&](TDeckProject& p) {
         narrow(p), p.PaperWidthMM = 297, p.PaperHeightMM = 210, p.FlipShortEdge = true;
         p.PrintScaleXPct = p.PrintScaleYPct = 96;
       },
       "À 96 %, les cartes dépassent la feuille de 1,2 mm : portez les marges à 5 mm."},
      {"portrait at 96 %",
       [&](TDeckProject& p) { narrow(p), p.PrintScaleXPct = p.PrintScaleYPct = 96; },
       "À 96 %, les cartes dépassent la feuille de 2,9 mm : portez les marges à 6 mm."},
      // 1 mm of bleed (12 pixels at 300 DPI) reaches 1,016 mm past each card.
      {"with bleed",
       [&](TDeckProject& p) { narrow(p), p.BleedMM = 1, p.PrintScaleXPct = p.PrintScaleYPct = 95; },
       "À 95 %, les cartes dépassent la feuille de 5,4 mm : portez les marges à 9 mm."},
      // Backs moved 3 mm up start at the page's edge; without backs pages they print nowhere.
      {"backs moved up",
       [&](TDeckProject& p) { narrow(p), p.BackOffsetYMM = -3, p.PrintScaleYPct = 95; },
       "À 95 %, les cartes dépassent la feuille de 7,4 mm : portez les marges à 11 mm."},
      {"backs moved up, fronts only",
       [&](TDeckProject& p) {
         narrow(p), p.BackOffsetYMM = -3, p.PrintScaleYPct = 95, p.PrintMode = TPrintMode::Single;
       },
       "À 95 %, les cartes dépassent la feuille de 4,4 mm : portez les marges à 8 mm."},
      // A card 205 mm wide has no room for a wider margin.
      {"no margin fits",
       [](TDeckProject& p) { p.MarginX = 2, p.CardWidth = 205, p.PrintScaleXPct = 96; },
       "À 96 %, les cartes dépassent la feuille de 1,7 mm, quelles que soient les marges."},
      {"no cards yet",
       [&](TDeckProject& p) { narrow(p), p.PrintScaleYPct = 95, p.FrontImages.clear(); }, ""},
  };
  for (const Case& c : cases) {
    TDeckProject p;
    for (int i = 0; i < 20; ++i) p.FrontImages << QStringLiteral("/cards/%1.png").arg(i);
    c.change(p);
    EXPECT_EQ(PrintScaleOverflowLine(p), QString::fromUtf8(c.line)) << c.what;
  }
}

// Backs moved 5 mm down reach past the bottom edge from the third row on: a deck of one
// card, whose sheet has no third row, fits.
TEST(PrintScaleFit, OnlyTheCardsPrintedCount) {
  const FrenchNumbers french;
  TDeckProject p;
  p.MarginY = 8;
  p.CardHeight = 92;  // three rows end 9 mm above the bottom edge
  p.BackOffsetYMM = 5;
  p.PrintScaleYPct = 95;
  p.FrontImages = {"/cards/1.png"};
  EXPECT_EQ(PrintScaleOverflowLine(p), "");
  p.FrontImages << QStringList(6, QStringLiteral("/cards/2.png"));
  // Three rows no longer fit with 9 mm margins; two do.
  EXPECT_EQ(PrintScaleOverflowLine(p),
            QString::fromUtf8(
                "À 95 %, les cartes dépassent la feuille de 3,4 mm : portez les marges à 9 mm."));
}
