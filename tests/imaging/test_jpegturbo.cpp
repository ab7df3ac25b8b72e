// The direct libjpeg-turbo path must give exactly what Qt's JPEG plugin gives: the
// same pixels when decoding, the same bytes when encoding, and the same idea of which
// pictures need turning.
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "gtest/gtest.h"
#include "imagedecode.h"
#include "imagingfixtures.h"
#include "jpegturbo.h"
#include "testimages.h"

namespace {

// Colour fields with edges and grain, so every DCT coefficient matters.
QImage Busy(int w, int h, QImage::Format format = QImage::Format_RGB32) {
  // The fixed seed 7 gives the same picture on every run. Red and green are gradients plus grain,
  // wrapped at 256; at x = 320 of 640 with grain 10, red is 320 * 255 / 640 + 10 = 137. Blue is a
  // checkerboard of 9 × 13 blocks at 0 or 200, plus half the grain.
  QImage image(w, h, format);
  QRandomGenerator random(7);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int grain = int(random.bounded(40));
      image.setPixel(x, y, qRgb((x * 255 / w + grain) % 256, (y * 255 / h + grain) % 256,
                                ((x / 9 + y / 13) % 2) * 200 + grain / 2));
    }
  return image;
}

// Encodes through Qt's writer into memory. A failed write records a non-fatal failure but still
// returns whatever bytes were written.
QByteArray WithQt(const QImage& image, int quality, bool progressive = false) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(quality);
  writer.setProgressiveScanWrite(progressive);
  EXPECT_TRUE(writer.write(image));
  return bytes;
}

// Converts to ARGB32 because the direct decoder returns that format, so the images can be compared
// pixel for pixel.
QImage ReadWithQt(QByteArray bytes, QSize scaled) {
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "jpeg");
  reader.setScaledSize(scaled);
  return reader.read().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

TEST(JpegTurbo, DecodesTheSamePixelsAsQtsReaderAtEveryScale) {
  // Sides that every scale divides, so Qt's reader scales in the decoder too.
  const QImage picture = Busy(640, 480);
  const struct {
    const char* Name;
    QByteArray Jpeg;
  } files[] = {
      {"4:2:0", WithQt(picture, 90)},
      {"progressive", WithQt(picture, 75, true)},
      {"greyscale", WithQt(picture.convertToFormat(QImage::Format_Grayscale8), 90)},
      {"4:4:4", JpegWithSampling(picture, 1, 1)},
      {"4:2:2", JpegWithSampling(picture, 2, 1)},
  };
  // Five encodings, each at four DCT scales. Because 640 and 480 divide by 8, every scaled size is
  // exact.
  for (const auto& file : files) {
    for (const int denominator : {1, 2, 4, 8}) {
      SCOPED_TRACE(testing::Message() << file.Name << ", 1/" << denominator);
      const QImage ours = DecodeJpegScaled(file.Jpeg, denominator);
      ASSERT_EQ(ours.size(), QSize(640 / denominator, 480 / denominator));
      ASSERT_EQ(ours.format(), QImage::Format_ARGB32);
      EXPECT_TRUE(ours == ReadWithQt(file.Jpeg, ours.size()));
    }
  }
}

TEST(JpegTurbo, ScaledSidesRoundUpAsTheDecoderGivesThem) {
  const QByteArray jpeg = WithQt(Busy(101, 75), 90);
  EXPECT_EQ(JpegStoredSize(jpeg), QSize(101, 75));
  EXPECT_EQ(DecodeJpegScaled(jpeg, 2).size(), QSize(51, 38));
  EXPECT_EQ(DecodeJpegScaled(jpeg, 8).size(), QSize(13, 10));
  EXPECT_TRUE(DecodeJpegScaled(jpeg, 3).isNull());  // not a DCT scale
}

TEST(JpegTurbo, EncodesTheSameBytesAsQtsWriter) {
  QImage opaqueArgb = Busy(750, 1050, QImage::Format_ARGB32);
  QImage printRes = Busy(83, 61);
  printRes.setDotsPerMeterX(11811);  // 300 DPI
  printRes.setDotsPerMeterY(11811);
  QImage perCm = Busy(40, 30);  // Qt states this one in dots per centimetre
  perCm.setDotsPerMeterX(5000);
  perCm.setDotsPerMeterY(4000);
  // Four images at two qualities each. Byte equality means the header fields set on printRes and
  // perCm must also be written as Qt writes them.
  for (const QImage& image : {Busy(750, 1050), opaqueArgb, printRes, perCm}) {
    for (const int quality : {75, 95}) {
      SCOPED_TRACE(testing::Message() << image.size().width() << " px, format " << image.format()
                                      << ", quality " << quality);
      const QByteArray ours = EncodeJpeg(image, quality);
      ASSERT_FALSE(ours.isEmpty());
      EXPECT_TRUE(ours == WithQt(image, quality));
    }
  }
  QString error;
  // A Grayscale8 image is refused with an empty result, and the error string is filled.
  EXPECT_TRUE(EncodeJpeg(QImage(8, 8, QImage::Format_Grayscale8), 75, &error).isEmpty());
  EXPECT_FALSE(error.isEmpty());
}

TEST(JpegTurbo, TellsWhichPicturesNeedTurning) {
  const QImage picture = Quadrants(64, 48);
  for (int orientation = 1; orientation <= 8; ++orientation)
    EXPECT_EQ(JpegOrientation(JpegWithOrientation(picture, orientation)), orientation)
        << orientation;
  EXPECT_EQ(JpegOrientation(WithQt(picture, 90)), 1);  // no EXIF at all

  // An EXIF block that cannot be read with certainty may hide a turn.
  QByteArray cut = JpegWithOrientation(picture, 6);
  const qsizetype exif = cut.indexOf("Exif");
  ASSERT_GT(exif, 0);
  // The byte six past "Exif" is the first of the TIFF byte-order mark, after the two padding bytes
  // of the EXIF header.
  cut[exif + 6] = 'X';  // neither "II" nor "MM"
  EXPECT_EQ(JpegOrientation(cut), 0);
  // Cut two bytes past "Exif", the file ends on the padding, before the byte-order mark.
  EXPECT_EQ(JpegOrientation(cut.left(exif + 8)), 0);  // the file ends inside the block
  EXPECT_EQ(JpegOrientation(QByteArray("\x89PNG\r\n\x1a\n", 8)), 0);
  // Qt reads the orientation only from an EXIF block that comes before any other APP1.
  const QByteArray tagged = JpegWithOrientation(picture, 6);
  const QByteArray xmp("\xFF\xE1\x00\x0Bhttp://ns", 13);
  EXPECT_EQ(JpegOrientation(tagged.left(2) + xmp + tagged.mid(2)), 0);
}

// For every orientation, the upright size is checked against Qt's auto-transforming reader. Then,
// at each scale, the pixels are compared, with Qt's scaled size given in the file's stored 320 ×
// 240 terms before turning.
TEST(JpegTurbo, TurnedPhotosComeOutAsQtsReaderTurnsThem) {
  QTemporaryDir dir;
  const QImage picture = Busy(320, 240);
  for (int orientation = 1; orientation <= 8; ++orientation) {
    const QString path = dir.filePath(QStringLiteral("turned%1.jpg").arg(orientation));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(JpegWithOrientation(picture, orientation));
    file.close();
    QImageReader qt(path);
    qt.setAutoTransform(true);
    const QSize upright = qt.read().size();
    EXPECT_EQ(ReadUprightImageSize(path), upright) << orientation;
    for (const int denominator : {1, 2}) {
      SCOPED_TRACE(testing::Message() << "orientation " << orientation << ", 1/" << denominator);
      QImageReader reader(path);
      reader.setAutoTransform(true);
      reader.setScaledSize(QSize(320 / denominator, 240 / denominator));  // stored terms
      const QImage expected = reader.read().convertToFormat(QImage::Format_ARGB32);
      const TDecodedImage ours = DecodeReducedJpeg(path, denominator);
      ASSERT_EQ(ours.Bitmap.size(), expected.size());
      EXPECT_TRUE(ours.Bitmap == expected);
    }
  }
}

// A CMYK file, a file cut in half, and text each give a null image. Three bytes holding only the
// start marker and the next marker's first byte give no valid stored size.
TEST(JpegTurbo, LeavesCmykAndBrokenFilesToQt) {
  EXPECT_TRUE(DecodeJpegScaled(CmykJpeg(32, 32, 0, 255, 255, 0), 1).isNull());
  const QByteArray jpeg = WithQt(Busy(64, 64), 90);
  EXPECT_TRUE(DecodeJpegScaled(jpeg.left(jpeg.size() / 2), 1).isNull());
  EXPECT_TRUE(DecodeJpegScaled(QByteArray("not a picture"), 1).isNull());
  EXPECT_FALSE(JpegStoredSize(QByteArray("\xFF\xD8\xFF", 3)).isValid());
}
