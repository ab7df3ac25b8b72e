// What decoding refuses or names before it costs too much: the memory limit shared by
// every thread, images too large for it, files cut short, PNG orientation tags.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <thread>

#include "imagedecode.h"
#include "imagehealth.h"
#include "imagingfixtures.h"
#include "testfiles.h"
#include "testimages.h"

namespace {
struct DecodeLimitGuard {
  explicit DecodeLimitGuard(std::int64_t bytes) { SetImageDecodeLimit(bytes); }
  ~DecodeLimitGuard() { SetImageDecodeLimit(0); }
};
}  // namespace

// Two large images decoded on two threads under a limit that holds one of them at a
// time: both decode, one after the other, and the memory they hold together never
// passes the limit. An image the limit cannot hold alone is refused by its size.
TEST(DecodeLimit, IsSharedByEveryThread) {
  QImage big(3000, 3000, QImage::Format_RGB32);  // decodes with 72 MB set aside
  big.fill(Qt::darkGreen);
  SaveImage(big, "big1.png", "png");
  SaveImage(big, "big2.png", "png");
  const DecodeLimitGuard limit(100 << 20);
  ResetImageDecodeReservedPeak();
  TDecodedImage first, second;
  std::thread a([&] { first = DecodeWorkingBitmap("big1.png", 4000); });
  std::thread b([&] { second = DecodeWorkingBitmap("big2.png", 4000); });
  a.join(), b.join();
  EXPECT_FALSE(first.Bitmap.isNull());
  EXPECT_FALSE(second.Bitmap.isNull());
  EXPECT_GE(ImageDecodeReservedPeak(), std::int64_t(3000) * 3000 * 8);
  EXPECT_LE(ImageDecodeReservedPeak(), std::int64_t(100) << 20);

  SetImageDecodeLimit(50 << 20);
  EXPECT_TRUE(DecodeWorkingBitmap("big1.png", 4000).Bitmap.isNull());
  const QString path = QDir::current().absoluteFilePath("big1.png");
  EXPECT_EQ(UnreadableImageMessage(path),
            QStringLiteral("Image trop grande : %1 (3000 x 3000 pixels)").arg(path));
  EXPECT_EQ(CheckImageFile(path).Health, TImageHealth::TooLarge);
}

// Each kind of file, told from its structure: whole files of every format, files cut
// short, a BMP whose pixels lie past its end, files that are no image, a FIFO.
TEST(ImageHealth, TellsEachFileWithoutDecodingIt) {
  // Detailed enough that most of a JPEG file is its scan, which a cut then shortens.
  QImage picture(256, 192, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x, y, (x * y) & 255));
  SaveImage(picture, "whole.jpg", "jpeg", 90);
  SaveImage(picture, "whole.png", "png");
  SaveImage(picture, "whole.bmp", "bmp");
  SaveImage(picture, "whole.tiff", "tiff");
  {
    QImageWriter progressive("progressive.jpg", "jpeg");
    progressive.setProgressiveScanWrite(true);
    ASSERT_TRUE(progressive.write(picture));
  }
  const QByteArray jpeg = ReadBytes("whole.jpg"), png = ReadBytes("whole.png");
  WriteBytes("cut.jpg", jpeg.left(jpeg.size() * 2 / 3));
  const QByteArray scans = ReadBytes("progressive.jpg");
  WriteBytes("cutscans.jpg", scans.left(scans.size() * 2 / 3));
  WriteBytes("cut.png", png.left(png.size() - 20));
  QByteArray bmp = ReadBytes("whole.bmp");
  bmp.truncate(bmp.size() - 256 * 4 * 10);  // ten rows short
  WriteBytes("short.bmp", bmp);
  WriteBytes("text.png", "not an image");
  ASSERT_EQ(mkfifo("pipe.jpg", 0600), 0);
  struct Case {
    const char* file;
    TImageHealth health;
  } cases[] = {
      {"whole.jpg", TImageHealth::Readable},  {"whole.png", TImageHealth::Readable},
      {"whole.bmp", TImageHealth::Readable},  {"whole.tiff", TImageHealth::Readable},
      {"cut.jpg", TImageHealth::Damaged},     {"short.bmp", TImageHealth::Damaged},
      {"progressive.jpg", TImageHealth::Readable}, {"cutscans.jpg", TImageHealth::Damaged},
      {"cut.png", TImageHealth::Unreadable},  {"text.png", TImageHealth::Unreadable},
      {"missing.png", TImageHealth::Missing}, {"pipe.jpg", TImageHealth::Missing},
  };
  for (const Case& c : cases) {
    const TImageCheck check = CheckImageFile(c.file);
    EXPECT_EQ(int(check.Health), int(c.health)) << c.file;
    if (c.health == TImageHealth::Readable || c.health == TImageHealth::Damaged) {
      EXPECT_EQ(check.Size, QSize(256, 192)) << c.file;
    }
  }
  EXPECT_EQ(ImageProblemMessage("cut.jpg", CheckImageFile("cut.jpg")),
            QStringLiteral("Image endommagée (tronquée) : cut.jpg"));
  EXPECT_EQ(ImageProblemMessage("text.png", CheckImageFile("text.png")),
            QStringLiteral("Image introuvable ou illisible : text.png"));
}

// A PNG's orientation tag turns it as a JPEG's does: its size and its pixels.
TEST(PngOrientation, TurnsThePictureUpright) {
  const QImage picture = Quadrants(40, 20);
  for (const int orientation : {1, 3, 6, 8}) {
    WriteBytes("turned.png", PngWithOrientation(picture, orientation));
    WriteBytes("turned.jpg", JpegWithOrientation(picture, orientation));
    const QImage png = DecodeWorkingBitmap("turned.png", 4000).Bitmap;
    const QImage jpeg = DecodeWorkingBitmap("turned.jpg", 4000).Bitmap;
    EXPECT_EQ(ReadUprightImageSize("turned.png"), ReadUprightImageSize("turned.jpg"))
        << orientation;
    ASSERT_EQ(png.size(), jpeg.size()) << orientation;
    // The quadrants' centres land in the same places.
    for (const QPoint at : {QPoint(png.width() / 4, png.height() / 4),
                            QPoint(png.width() * 3 / 4, png.height() * 3 / 4),
                            QPoint(png.width() / 4, png.height() * 3 / 4)})
      EXPECT_LE(ColourDistance(png.pixel(at), jpeg.pixel(at)), 12) << orientation;
  }
}
