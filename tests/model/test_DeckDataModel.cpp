// The deck model: shape keys and rules, crop boxes, the path dictionaries, defaults.
#include <gtest/gtest.h>

#include "DeckDataModel.h"

// The loop checks that every shape index survives ShapeToStr then StrToShape. The cases show that
// matching ignores ASCII case only. A French label, a leading space, a non-ASCII letter and an
// empty string all give the fallback.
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

// Which sizes each shape uses, and what its width is called: the card-size fields of
// both windows follow these rules.
TEST(CardShapes, EachShapeNamesItsWidthAndUsesHeightAndRadiusOrNot) {
  // IsEquilateral is expected to be exactly the opposite of usesHeight. The static_assert makes
  // adding a shape fail to build until it has a row here.
  struct Case {
    TCardShape shape;
    const char* label;
    const char* widthCaption;
    bool usesHeight, usesRadius;
  } cases[] = {
      {TCardShape::csRectangle, "Rectangle", "Largeur (mm)", true, true},
      {TCardShape::csSquare, "Carré", "Côté (mm)", false, true},
      {TCardShape::csCircle, "Cercle", "Diamètre (mm)", false, false},
      {TCardShape::csHexagon, "Hexagone", "Taille / Côté (mm)", false, false},
      {TCardShape::csOctagon, "Octogone", "Taille / Côté (mm)", false, false},
      {TCardShape::csTriangle, "Triangle", "Taille / Côté (mm)", false, false},
      {TCardShape::csTombstone, "Tombstone (Arche)", "Largeur (mm)", true, false},
  };
  static_assert(std::size(cases) == CARD_SHAPE_COUNT, "every shape has its row");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_STREQ(CardShapeLabels[int(c.shape)], c.label);
    EXPECT_EQ(ShapeWidthCaption(c.shape), QString::fromUtf8(c.widthCaption));
    EXPECT_EQ(IsEquilateral(c.shape), !c.usesHeight);
    EXPECT_EQ(HasCornerRadius(c.shape), c.usesRadius);
  }
}

TEST(CropBoxes, DefaultAndMadeBoxes) {
  // The default box keeps a 5% margin on each side, and its last field is false, while MakeCropBox
  // sets it to true. Left 0.9 above right 0.2 is kept as given.
  EXPECT_EQ(DefaultCropBox(), (TCropBox{0.05, 0.05, 0.95, 0.95, false}));
  // Stored as given: no clamping, no reordering.
  EXPECT_EQ(MakeCropBox(0.9, 0.1, 0.2, 0.8), (TCropBox{0.9, 0.1, 0.2, 0.8, true}));
}

// Paths are compared exactly, as the file system does: A.png and a.png are two files,
// each with its own box. The order ignores case first, so listings read alphabetically.
TEST(CropBoxDict, PathsAreExactKeysKeptInAlphabeticalOrder) {
  TCropBoxDict dict;
  dict.SetBox("/cards/Zeta.png", MakeCropBox(0, 0, 1, 1));
  dict.SetBox("/cards/alpha.png", MakeCropBox(0.1, 0.1, 0.9, 0.9));
  dict.SetBox("/cards/ALPHA.PNG", MakeCropBox(0.2, 0.2, 0.8, 0.8));
  dict.SetBox("/cards/Beta.png", MakeCropBox(0.3, 0.3, 0.7, 0.7));
  // Five SetBox calls on four distinct paths, so Count is 4.
  dict.SetBox("/cards/alpha.png", MakeCropBox(0.4, 0.4, 0.6, 0.6));  // overwrites its own entry

  ASSERT_EQ(dict.Count(), 4);
  EXPECT_EQ(dict.GetBox("/cards/alpha.png"), MakeCropBox(0.4, 0.4, 0.6, 0.6));
  EXPECT_EQ(dict.GetBox("/cards/ALPHA.PNG"), MakeCropBox(0.2, 0.2, 0.8, 0.8));
  EXPECT_FALSE(dict.Has("/cards/Alpha.png"));
  // A path with no entry yields DefaultCropBox rather than failing.
  EXPECT_EQ(dict.GetBox("/cards/Alpha.png"), DefaultCropBox());
  QStringList keys;
  for (const auto& e : dict.Entries()) keys << e.first;
  // ALPHA.PNG and alpha.png tie when case is ignored, and the tie falls to exact order, where 'A'
  // sorts before 'a'.
  EXPECT_EQ(keys, (QStringList{"/cards/ALPHA.PNG", "/cards/alpha.png", "/cards/Beta.png",
                               "/cards/Zeta.png"}));

  // Removing a path that is absent, or one that differs only in case, changes nothing. A second
  // Clear on an empty dictionary is harmless.
  dict.Remove("/not/there.png");
  dict.Remove("/CARDS/BETA.PNG");  // another path: nothing removed
  EXPECT_EQ(dict.Count(), 4);
  dict.Remove("/cards/ALPHA.PNG");
  EXPECT_TRUE(dict.Has("/cards/alpha.png"));
  EXPECT_EQ(dict.Count(), 3);
  dict.Clear();
  dict.Clear();
  EXPECT_EQ(dict.Count(), 0);
}

TEST(BackOverrideDict, ValuesAndAllValuesInKeyOrder) {
  TBackOverrideDict dict;
  dict.SetValue("b.png", "back2.png");
  dict.SetValue("a.png", "back1.png");
  dict.SetValue("C.png", "back1.png");
  dict.SetValue("A.png", "back3.png");
  EXPECT_EQ(dict.GetValue("a.png"), "back1.png");
  EXPECT_EQ(dict.GetValue("A.png"), "back3.png");
  EXPECT_EQ(dict.GetValue("c.png"), "");
  EXPECT_EQ(dict.GetValue("missing.png"), "");

  // GetAllValues appends to the list it is given, keeping "already". Values come in key order
  // A.png, a.png, b.png, C.png, and the duplicate back1.png is kept.
  QStringList values{"already"};
  dict.GetAllValues(values);
  EXPECT_EQ(values, (QStringList{"already", "back3.png", "back1.png", "back2.png", "back1.png"}));
}

// A card's back is its own non-empty custom entry if it has one, else the shared BackImagePath,
// with paths looked up exactly. one.png appears twice among the fronts, and both cards resolve the
// same way.
TEST(DeckProject, EffectiveBackFollowsCustomBackThenSharedBack) {
  TDeckProject p;
  p.BackImagePath = "shared.png";
  p.FrontImages = {"one.png", "two.png", "one.png"};
  p.BackImagesPerCard.SetValue("one.png", "custom.png");
  p.BackImagesPerCard.SetValue("blank.png", "");

  EXPECT_EQ(p.EffectiveBackPathForCard("one.png"), "custom.png");  // both cards of one.png
  EXPECT_EQ(p.EffectiveBackPathForCard("ONE.png"), "shared.png");  // another file
  EXPECT_EQ(p.EffectiveBackPathForCard("two.png"), "shared.png");
  // An entry holding no path names no file: the card has no custom back of its own.
  EXPECT_EQ(p.CustomBackPathForCard("blank.png"), "");
  EXPECT_EQ(p.EffectiveBackPathForCard("blank.png"), "shared.png");
  p.BackImagePath.clear();
  // With no shared back, a card without a custom back gets an empty path.
  EXPECT_EQ(p.EffectiveBackPathForCard("two.png"), "");
}

TEST(DeckProject, UniqueCustomBacksAreExactPathsWithoutEmptyEntries) {
  TDeckProject p;
  p.BackImagesPerCard.SetValue("a.png", "/backs/Red.png");
  p.BackImagesPerCard.SetValue("b.png", "/backs/red.png");
  p.BackImagesPerCard.SetValue("c.png", "/backs/Red.png");
  p.BackImagesPerCard.SetValue("d.png", "");
  // Red.png and red.png are distinct paths, so both stay. The repeated Red.png appears once, and
  // the empty entry is skipped.
  EXPECT_EQ(UniqueCustomBacks(p), (QStringList{"/backs/Red.png", "/backs/red.png"}));
}

// Every field is set away from its default. ASSERT_NE proves the changes are visible to the
// comparison, so the equality after Reset means every field was restored. The checks below pin a
// few of the default values.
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
