// Colour applied to known pixels: a grey ramp through each adjustment, and .cube tables
// (identity, inverting, 1D and 3D, with a domain).
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <functional>

#include "colortransform.h"

namespace {
// 0, 15, 30 … 255 across one row, as grey, opaque.
QImage GreyRamp() {
  QImage ramp(18, 1, QImage::Format_ARGB32);
  for (int x = 0; x < 18; ++x) ramp.setPixel(x, 0, qRgb(x * 15, x * 15, x * 15));
  return ramp;
}

QImage Through(const TColorAdjust& adjust, const TColorLut* lut, QImage image = GreyRamp()) {
  TColorTransform(adjust, lut).Apply(image);
  return image;
}

TColorLut Lut3D(int n, const std::function<std::array<float, 3>(float, float, float)>& f) {
  TColorLut lut;
  lut.Is3D = true;
  lut.Size = n;
  for (int b = 0; b < n; ++b)
    for (int g = 0; g < n; ++g)
      for (int r = 0; r < n; ++r) {
        const auto v = f(r / float(n - 1), g / float(n - 1), b / float(n - 1));
        lut.Values.insert(lut.Values.end(), v.begin(), v.end());
      }
  return lut;
}

// Every colour of a coarse grid of the RGB cube, one pixel each, with some alpha.
QImage ColourGrid() {
  QImage image(17 * 17, 17, QImage::Format_ARGB32);
  for (int b = 0; b < 17; ++b)
    for (int g = 0; g < 17; ++g)
      for (int r = 0; r < 17; ++r)
        image.setPixel(g * 17 + r, b,
                       qRgba(std::min(r * 16, 255), std::min(g * 16, 255), std::min(b * 16, 255),
                             (r * 37) % 256));
  return image;
}
}  // namespace

TEST(ColorTransform, EachAdjustmentMovesAGreyRampAsExpected) {
  const QImage ramp = GreyRamp();
  const QImage brighter = Through({20, 0, 0, 1}, nullptr);
  const QImage contrast = Through({0, 50, 0, 1}, nullptr);
  const QImage gamma2 = Through({0, 0, 0, 2}, nullptr);
  for (int x = 0; x < 18; ++x) {
    const int in = qRed(ramp.pixel(x, 0));
    // +20 lifts every step by 20 % of the range (51 levels), up to white.
    EXPECT_EQ(qRed(brighter.pixel(x, 0)), std::min(255, in + 51)) << in;
    // Contrast spreads the steps away from mid-grey.
    const int spread = qRed(contrast.pixel(x, 0));
    if (in > 0 && in < 120) {
      EXPECT_LT(spread, in) << in;
    } else if (in > 135 && in < 255) {
      EXPECT_GT(spread, in) << in;
    }
    // Gamma 2 is the square of the level.
    EXPECT_NEAR(qGreen(gamma2.pixel(x, 0)), 255 * std::pow(in / 255.0, 2), 1) << in;
    EXPECT_EQ(qAlpha(gamma2.pixel(x, 0)), 255);
  }
  QImage mid(1, 1, QImage::Format_ARGB32);
  mid.setPixel(0, 0, qRgb(128, 128, 128));
  EXPECT_NEAR(qRed(Through({0, 0, 0, 2}, nullptr, mid).pixel(0, 0)), 64, 1);

  // Saturation -100 leaves grey: every channel equal, alpha kept.
  const QImage grid = ColourGrid();
  const QImage grey = Through({0, 0, -100, 1}, nullptr, grid);
  for (int y = 0; y < grid.height(); ++y)
    for (int x = 0; x < grid.width(); ++x) {
      const QRgb p = grey.pixel(x, y), in = grid.pixel(x, y);
      ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << x << "," << y;
      ASSERT_EQ(qAlpha(p), qAlpha(in));
    }
  // More saturation moves each channel away from the grey of the same luma.
  QImage blue(1, 1, QImage::Format_ARGB32);
  blue.setPixel(0, 0, qRgb(100, 150, 200));
  const QRgb vivid = Through({0, 0, 50, 1}, nullptr, blue).pixel(0, 0);
  EXPECT_LT(qRed(vivid), 100);
  EXPECT_GT(qBlue(vivid), 200);
  // Neutral values change nothing.
  EXPECT_EQ(Through({}, nullptr, grid), grid);
}

TEST(ColorTransform, CubeTablesIdentityInvertingOneAndThreeDimensional) {
  const QImage grid = ColourGrid();
  const TColorLut identity = Lut3D(33, [](float r, float g, float b) { return std::array{r, g, b}; });
  const TColorLut inverting =
      Lut3D(17, [](float r, float g, float b) { return std::array{1 - r, 1 - g, 1 - b}; });
  TColorLut inverting1D;
  inverting1D.Size = 2;
  inverting1D.Values = {1, 1, 1, 0, 0, 0};
  // A 3D table over twice the levels: input 255 falls half-way along each axis.
  TColorLut wide = Lut3D(3, [](float r, float g, float b) { return std::array{r, g, b}; });
  for (float& v : wide.DomainMax) v = 2;

  const QImage same = Through({}, &identity, grid);
  const QImage inverted = Through({}, &inverting, grid);
  const QImage inverted1D = Through({}, &inverting1D, grid);
  const QImage halved = Through({}, &wide, grid);
  for (int y = 0; y < grid.height(); ++y)
    for (int x = 0; x < grid.width(); ++x) {
      const QRgb in = grid.pixel(x, y);
      for (const int shift : {16, 8, 0}) {
        const auto channel = [shift](QRgb p) { return int(p >> shift) & 0xff; };
        ASSERT_NEAR(channel(same.pixel(x, y)), channel(in), 1) << x << "," << y;
        ASSERT_NEAR(channel(inverted.pixel(x, y)), 255 - channel(in), 1) << x << "," << y;
        ASSERT_EQ(channel(inverted1D.pixel(x, y)), 255 - channel(in)) << x << "," << y;
        ASSERT_NEAR(channel(halved.pixel(x, y)), channel(in) / 2.0, 1) << x << "," << y;
      }
      ASSERT_EQ(qAlpha(inverted.pixel(x, y)), qAlpha(in));
    }
  // The table comes after the adjustments: brightened white stays white, then inverts.
  QImage white(1, 1, QImage::Format_ARGB32);
  white.fill(qRgb(200, 200, 200));
  EXPECT_EQ(Through({30, 0, 0, 1}, &inverting, white).pixel(0, 0), qRgb(0, 0, 0));
}
