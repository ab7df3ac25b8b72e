// Filling the card: the crop cut, centred, to the card's proportions before it is
// scaled, so nothing is distorted; and the images a stretching deck distorts, as the
// export summary lists them.
#include <gtest/gtest.h>
#include <QPainter>

#include "deckfixture.h"
#include "exportchecks.h"
#include "imagefit.h"
#include "pdfexport.h"

namespace {
const QRgb BLACK = qRgb(0, 0, 0);

// A white image with a black disc in its middle.
QImage Disc(int w, int h, int radius) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawEllipse(QPointF(w / 2.0, h / 2.0), radius, radius);
  return img;
}

// How many dark pixels the row and the column through the card's middle hold.
QSize DarkSpan(const QImage& card) {
  int across = 0, down = 0;
  for (int x = 0; x < card.width(); ++x) across += qGray(card.pixel(x, card.height() / 2)) < 128;
  for (int y = 0; y < card.height(); ++y) down += qGray(card.pixel(card.width() / 2, y)) < 128;
  return {across, down};
}
}  // namespace

TEST(FillCropBox, CutsTheCropCentredToTheCardsProportions) {
  const struct {
    const char* what;
    TCropBox box;
    QSize image;
    double aspect;
    double left, top, right, bottom;
  } cases[] = {
      {"wide image, tall card", {}, {200, 100}, 0.5, 0.375, 0, 0.625, 1},
      {"tall image, wide card", {}, {100, 400}, 2, 0, 0.4375, 1, 0.5625},
      {"same proportions", {}, {300, 600}, 0.5, 0, 0, 1, 1},
      {"inside a crop box", MakeCropBox(0.5, 0, 1, 0.5), {200, 200}, 0.5, 0.625, 0, 0.875, 0.5},
  };
  for (const auto& c : cases) {
    const TCropBox fitted = FillCropBox(c.box, c.image, c.aspect);
    EXPECT_TRUE(fitted.Defined) << c.what;
    EXPECT_NEAR(fitted.Left, c.left, 1e-9) << c.what;
    EXPECT_NEAR(fitted.Top, c.top, 1e-9) << c.what;
    EXPECT_NEAR(fitted.Right, c.right, 1e-9) << c.what;
    EXPECT_NEAR(fitted.Bottom, c.bottom, 1e-9) << c.what;
  }
  // Nothing to go by: the box is kept.
  EXPECT_FALSE(FillCropBox({}, QSize(), 0.5).Defined);
  EXPECT_FALSE(FillCropBox({}, QSize(10, 10), 0).Defined);
}

// A 1500 x 2100 picture on a 70 x 120 mm card: a disc stays round with "fill", and is
// squeezed into an upright ellipse with the default "stretch".
TEST_F(DeckTest, FillKeepsACircleRoundWhereStretchSqueezesIt) {
  const QString src = Source("disc.png", Disc(1500, 2100, 400));
  FProject.CardWidth = 70;
  FProject.CardHeight = 120;
  FProject.CornerRadius = 0;

  const QSize stretched = DarkSpan(BuildHiResCardBitmap(FProject, src, false, 0, 1, 100, true));
  EXPECT_GT(double(stretched.height()) / stretched.width(), 1.15);

  FProject.ImageFit = TImageFit::Fill;
  const QImage card = BuildHiResCardBitmap(FProject, src, false, 0, 1, 100, true);
  EXPECT_EQ(card.size(), CardPixelSize(FProject, 100));
  const QSize filled = DarkSpan(card);
  EXPECT_NEAR(filled.width(), filled.height(), 2);
  // Cut from the sides, not shrunk: the disc is as tall as the stretched one.
  EXPECT_NEAR(filled.height(), stretched.height(), 2);
  EXPECT_EQ(card.pixel(card.width() / 2, card.height() / 2), BLACK);
}

TEST_F(DeckTest, DistortedImagesAreListedOnlyWhenTheDeckStretches) {
  FProject.CardWidth = 70;
  FProject.CardHeight = 120;  // 7:12
  const QString fits = Source("fits.png", Disc(70, 120, 10));
  const QString within = Source("within.png", Disc(71, 120, 10));  // 1.4 % off
  const QString wide = Source("wide.png", Disc(150, 210, 10));
  const QString back = Source("back.png", Disc(100, 100, 10));
  const QString custom = Source("custom.png", Disc(200, 100, 10));
  FProject.FrontImages = {fits, wide, within, wide};
  FProject.BackImagePath = back;
  FProject.BackImagesPerCard.SetValue(fits, custom);
  EXPECT_EQ(GetDistortedImages(FProject), (QStringList{"wide.png", "back.png", "custom.png"}));

  // A crop box with the card's proportions takes the image off the list.
  FProject.CropBoxesFront.SetBox(wide, MakeCropBox(0, 0, 0.7 * 210 / 150 / 1.2, 1));
  EXPECT_EQ(GetDistortedImages(FProject), (QStringList{"back.png", "custom.png"}));

  const QString summary = PdfExportSummaryText(FProject, {});
  EXPECT_TRUE(summary.contains(
      "\r\n\r\nImages déformées (proportions différentes de la carte) :\r\n• back.png\r\n"
      "• custom.png"))
      << summary.toStdString();

  FProject.ImageFit = TImageFit::Fill;
  EXPECT_TRUE(GetDistortedImages(FProject).isEmpty());
  EXPECT_FALSE(PdfExportSummaryText(FProject, {}).contains("déformées"));
}

TEST(DistortedImagesText, ShowsEightNamesThenCountsTheRest) {
  EXPECT_EQ(DistortedImagesText({}), "");
  QStringList names;
  for (int i = 1; i <= 10; ++i) names << QStringLiteral("c%1.png").arg(i);
  const QString text = DistortedImagesText(names);
  EXPECT_TRUE(text.startsWith("Images déformées (proportions différentes de la carte) :\r\n• c1.png\r\n"));
  EXPECT_TRUE(text.endsWith("• c8.png\r\n... et 2 de plus."));
  EXPECT_FALSE(text.contains("c9.png"));
}
