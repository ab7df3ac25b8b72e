// The fine resampling filter: exact averages when shrinking, interpolation when
// growing, and no colour bleeding from transparent pixels.
#include <gtest/gtest.h>

#include "resample.h"
#include "testimages.h"

namespace {

QImage FromRows(std::initializer_list<std::initializer_list<QRgb>> rows) {
  const int h = int(rows.size()), w = int(rows.begin()->size());
  QImage img(w, h, QImage::Format_ARGB32);
  int y = 0;
  for (const auto& row : rows) {
    int x = 0;
    for (QRgb v : row) img.setPixel(x++, y, v);
    ++y;
  }
  return img;
}

TEST(SmoothResample, HalvingAveragesEachBlock) {
  const QImage src = FromRows({{qRgb(0, 0, 0), qRgb(100, 0, 0), qRgb(10, 20, 30), qRgb(10, 20, 30)},
                               {qRgb(200, 0, 0), qRgb(100, 4, 0), qRgb(10, 20, 30), qRgb(10, 20, 30)}});
  const QImage out = SmoothResample(src, {2, 1}, true);
  ASSERT_EQ(out.size(), QSize(2, 1));
  EXPECT_EQ(out.format(), QImage::Format_ARGB32);
  EXPECT_EQ(out.pixel(0, 0), qRgb(100, 1, 0));
  EXPECT_EQ(out.pixel(1, 0), qRgb(10, 20, 30));
}

TEST(SmoothResample, NonIntegerShrinkWeighsByCoveredArea) {
  // Three pixels into two: the middle one is split half and half.
  const QImage src = FromRows({{qRgb(0, 0, 0), qRgb(90, 90, 90), qRgb(180, 180, 180)}});
  const QImage out = SmoothResample(src, {2, 1}, true);
  EXPECT_EQ(out.pixel(0, 0), qRgb(30, 30, 30));  // (0 + 0.5 * 90) / 1.5
  EXPECT_EQ(out.pixel(1, 0), qRgb(150, 150, 150));
}

TEST(SmoothResample, GrowingInterpolatesBetweenPixelCentres) {
  const QImage src = FromRows({{qRgb(0, 0, 0), qRgb(200, 200, 200)}});
  const QImage out = SmoothResample(src, {4, 3}, true);
  ASSERT_EQ(out.size(), QSize(4, 3));
  // Output centres at source x = -0.25, 0.25, 0.75, 1.25: held, 1/4, 3/4, held.
  const int expected[] = {0, 50, 150, 200};
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 3; ++y) EXPECT_EQ(qRed(out.pixel(x, y)), expected[x]) << x << "," << y;
}

TEST(SmoothResample, FlatColoursStayExactAtAnyScale) {
  QImage src(37, 53, QImage::Format_ARGB32);
  src.fill(qRgba(17, 201, 99, 255));
  for (QSize size : {QSize(1, 1), QSize(5, 7), QSize(36, 200), QSize(750, 1050)}) {
    const QImage out = SmoothResample(src, size, true);
    ASSERT_EQ(out.size(), size);
    for (QPoint p : {QPoint(0, 0), QPoint(size.width() - 1, size.height() - 1), QPoint(size.width() / 2, 0)})
      EXPECT_EQ(out.pixel(p), qRgba(17, 201, 99, 255)) << size.width() << "x" << size.height();
  }
}

TEST(SmoothResample, TransparentPixelsLendNoColour) {
  // Transparent red next to opaque blue: the average is blue at half alpha.
  const QImage src = FromRows({{qRgba(255, 0, 0, 0), qRgba(0, 0, 255, 255)}});
  const QImage out = SmoothResample(src, {1, 1}, false);
  EXPECT_LE(ColourDistance(out.pixel(0, 0), qRgba(0, 0, 255, 128)), 1) << std::hex << out.pixel(0, 0);
}

TEST(SmoothResample, ReadsARectangleViewOfALargerImage) {
  QImage big(10, 10, QImage::Format_ARGB32);
  big.fill(qRgb(255, 0, 0));
  for (int y = 4; y < 6; ++y)
    for (int x = 3; x < 5; ++x) big.setPixel(x, y, qRgb(0, 255, 0));
  const QImage view(big.constScanLine(4) + 3 * 4, 2, 2, big.bytesPerLine(), big.format());
  const QImage out = SmoothResample(view, {8, 8}, true);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(out.pixel(x, y), qRgb(0, 255, 0));
}

// A window onto the picture carries on the pixels of the picture resampled whole, at any
// scale, and past the picture's edges it shows them mirrored.
TEST(SmoothResampleWindow, CarriesOnTheWholePictureAndMirrorsPastItsEdges) {
  QImage src(60, 40, QImage::Format_ARGB32);
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x) src.setPixel(x, y, qRgb(x * 4, y * 6, (x * y) % 256));
  for (QSize size : {QSize(60, 40), QSize(24, 16), QSize(150, 100)}) {
    const QSizeF step(60.0 / size.width(), 40.0 / size.height());
    const bool shrinkX = size.width() < 60, shrinkY = size.height() < 40;
    const QImage whole = SmoothResample(src, size, true);
    // The middle third of the whole, as a window of its own.
    const QRect part(size.width() / 3, size.height() / 3, size.width() / 3, size.height() / 3);
    QImage window(part.size(), QImage::Format_ARGB32);
    SmoothResampleWindowInto(src, QPointF(part.left() * step.width(), part.top() * step.height()),
                             step, window, true, shrinkX, shrinkY);
    for (int y = 0; y < part.height(); ++y)
      for (int x = 0; x < part.width(); ++x)
        ASSERT_LE(ColourDistance(window.pixel(x, y), whole.pixel(part.left() + x, part.top() + y)), 1)
            << size.width() << ": " << x << "," << y;
  }
  // Three columns left of the picture at its own scale: columns 2, 1, 0 mirrored, written
  // into a view of a larger image without touching the rest of it.
  QImage canvas(5, 2, QImage::Format_ARGB32);
  canvas.fill(qRgb(9, 9, 9));
  QImage into(canvas.scanLine(0) + 4, 3, 2, canvas.bytesPerLine(), canvas.format());
  SmoothResampleWindowInto(src, QPointF(-3, 0), QSizeF(1, 1), into, true, false, false);
  for (int y = 0; y < 2; ++y) {
    EXPECT_EQ(canvas.pixel(0, y), qRgb(9, 9, 9));
    for (int x = 0; x < 3; ++x) EXPECT_EQ(canvas.pixel(1 + x, y), src.pixel(2 - x, y)) << x;
    EXPECT_EQ(canvas.pixel(4, y), qRgb(9, 9, 9));
  }
}

}  // namespace
