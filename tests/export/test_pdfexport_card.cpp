// Card composition: sizes, crop choice and clamping, stretching, the shape, errors,
// flattening on white, and which cards get a number.
#include <gtest/gtest.h>
#include <QFile>

#include <cctype>
#include <cmath>

#include "ShapeMaskEngine.h"
#include "deckfixture.h"
#include "pdfexport.h"
#include "quilloryerror.h"
#include "testimages.h"

namespace {

constexpr QRgb RED = 0xffff0000u, GREEN = 0xff00ff00u, BLUE = 0xff0000ffu, WHITE = 0xffffffffu;

// ---- sizes and radius ----

struct SizeCase {
  double W, H;
  int Dpi;
  QSize Expected;
};

TEST_F(DeckTest, PixelSizeFollowsMillimetresAndDpi) {
  const QString src = Solid("flat.png", RED, 10, 10);
  const SizeCase cases[] = {
      {63.5, 88.9, 300, {750, 1050}}, {63.5, 88.9, 96, {240, 336}},
      {0.5, 88.9, 300, {12, 1050}},  // under 1 mm counts as 1 mm
      {63.5, 0, 300, {750, 1}},       {63.5, -5, 300, {750, 1}},
      {70, 70, 300, {827, 827}},
  };
  for (const SizeCase& c : cases) {
    FProject.CardWidth = c.W;
    FProject.CardHeight = c.H;
    const QImage card = BuildHiResCardBitmap(FProject, src, false, 0, 1, c.Dpi, true);
    EXPECT_EQ(card.size(), c.Expected) << c.W << " x " << c.H << " at " << c.Dpi;
    EXPECT_EQ(card.format(), QImage::Format_ARGB32);
  }
}

TEST_F(DeckTest, CornerRadiusScalesWithTheWidth) {
  EXPECT_NEAR(CardRadiusPx(FProject, 750), 41.34, 0.005);
  FProject.CardWidth = 0.4;  // 1 mm wide for the scale: 3.5 mm over 12 pixels per mm
  EXPECT_FLOAT_EQ(CardRadiusPx(FProject, 12), 42.0f);
}

// Every shape, with the default card's radius at 300 and 96 DPI: the card's alpha is
// the shape's mask exactly.
TEST_F(DeckTest, CardIsClippedToItsShape) {
  const QString src = Solid("red.png", RED, 30, 40);
  for (int dpi : {300, 96}) {
    const QSize size = CardPixelSize(FProject, dpi);
    for (int s = 0; s < CARD_SHAPE_COUNT; ++s) {
      FProject.CardShape = TCardShape(s);
      const QImage card = BuildHiResCardBitmap(FProject, src, false, 0, 1, dpi, false);
      const QImage mask = CreateShapeMask(size.width(), size.height(), TCardShape(s),
                                          float(3.5 / 63.5 * size.width()));
      int wrong = 0;
      for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
          const QRgb p = card.pixel(x, y);
          wrong += qAlpha(p) != qAlpha(mask.pixel(x, y)) ||
                   (qAlpha(p) && (p & 0xffffffu) != (RED & 0xffffffu));
        }
      EXPECT_EQ(wrong, 0) << CardShapeKeys[s] << " at " << dpi;
    }
  }
}

// ---- crop choice ----

struct CropChoiceCase {
  const char* Name;
  bool IsBack;
  bool IsSharedBack;    // the card's image is the project's BackImagePath
  bool HasOwnBox;       // CropBoxesFront holds a box for the image
  bool BackBoxDefined;  // CropBoxBack is a defined box
  QRgb Expected;        // colour of the whole card, or 0 for the whole image
};

TEST_F(DeckTest, CropBoxIsChosenByTheCardsRole) {
  const QString src = Source("quad.png", Quadrants(100, 100, QImage::Format_ARGB32));
  const CropChoiceCase cases[] = {
      {"FaceOwnBox", false, false, true, true, GREEN},
      {"FaceNoBox", false, false, false, true, 0},
      {"FaceNeverUsesTheBackBox", false, true, false, true, 0},
      {"CustomBackOwnBox", true, false, true, true, GREEN},
      {"CustomBackNoBox", true, false, false, true, 0},
      {"SharedBackOwnBoxWins", true, true, true, true, GREEN},
      {"SharedBackUsesBackBox", true, true, false, true, BLUE},
      {"SharedBackUndefinedBackBox", true, true, false, false, 0},
  };
  FProject.CardShape = TCardShape::csRectangle;
  FProject.CornerRadius = 0;
  for (const CropChoiceCase& c : cases) {
    FProject.CropBoxesFront.Clear();
    FProject.BackImagePath = c.IsSharedBack ? src : PathOf("other.png");
    if (c.HasOwnBox) FProject.CropBoxesFront.SetBox(src, MakeCropBox(0.5, 0, 1, 0.5));
    FProject.CropBoxBack = MakeCropBox(0, 0.5, 0.5, 1);
    FProject.CropBoxBack.Defined = c.BackBoxDefined;
    const QImage card = BuildHiResCardBitmap(FProject, src, c.IsBack, -1, 0, 96, true);
    if (c.Expected) {
      for (QPoint p :
           {QPoint(5, 5), QPoint(230, 5), QPoint(120, 168), QPoint(5, 330), QPoint(234, 330)})
        EXPECT_EQ(card.pixel(p), c.Expected) << c.Name << " at " << p.x() << "," << p.y();
    } else {
      EXPECT_EQ(card.pixel(60, 84), RED) << c.Name;
      EXPECT_EQ(card.pixel(180, 84), GREEN) << c.Name;
      EXPECT_EQ(card.pixel(60, 252), BLUE) << c.Name;
      EXPECT_EQ(card.pixel(180, 252), WHITE) << c.Name;
    }
  }
}

// ---- crop clamping ----

struct CropRectCase {
  const char* Name;
  TCropBox Box;
  QSize Image;
  QRect Expected;
};

class CropRect : public testing::TestWithParam<CropRectCase> {};

TEST_P(CropRect, IsRoundedAndLimitedToTheImage) {
  const CropRectCase& c = GetParam();
  EXPECT_EQ(CropRectForBox(c.Box, c.Image), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CropRect,
    testing::Values(
        CropRectCase{"Undefined", DefaultCropBox(), {100, 80}, {0, 0, 100, 80}},
        CropRectCase{"Inside", MakeCropBox(0.25, 0.25, 0.75, 0.5), {100, 80}, {25, 20, 50, 20}},
        CropRectCase{
            "HalvesToEven", MakeCropBox(0.125, 0.135, 0.625, 0.875), {100, 200}, {12, 27, 50, 148}},
        CropRectCase{"BeyondTheEdges", MakeCropBox(-0.5, -1, 1.5, 3), {100, 80}, {0, 0, 100, 80}},
        // Reversed: the right edge is raised to one pixel past the left.
        CropRectCase{"Reversed", MakeCropBox(0.9, 0.1, 0.2, 0.8), {100, 100}, {90, 10, 1, 70}},
        CropRectCase{"OnePixelColumn", MakeCropBox(0.5, 0, 0.5, 1), {1000, 50}, {500, 0, 1, 50}},
        CropRectCase{"AtTheFarCorner", MakeCropBox(1, 1, 1, 1), {100, 80}, {99, 79, 1, 1}},
        CropRectCase{
            "NotANumber", MakeCropBox(std::nan(""), 0, std::nan(""), 1), {100, 80}, {0, 0, 1, 80}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DeckTest, OnePixelCropIsStretchedOverTheCard) {
  QImage columns(1000, 20, QImage::Format_ARGB32);
  for (int x = 0; x < 1000; ++x)
    for (int y = 0; y < 20; ++y) columns.setPixel(x, y, qRgb(x % 256, (x * 7) % 256, y * 10));
  const QString src = Source("columns.png", columns);
  FProject.CornerRadius = 0;
  FProject.CropBoxesFront.SetBox(src, MakeCropBox(0.5, 0, 0.5, 1));
  const QImage card = BuildHiResCardBitmap(FProject, src, false, 0, 1, 96, true);
  // Column 500 only, on every pixel of each row (column 0 is the card's half-covered
  // edge, paler once flattened).
  for (int y : {8, 168, 330})
    for (int x : {1, 2, 120, 239}) {
      const QRgb p = card.pixel(x, y);
      EXPECT_EQ(qRed(p), 500 % 256) << x << "," << y;
      EXPECT_EQ(qGreen(p), (500 * 7) % 256) << x << "," << y;
    }
}

TEST_F(DeckTest, CropIsStretchedNotFittedToTheCard) {
  // A wide image on a tall card: no bands, no cut, just distortion.
  QImage wide(200, 100, QImage::Format_ARGB32);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) wide.setPixel(x, y, x < 100 ? RED : BLUE);
  const QString src = Source("wide.png", wide);
  FProject.CornerRadius = 0;
  const QImage card = BuildHiResCardBitmap(FProject, src, false, 0, 1, 96, true);
  for (int y : {2, 168, 333}) {
    EXPECT_EQ(card.pixel(5, y), RED) << y;
    EXPECT_EQ(card.pixel(115, y), RED) << y;
    EXPECT_EQ(card.pixel(125, y), BLUE) << y;
    EXPECT_EQ(card.pixel(234, y), BLUE) << y;
  }
}

TEST_F(DeckTest, ACropTheCardsSizeKeepsEveryPixel) {
  // 96 DPI default card: 240 x 336. A crop of exactly that many pixels, and the whole
  // picture when it is the card's size, come through unchanged but for the shape's edge.
  QImage grain(480, 672, QImage::Format_ARGB32);
  for (int y = 0; y < grain.height(); ++y)
    for (int x = 0; x < grain.width(); ++x)
      grain.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * 5 + y * 53) % 256, (x ^ y) % 256));
  const QString big = Source("grain.png", grain);
  const QString exact = Source("exact.png", grain.copy(100, 200, 240, 336));
  FProject.CropBoxesFront.SetBox(big, MakeCropBox(100 / 480.0, 200 / 672.0, 340 / 480.0, 536 / 672.0));
  FProject.CornerRadius = 3;  // mm: about 11 pixels
  for (const TBitmapUse use : {TBitmapUse::Shared, TBitmapUse::Once})
    for (const QString& src : {big, exact}) {
      SCOPED_TRACE(src.toStdString());
      const QImage card = BuildHiResCardBitmap(FProject, src, false, 0, 1, 96, true, use);
      ASSERT_EQ(card.size(), QSize(240, 336));
      for (const QPoint at : {QPoint(120, 0), QPoint(0, 168), QPoint(120, 168), QPoint(239, 300), QPoint(120, 335)})
        EXPECT_EQ(card.pixel(at), grain.pixel(at + QPoint(100, 200))) << at.x() << "," << at.y();
      EXPECT_EQ(card.pixel(0, 0), WHITE);  // the rounded corner, flattened
    }
  // The source itself is untouched by the card drawn over its pixels.
  EXPECT_TRUE(GetWorkingBitmap(exact) == grain.copy(100, 200, 240, 336));
}

// ---- errors ----

TEST_F(DeckTest, MissingOrUnreadableImagesRaiseTheUsersMessage) {
  QFile empty(PathOf("empty.png"));
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  QFile text(PathOf("notes.jpg"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a picture");
  text.close();
  for (const QString& path :
       {QString(), PathOf("missing.png"), PathOf("empty.png"), PathOf("notes.jpg")}) {
    try {
      BuildHiResCardBitmap(FProject, path, false, 0, 1, 300, true);
      ADD_FAILURE() << "no error for " << qPrintable(path);
    } catch (const QuilloryError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Image introuvable ou illisible : ") + path);
    }
  }
}

// ---- flattening ----

TEST_F(DeckTest, CornersAreTransparentOrWhite) {
  const QString src = Solid("red.png", RED, 50, 70);
  const QImage clear = BuildHiResCardBitmap(FProject, src, false, 0, 1, 300, false);
  const QImage white = BuildHiResCardBitmap(FProject, src, false, 0, 1, 300, true);
  for (QPoint corner : {QPoint(0, 0), QPoint(749, 0), QPoint(3, 1046), QPoint(749, 1049)}) {
    EXPECT_EQ(qAlpha(clear.pixel(corner)), 0);
    EXPECT_EQ(white.pixel(corner), WHITE);
  }
  EXPECT_EQ(clear.pixel(375, 525), RED);
  EXPECT_EQ(white.pixel(375, 525), RED);
  // A pixel on a rounded corner: red at partial alpha a becomes red over white,
  // (255, 255 - a, 255 - a).
  int i = 0;
  while (i < 40 && qAlpha(clear.pixel(i, i)) == 0) ++i;
  const int a = qAlpha(clear.pixel(i, i));
  ASSERT_GT(a, 0);
  ASSERT_LT(a, 255);
  EXPECT_EQ(white.pixel(i, i), qRgb(255, 255 - a, 255 - a));
}

// A card with square corners covers its whole bitmap: no side gets a faint edge, so
// the PDF shows no white hairline and the PNG no half-transparent border.
TEST_F(DeckTest, SquareCornersLeaveNoFaintEdgeOnAnySide) {
  FProject.CornerRadius = 0;
  const QString src = Solid("red.png", RED, 50, 70);
  const QImage clear = BuildHiResCardBitmap(FProject, src, false, 0, 1, 300, false);
  const QImage white = BuildHiResCardBitmap(FProject, src, false, 0, 1, 300, true);
  for (QPoint p : {QPoint(0, 0), QPoint(375, 0), QPoint(0, 525), QPoint(749, 525),
                   QPoint(375, 1049), QPoint(749, 1049)}) {
    EXPECT_EQ(clear.pixel(p), RED) << p.x() << "," << p.y();
    EXPECT_EQ(white.pixel(p), RED) << p.x() << "," << p.y();
  }
}

TEST_F(DeckTest, TransparentSourcesStayTransparentUntilFlattened) {
  const QString src = Solid("glass.png", QColor::fromRgba(qRgba(0, 0, 255, 100)), 50, 70);
  const QImage clear = BuildHiResCardBitmap(FProject, src, false, 0, 1, 96, false);
  const QImage white = BuildHiResCardBitmap(FProject, src, false, 0, 1, 96, true);
  EXPECT_EQ(clear.pixel(120, 168), qRgba(0, 0, 255, 100));
  const int keep = 255 - 100;  // white showing through
  EXPECT_EQ(white.pixel(120, 168), qRgb(keep, keep, 255));
}

// ---- which cards are numbered ----

struct NumberedCase {
  const char* Name;
  bool IsBack;
  bool ShowNumbers;
  int Index, Total;
  bool Numbered;
};

TEST_F(DeckTest, OnlyFacesWithAValidIndexAreNumbered) {
  const QString src = Solid("green.png", GREEN, 50, 70);
  FProject.ShowCardNumbers = false;
  const QImage plain = BuildHiResCardBitmap(FProject, src, false, 11, 40, 96, true);
  const NumberedCase cases[] = {
      {"Face", false, true, 11, 40, true},    {"FaceNumbersOff", false, false, 11, 40, false},
      {"Back", true, true, 11, 40, false},    {"NoIndex", false, true, -1, 40, false},
      {"NoTotal", false, true, 11, 0, false},
  };
  for (const NumberedCase& c : cases) {
    FProject.ShowCardNumbers = c.ShowNumbers;
    const QImage card = BuildHiResCardBitmap(FProject, src, c.IsBack, c.Index, c.Total, 96, true);
    EXPECT_EQ(card != plain, c.Numbered) << c.Name;
  }
}

// ---- colours ----

struct HexCase {
  const char* Text;
  QRgb Expected;
};

class HexColour : public testing::TestWithParam<HexCase> {};

TEST_P(HexColour, ParsesToAnOpaqueColour) {
  EXPECT_EQ(HexColorToBGRA(QString::fromLatin1(GetParam().Text)), GetParam().Expected)
      << GetParam().Text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, HexColour,
    testing::Values(HexCase{"#2563eb", 0xff2563ebu}, HexCase{"2563eb", 0xff2563ebu},
                    HexCase{"#ABCdef", 0xffabcdefu}, HexCase{"#12345678", 0xff123456u},
                    HexCase{"#fff", 0xff000000u}, HexCase{"", 0xff000000u},
                    HexCase{"#", 0xff000000u}, HexCase{"#zz0000", 0xff000000u},
                    HexCase{"#1z3456", 0xff003456u}, HexCase{"#+f8080", 0xff008080u},
                    HexCase{" 1ffff0", 0xff00ffffu}),
    [](const auto& info) {
      std::string name = "Case" + std::to_string(info.index) + "_";
      for (const char* c = info.param.Text; *c; ++c) name += std::isalnum(uchar(*c)) ? *c : '_';
      return name;
    });

}  // namespace

TEST_F(DeckTest, LargeJpegsAreDecodedSmallerWhenTheCardNeedsFewerPixels) {
  // A smooth 1500 x 2100 photograph: a 300 DPI default card needs only half of it.
  QImage photo(1500, 2100, QImage::Format_RGB32);
  for (int y = 0; y < photo.height(); ++y)
    for (int x = 0; x < photo.width(); ++x)
      photo.setPixel(x, y, qRgb(x * 255 / 1500, y * 255 / 2100, 128));
  const QString path = PathOf("photo.jpg");
  ASSERT_TRUE(photo.save(path, "jpeg", 95));

  const QImage reduced = BuildHiResCardBitmap(FProject, path, false, 0, 1, 300, true);
  EXPECT_EQ(ImageCacheBytes(), 750 * 1050 * 4);  // the half-size decode, not 1500 x 2100

  // A crop of the middle half needs every pixel: the full picture is read then.
  FProject.CropBoxesFront.SetBox(path, MakeCropBox(0.25, 0.25, 0.75, 0.75));
  BuildHiResCardBitmap(FProject, path, false, 0, 1, 300, true);
  EXPECT_EQ(ImageCacheBytes(), 750 * 1050 * 4 + 1500 * 2100 * 4);

  // Holding the full working bitmap changes nothing: the card is rendered from the same
  // reduced decode, pixel for pixel, so an export's bytes do not depend on the cache.
  FProject.CropBoxesFront.Clear();
  ASSERT_FALSE(GetWorkingBitmap(path).isNull());
  EXPECT_EQ(BuildHiResCardBitmap(FProject, path, false, 0, 1, 300, true), reduced);
  ClearImageCache();
  ASSERT_FALSE(GetWorkingBitmap(path).isNull());
  EXPECT_EQ(BuildHiResCardBitmap(FProject, path, false, 0, 1, 300, true), reduced);
}
