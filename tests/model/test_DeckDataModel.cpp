// The deck model: shape keys, crop boxes, the case-insensitive dictionaries, defaults.
#include <gtest/gtest.h>

#include "DeckDataModel.h"

TEST(CardShapes, KeysRoundTripAndOnlyKeysAreRecognised) {
  for (int i = 0; i < CARD_SHAPE_COUNT; ++i)
    EXPECT_EQ(StrToShape(ShapeToStr(TCardShape(i)), TCardShape::csSquare), TCardShape(i));
  EXPECT_EQ(ShapeToStr(TCardShape::csTombstone), "tombstone");

  struct Case {
    const char* text;
    TCardShape fallback;
    TCardShape expected;
  } cases[] = {
      {"HEXAGON", TCardShape::csRectangle, TCardShape::csHexagon},
      {"Circle", TCardShape::csRectangle, TCardShape::csCircle},
      {"Hexagone", TCardShape::csRectangle, TCardShape::csRectangle},  // a label, not a key
      {"cercle", TCardShape::csOctagon, TCardShape::csOctagon},
      {"", TCardShape::csSquare, TCardShape::csSquare},
      {" square", TCardShape::csTriangle, TCardShape::csTriangle},
      {"ſquare", TCardShape::csTriangle, TCardShape::csTriangle},  // long s is not ASCII "s"
  };
  for (const Case& c : cases)
    EXPECT_EQ(StrToShape(QString::fromUtf8(c.text), c.fallback), c.expected) << c.text;
}

TEST(CropBoxes, DefaultAndMadeBoxes) {
  EXPECT_EQ(DefaultCropBox(), (TCropBox{0.05, 0.05, 0.95, 0.95, false}));
  // Stored as given: no clamping, no reordering.
  EXPECT_EQ(MakeCropBox(0.9, 0.1, 0.2, 0.8), (TCropBox{0.9, 0.1, 0.2, 0.8, true}));
}

TEST(CropBoxDict, KeysIgnoreCaseKeepFirstSpellingAndStaySorted) {
  TCropBoxDict dict;
  dict.SetBox("/cards/Zeta.png", MakeCropBox(0, 0, 1, 1));
  dict.SetBox("/cards/alpha.png", MakeCropBox(0.1, 0.1, 0.9, 0.9));
  dict.SetBox("/cards/ALPHA.PNG", MakeCropBox(0.2, 0.2, 0.8, 0.8));
  dict.SetBox("/cards/Beta.png", MakeCropBox(0.3, 0.3, 0.7, 0.7));

  ASSERT_EQ(dict.Count(), 3);
  EXPECT_TRUE(dict.Has("/CARDS/alpha.png"));
  EXPECT_EQ(dict.GetBox("/cards/Alpha.png"), MakeCropBox(0.2, 0.2, 0.8, 0.8));
  QStringList keys;
  for (const auto& e : dict.Entries()) keys << e.first;
  EXPECT_EQ(keys, (QStringList{"/cards/alpha.png", "/cards/Beta.png", "/cards/Zeta.png"}));

  EXPECT_EQ(dict.GetBox("/never/set.png"), DefaultCropBox());
  dict.Remove("/not/there.png");
  dict.Remove("/CARDS/BETA.PNG");
  EXPECT_EQ(dict.Count(), 2);
  dict.Clear();
  dict.Clear();
  EXPECT_EQ(dict.Count(), 0);
}

TEST(BackOverrideDict, ValuesAndAllValuesInKeyOrder) {
  TBackOverrideDict dict;
  dict.SetValue("b.png", "back2.png");
  dict.SetValue("a.png", "back1.png");
  dict.SetValue("C.png", "back1.png");
  EXPECT_EQ(dict.GetValue("A.PNG"), "back1.png");
  EXPECT_EQ(dict.GetValue("missing.png"), "");

  QStringList values{"already"};
  dict.GetAllValues(values);
  EXPECT_EQ(values, (QStringList{"already", "back1.png", "back2.png", "back1.png"}));
}

TEST(DeckProject, EffectiveBackFollowsCustomBackThenSharedBack) {
  TDeckProject p;
  p.BackImagePath = "shared.png";
  p.FrontImages = {"one.png", "two.png", "one.png"};
  p.BackImagesPerCard.SetValue("ONE.png", "custom.png");
  p.BackImagesPerCard.SetValue("blank.png", "");

  EXPECT_EQ(p.EffectiveBackPathForCard("one.png"), "custom.png");  // both cards of one.png
  EXPECT_EQ(p.EffectiveBackPathForCard("two.png"), "shared.png");
  EXPECT_EQ(p.EffectiveBackPathForCard("blank.png"), "");  // an empty custom back means none
}

TEST(DeckProject, ResetRestoresEveryDefault) {
  TDeckProject p;
  const TDeckProject fresh;
  p.TemplateName = "Tarot";
  p.CardShape = TCardShape::csCircle;
  p.FrontImages = {"a.png"};
  p.BackImagePath = "b.png";
  p.CropBoxesFront.SetBox("a.png", MakeCropBox(0, 0, 1, 1));
  p.CropBoxBack = MakeCropBox(0, 0, 1, 1);
  p.BackImagesPerCard.SetValue("a.png", "c.png");
  p.CardWidth = p.CardHeight = p.CornerRadius = p.MarginX = p.MarginY = p.Spacing = 1;
  p.PaperWidthMM = p.PaperHeightMM = p.NumberPosX = p.NumberFontSize = 1;
  p.ShowCropMarks = false;
  p.FlipShortEdge = p.ShowCardNumbers = p.ShowNumberBg = p.IsDirty = true;
  p.NumberStyle = "x";
  p.NumberTextColor = p.NumberBgColor = p.HoverZoomColor = "#123456";
  p.ProjectPath = "/deck.json";
  p.LoadedFormatVersion = 7;
  ASSERT_NE(p, fresh);

  p.Reset();
  EXPECT_EQ(p, fresh);
  EXPECT_EQ(fresh.TemplateName, "Poker Standard");
  EXPECT_EQ(fresh.CardWidth, 63.5);
  EXPECT_EQ(fresh.CardHeight, 88.9);
  EXPECT_EQ(fresh.CornerRadius, 3.5);
  EXPECT_EQ(fresh.PaperHeightMM, 297);
  EXPECT_EQ(fresh.NumberStyle, "x/total");
  EXPECT_EQ(fresh.HoverZoomColor, "#2563eb");
  EXPECT_EQ(fresh.CropBoxBack, DefaultCropBox());
  EXPECT_EQ(fresh.LoadedFormatVersion, 1);
}
