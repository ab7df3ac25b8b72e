// The card number: its text, size and place on cards of every height, and what it
// looks like once drawn (background box, outline, colours, not clipped by the shape).
#include <gtest/gtest.h>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include "deckfixture.h"
#include "pdfexport.h"
#include "testimages.h"

namespace {

struct LayoutCase {
  int H;
  int FontSizePx, MarginBottom, StrokeW, PadX, PadY, BgRadius;
};

TEST_F(DeckTest, NumberSizesFollowTheCardHeight) {
  const LayoutCase cases[] = {
      {1050, 95, 37, 4, 17, 8, 13},  // the default card at 300 DPI
      {336, 31, 12, 1, 5, 3, 4},     // at 96 DPI
      {100, 12, 10, 1, 2, 1, 3},     // the minima: font 12, margin 10, outline 1, radius 3
  };
  for (const LayoutCase& c : cases) {
    const TCardNumberLayout l = CardNumberLayout(c.H * 5 / 7, c.H, FProject, 2, 54);
    EXPECT_EQ(l.FontSizePx, c.FontSizePx) << c.H;
    EXPECT_EQ(l.MarginBottom, c.MarginBottom) << c.H;
    EXPECT_EQ(l.StrokeW, c.StrokeW) << c.H;
    EXPECT_EQ(l.PadX, c.PadX) << c.H;
    EXPECT_EQ(l.PadY, c.PadY) << c.H;
    EXPECT_EQ(l.BgRadius, c.BgRadius) << c.H;
    EXPECT_EQ(l.Ty + l.TextSz.height() + l.MarginBottom, c.H)
        << "text sits its margin above the bottom";
    EXPECT_EQ(QFontInfo(CardNumberFont(l.FontSizePx)).pixelSize(), l.FontSizePx);
  }
}

TEST_F(DeckTest, NumberTextFollowsTheStyle) {
  const struct {
    const char* Style;
    const char* Text;
  } cases[] = {{"x", "7"}, {"x/total", "7/40"}, {"X", "7/40"}, {"", "7/40"}, {"anything", "7/40"}};
  for (const auto& c : cases) {
    FProject.NumberStyle = QString::fromLatin1(c.Style);
    EXPECT_EQ(CardNumberLayout(750, 1050, FProject, 6, 40).Text, QString::fromLatin1(c.Text))
        << c.Style;
  }
}

// A card printed apart from its deck (a reprint of a selection) prints its number in
// the deck, exactly as the whole deck prints it.
TEST_F(DeckTest, ACardPrintedApartKeepsItsNumberInTheDeck) {
  FProject.ShowCardNumbers = true;
  const QString face = Solid("face.png", qRgb(200, 60, 60), 150, 210);
  TDeckProject selection = FProject;
  selection.FrontImages = {face, face};
  selection.DeckNumbers = {4, 9};
  selection.DeckTotal = 24;
  EXPECT_EQ(CardNumberLayout(750, 1050, selection, 1, 2).Text, "9/24");
  selection.NumberStyle = "x";
  EXPECT_EQ(CardNumberLayout(750, 1050, selection, 0, 2).Text, "4");
  selection.NumberStyle = "x/total";
  EXPECT_EQ(BuildHiResCardBitmap(selection, face, false, 0, 2, 150, true),
            BuildHiResCardBitmap(FProject, face, false, 3, 24, 150, true));
}

TEST_F(DeckTest, NumberPlaceRunsFromLeftToRightMargin) {
  const auto at = [&](double pos) {
    FProject.NumberPosX = pos;
    return CardNumberLayout(750, 1050, FProject, 2, 54);
  };
  const TCardNumberLayout left = at(0), middle = at(50), right = at(100);
  ASSERT_GT(left.TextSz.width(), 0);
  EXPECT_EQ(left.Tx, 8);
  EXPECT_NEAR(middle.Tx + middle.TextSz.width() / 2.0, 375, 0.5);
  EXPECT_EQ(right.Tx + right.TextSz.width(), 750 - 8);
}

TEST_F(DeckTest, FontIsArialOrItsMetricTwin) {
  const QString family = QFontInfo(CardNumberFont(95)).family();
  EXPECT_TRUE(family == "Arial" || family == "Liberation Sans") << qPrintable(family);
}

// The box behind the number, pixel-centred like the masks: its bottom edge runs through
// the middle of row H - MarginBottom + PadY, its left edge through column Tx - PadX.
TEST_F(DeckTest, NumberBackgroundBoxSitsAroundTheText) {
  FProject.ShowNumberBg = true;
  FProject.NumberBgColor = "#102030";
  FProject.NumberTextColor = "#ffffff";
  QImage card = SolidImage(750, 1050, qRgb(250, 250, 250));
  DrawCardNumber(card, FProject, 2, 54);
  const TCardNumberLayout l = CardNumberLayout(750, 1050, FProject, 2, 54);
  const QRgb bg = qRgb(0x10, 0x20, 0x30);
  const int bottom = 1050 - 37 + 8, left = l.Tx - l.PadX, right = l.Tx + l.TextSz.width() + l.PadX;
  const int midY = l.Ty + l.TextSz.height() / 2;
  EXPECT_EQ(card.pixel(375, bottom - 1), bg);
  EXPECT_NE(card.pixel(375, bottom), bg);
  EXPECT_NE(card.pixel(375, bottom), qRgb(250, 250, 250));
  EXPECT_EQ(card.pixel(375, bottom + 1), qRgb(250, 250, 250));
  EXPECT_EQ(card.pixel(left + 1, midY), bg);
  EXPECT_EQ(card.pixel(left - 1, midY), qRgb(250, 250, 250));
  EXPECT_EQ(card.pixel(right - 1, midY), bg);
  EXPECT_EQ(card.pixel(right + 1, midY), qRgb(250, 250, 250));
  EXPECT_EQ(card.pixel(l.Tx - l.PadX + 1, l.Ty - l.PadY + 1), qRgb(250, 250, 250))
      << "rounded corner";
  // The text itself, in its colour, inside the box.
  int textPixels = 0;
  for (int y = l.Ty; y < l.Ty + l.TextSz.height(); ++y)
    for (int x = l.Tx; x < l.Tx + l.TextSz.width(); ++x)
      textPixels += card.pixel(x, y) == qRgb(255, 255, 255);
  EXPECT_GT(textPixels, 200);
}

// Without a box: a black outline around text of the chosen colour, all within the text
// cell grown by the outline's reach.
TEST_F(DeckTest, NumberOutlineStaysAroundTheText) {
  FProject.ShowNumberBg = false;
  FProject.NumberTextColor = "#ff0000";
  const QRgb ground = qRgb(0, 128, 255);
  for (int h : {1050, 100}) {
    QImage card = SolidImage(h * 5 / 7, h, ground);
    DrawCardNumber(card, FProject, 2, 54);
    const TCardNumberLayout l = CardNumberLayout(card.width(), h, FProject, 2, 54);
    const QRect reach(l.Tx - l.StrokeW, l.Ty - l.StrokeW, l.TextSz.width() + 2 * l.StrokeW,
                      l.TextSz.height() + 2 * l.StrokeW);
    int black = 0, red = 0, stray = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < card.width(); ++x) {
        const QRgb p = card.pixel(x, y);
        black += p == qRgb(0, 0, 0);
        red += p == qRgb(255, 0, 0);
        stray += p != ground && !reach.contains(x, y);
      }
    EXPECT_GT(black, 0) << h;
    EXPECT_GT(red, 0) << h;
    EXPECT_EQ(stray, 0) << h;
  }
}

// The outline is what drawing the text in black at every offset within its reach, then
// the text on top, gives: checked against exactly that. Over a half-clear card only the
// alpha is compared: QPainter's text blending onto straight alpha lets colours drift.
// A number larger than its card runs off its top and left edges, and is cut there alike.
TEST_F(DeckTest, NumberOutlineMatchesTheTextDrawnAtEveryOffset) {
  FProject.ShowNumberBg = false;
  FProject.NumberTextColor = "#ffcc00";
  for (const double fontSize : {14.0, 300.0})
    for (const QRgb ground : {qRgb(40, 160, 220), qRgba(40, 160, 220, 100)})
      for (int h : {1050, 336, 100}) {
        FProject.NumberFontSize = fontSize;
        FProject.NumberPosX = fontSize > 100 ? 0 : 50;
        QImage card = SolidImage(h * 5 / 7, h, QColor::fromRgba(ground));
        QImage reference = card;
        DrawCardNumber(card, FProject, 26, 54);
        const TCardNumberLayout l = CardNumberLayout(card.width(), h, FProject, 26, 54);
        {
          const QFont font = CardNumberFont(l.FontSizePx);
          const int baseline = QFontMetrics(font).ascent();
          QPainter p(&reference);
          p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
          p.setFont(font);
          p.setPen(Qt::black);
          for (int dx = -l.StrokeW; dx <= l.StrokeW; ++dx)
            for (int dy = -l.StrokeW; dy <= l.StrokeW; ++dy)
              if (dx != 0 || dy != 0) p.drawText(QPoint(l.Tx + dx, l.Ty + dy + baseline), l.Text);
          p.setPen(QColor(0xff, 0xcc, 0x00));
          p.drawText(QPoint(l.Tx, l.Ty + baseline), l.Text);
        }
        const bool opaque = qAlpha(ground) == 255;
        int worst = 0, changed = 0;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < card.width(); ++x) {
            const QRgb mine = card.pixel(x, y), theirs = reference.pixel(x, y);
            worst = std::max(worst, opaque ? ColourDistance(mine, theirs)
                                           : std::abs(qAlpha(mine) - qAlpha(theirs)));
            changed += theirs != ground;
          }
        EXPECT_GT(changed, 50) << h;
        EXPECT_LE(worst, 3) << "height " << h << " alpha " << qAlpha(ground) << " font "
                            << fontSize;
      }
}

// A file may ask for any font size: the number is drawn within what the card itself
// takes, never in a buffer the size of the text.
TEST_F(DeckTest, ANumberFarLargerThanItsCardStillDraws) {
  for (const double fontSize : {2e4, 1e6, 1e300}) {
    FProject.NumberFontSize = fontSize;
    QImage card = SolidImage(750, 1050, qRgb(40, 160, 220));
    EXPECT_NO_THROW(DrawCardNumber(card, FProject, 0, 1)) << fontSize;
    EXPECT_EQ(card.size(), QSize(750, 1050));
  }
}

TEST_F(DeckTest, NumberIsDrawnOverTheShapeNotClippedByIt) {
  // A circle card numbered at the far left: the number reaches where the circle is clear.
  const QString src = Solid("flat.png", qRgb(0, 200, 0), 20, 28);
  FProject.CardShape = TCardShape::csCircle;
  FProject.ShowCardNumbers = true;
  FProject.NumberPosX = 0;
  FProject.ShowNumberBg = true;
  const QImage card = BuildHiResCardBitmap(FProject, src, false, 2, 54, 300, false);
  // Bottom-left of the background box: well outside the ellipse, yet opaque.
  const TCardNumberLayout l = CardNumberLayout(750, 1050, FProject, 2, 54);
  EXPECT_EQ(qAlpha(card.pixel(12, l.Ty + l.TextSz.height())), 255);
  EXPECT_EQ(qAlpha(card.pixel(12, 20)), 0);
}

}  // namespace
