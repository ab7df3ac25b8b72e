// The demo deck scripts/run exports without a display: drawn by make_demo_deck, exported
// by quillory-cli, and read back as a newcomer sees the PDF.
#include <gtest/gtest.h>

#include <QImage>
#include <QPointF>
#include <QProcess>

#include "DeckDataModel.h"
#include "clirun.h"
#include "pdftools.h"
#include "testfiles.h"

namespace {
int Distance(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
         std::abs(qBlue(a) - qBlue(b));
}

// How far apart two pictures look: the mean colour distance of their small thumbnails.
int Unlikeness(const QString& a, const QString& b) {
  const auto thumb = [](const QString& path) {
    return QImage(path)
        .scaled(30, 42, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
  };
  const QImage x = thumb(a), y = thumb(b);
  long long sum = 0;
  for (int row = 0; row < x.height(); ++row)
    for (int col = 0; col < x.width(); ++col) sum += Distance(x.pixel(col, row), y.pixel(col, row));
  return int(sum / (x.width() * x.height()));
}

QImage Page(const QString& pdf, int page) {
  return RenderPdfPage(pdf, page, 30).convertToFormat(QImage::Format_RGB32);
}

// Where the pixels of about this colour lie on the page, and how many there are.
struct TSpot {
  QPointF Centre;
  int Count = 0;
};
TSpot Find(const QImage& page, QRgb colour) {
  TSpot spot;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (Distance(page.pixel(x, y), colour) < 40) {
        spot.Centre += QPointF(x, y);
        ++spot.Count;
      }
  if (spot.Count) spot.Centre /= spot.Count;
  return spot;
}
}  // namespace

TEST(DemoDeck, DistinctNumberedFacesAndOneCardWithItsOwnBackMirroredBehindIt) {
  QProcess maker;
  maker.start(QStringLiteral(QUILLORY_DEMO_MAKER), {"demo"});
  ASSERT_TRUE(maker.waitForFinished(60000));
  ASSERT_EQ(maker.exitCode(), 0) << maker.readAllStandardError().toStdString();

  TDeckProject deck;
  deck.LoadFromFile("demo/deck.json");
  ASSERT_EQ(deck.FrontImages.size(), 9);
  EXPECT_TRUE(deck.ShowCardNumbers);
  ASSERT_EQ(deck.BackImagesPerCard.Count(), 1);
  const QString custom = deck.CustomBackPathForCard(deck.FrontImages[0]);
  ASSERT_FALSE(custom.isEmpty()) << "the first card has no back of its own";

  // Every face, the shared back and the custom back look unlike one another.
  const QStringList pictures = deck.FrontImages + QStringList{deck.BackImagePath, custom};
  for (int i = 0; i < pictures.size(); ++i)
    for (int j = i + 1; j < pictures.size(); ++j)
      EXPECT_GT(Unlikeness(pictures[i], pictures[j]), 40) << "images " << i << " and " << j;

  const CliRun pdf = RunCli({"pdf", "demo/deck.json", "demo/deck.pdf"});
  ASSERT_EQ(pdf.exitCode, 0) << pdf.err.toStdString();
  // Six cards a sheet: fronts, backs, fronts, backs.
  const QImage fronts1 = Page("demo/deck.pdf", 1), backs1 = Page("demo/deck.pdf", 2),
               fronts2 = Page("demo/deck.pdf", 3);
  ASSERT_FALSE(fronts1.isNull() || backs1.isNull() || fronts2.isNull());

  // Each face's frame colour shows on its sheet's fronts page.
  for (int i = 0; i < 9; ++i) {
    const QRgb frame = QImage(deck.FrontImages[i]).pixel(10, 10);
    EXPECT_GT(Find(i < 6 ? fronts1 : fronts2, frame).Count, 50) << "card " << i + 1;
  }
  // The first card's own back lies behind it: same row, mirrored column.
  const QRgb gold = QImage(custom).pixel(60, 60);
  const TSpot face = Find(fronts1, QImage(deck.FrontImages[0]).pixel(10, 10));
  const TSpot back = Find(backs1, gold);
  ASSERT_GT(back.Count, 50) << "the custom back is not on the backs page";
  EXPECT_NEAR(back.Centre.x(), backs1.width() - face.Centre.x(), backs1.width() / 10.0);
  EXPECT_NEAR(back.Centre.y(), face.Centre.y(), backs1.height() / 10.0);
  EXPECT_EQ(Find(backs1, QImage(deck.FrontImages[0]).pixel(10, 10)).Count, 0)
      << "a face shows on the backs page";
}
