// Shape masks: every shape against an independent coverage reference, the geometry
// at chosen pixels, and clipping with straight alpha.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "ShapeMaskEngine.h"

namespace {

using Inside = std::function<bool(double x, double y)>;

// Point-in-polygon for a convex polygon, whichever way it turns.
bool InConvex(const std::vector<std::pair<double, double>>& v, double x, double y) {
  int sign = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    const auto [x0, y0] = v[i];
    const auto [x1, y1] = v[(i + 1) % v.size()];
    const double cross = (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0);
    const int s = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
    if (s != 0) {
      if (sign != 0 && s != sign) return false;
      sign = s;
    }
  }
  return true;
}

std::vector<std::pair<double, double>> Regular(double cx, double cy, double r, double start,
                                               double step, int n) {
  std::vector<std::pair<double, double>> v;
  for (int i = 0; i < n; ++i) {
    const double a = (start + i * step) * M_PI / 180;
    v.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  return v;
}

// A radius larger than half a side is cut to half that side, on each axis alone.
bool InRoundedRect(double x, double y, double x0, double y0, double x1, double y1, double r) {
  if (x < x0 || x > x1 || y < y0 || y > y1) return false;
  const double rx = std::min(r, (x1 - x0) / 2), ry = std::min(r, (y1 - y0) / 2);
  if (rx <= 0 || ry <= 0) return true;
  const double cx = std::clamp(x, x0 + rx, x1 - rx), cy = std::clamp(y, y0 + ry, y1 - ry);
  return (x - cx) * (x - cx) / (rx * rx) + (y - cy) * (y - cy) / (ry * ry) <= 1;
}

// The shapes as plain geometry in the bitmap's box, (0, 0) to (W, H) with pixel i
// spanning i ... i + 1, written apart from the engine so that a wrong half-pixel shift,
// angle or radius shows.
Inside ShapeGeometry(TCardShape shape, int w, int h, double radius) {
  const double W = w, H = h, m = std::min(w, h);
  switch (shape) {
    case TCardShape::csRectangle:
      return [=](double x, double y) {
        return InRoundedRect(x, y, 0, 0, W, H, std::max(0.0, radius));
      };
    case TCardShape::csSquare:
      return [=](double x, double y) {
        const double x0 = (W - m) / 2, y0 = (H - m) / 2;
        return InRoundedRect(x, y, x0, y0, x0 + m, y0 + m, std::max(0.0, radius));
      };
    case TCardShape::csCircle:
      return [=](double x, double y) {
        const double dx = (x - W / 2) / (W / 2), dy = (y - H / 2) / (H / 2);
        return dx * dx + dy * dy <= 1;
      };
    case TCardShape::csHexagon:
      return [v = Regular(W / 2, H / 2, m / 2 - 1, 30, 60, 6)](double x, double y) {
        return InConvex(v, x, y);
      };
    case TCardShape::csOctagon:
      return [v = Regular(W / 2, H / 2, m / 2 - 1, 22.5, 45, 8)](double x, double y) {
        return InConvex(v, x, y);
      };
    case TCardShape::csTriangle:
      return [=](double x, double y) { return InConvex({{W / 2, 0}, {0, H}, {W, H}}, x, y); };
    case TCardShape::csTombstone:
      return [=](double x, double y) {
        const double dx = x - W / 2, dy = y - W / 2;
        const bool inRect = x >= 0 && x <= W && y >= w / 2 && y <= H;
        return inRect || dx * dx + dy * dy <= (W / 2) * (W / 2);
      };
  }
  return {};
}

// Coverage of pixel (px, py), grown by `grow` on each side, by supersampling: 0 ... 255.
int ReferenceCoverage(const Inside& inside, int px, int py, double grow = 0) {
  constexpr int n = 16;
  const double side = 1 + 2 * grow;
  int hits = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      hits += inside(px - grow + (i + 0.5) / n * side, py - grow + (j + 0.5) / n * side);
  return int(std::lround(hits * 255.0 / (n * n)));
}

// The tombstone as body and arch blended, a + b (1 - a): the body's edges lie on pixel
// boundaries (a is 0 or 1), so this is the area of the union the mask fills in one path.
int LayeredCoverage(TCardShape shape, int w, int h, const Inside& inside, int px, int py) {
  if (shape != TCardShape::csTombstone) return ReferenceCoverage(inside, px, py);
  const double W = w, H = h;
  const double a =
      ReferenceCoverage(
          [&](double x, double y) { return x >= 0 && x <= W && y >= w / 2 && y <= H; }, px, py) /
      255.0;
  const double b = ReferenceCoverage(
                       [&](double x, double y) {
                         return (x - W / 2) * (x - W / 2) + (y - W / 2) * (y - W / 2) <= W * W / 4;
                       },
                       px, py) /
                   255.0;
  return int(std::lround((a + b * (1 - a)) * 255));
}

// Every shape is convex: a pixel whose four corners are inside is wholly inside.
bool WhollyInside(const Inside& inside, int px, int py) {
  return inside(px, py) && inside(px + 1, py) && inside(px, py + 1) && inside(px + 1, py + 1);
}

struct ShapeCase {
  const char* Name;
  TCardShape Shape;
  int W, H;
  float Radius;
};

class MaskGeometry : public testing::TestWithParam<ShapeCase> {};

TEST_P(MaskGeometry, MatchesTheShapeAtEveryPixel) {
  const ShapeCase& c = GetParam();
  const QImage mask = CreateShapeMask(c.W, c.H, c.Shape, c.Radius);
  ASSERT_EQ(mask.size(), QSize(c.W, c.H));
  ASSERT_EQ(mask.format(), QImage::Format_ARGB32);
  const Inside inside = ShapeGeometry(c.Shape, c.W, c.H, c.Radius);
  int worst = 0, inner = 0, outer = 0;
  for (int y = 0; y < c.H; ++y)
    for (int x = 0; x < c.W; ++x) {
      const QRgb m = mask.pixel(x, y);
      worst =
          std::max(worst, std::abs(qAlpha(m) - LayeredCoverage(c.Shape, c.W, c.H, inside, x, y)));
      // Wholly inside is opaque white, and clear of the shape by half a pixel all zero.
      if (WhollyInside(inside, x, y)) inner += m != qRgba(255, 255, 255, 255);
      if (ReferenceCoverage(inside, x, y, 0.5) == 0) outer += m != 0u;
      if (qAlpha(m) > 0) {
        ASSERT_EQ(m | 0xff000000u, 0xffffffffu) << "edge pixels are white";
      }
    }
  EXPECT_LE(worst, 24) << "largest coverage difference";
  EXPECT_EQ(inner, 0) << "pixels inside the shape not opaque";
  EXPECT_EQ(outer, 0) << "pixels outside the shape not transparent";
}

INSTANTIATE_TEST_SUITE_P(
    Table, MaskGeometry,
    testing::Values(ShapeCase{"Rectangle", TCardShape::csRectangle, 60, 90, 0},
                    ShapeCase{"RectangleNegativeRadius", TCardShape::csRectangle, 60, 90, -4},
                    ShapeCase{"RoundedRectangle", TCardShape::csRectangle, 60, 90, 10},
                    ShapeCase{"RadiusOverHalfTheSide", TCardShape::csRectangle, 60, 90, 45},
                    ShapeCase{"Square", TCardShape::csSquare, 60, 90, 0},
                    ShapeCase{"RoundedSquareWide", TCardShape::csSquare, 91, 60, 8},
                    ShapeCase{"Ellipse", TCardShape::csCircle, 60, 90, 0},
                    ShapeCase{"Circle", TCardShape::csCircle, 71, 71, 0},
                    ShapeCase{"Hexagon", TCardShape::csHexagon, 60, 90, 0},
                    ShapeCase{"HexagonWide", TCardShape::csHexagon, 90, 61, 0},
                    ShapeCase{"Octagon", TCardShape::csOctagon, 60, 90, 0},
                    ShapeCase{"Triangle", TCardShape::csTriangle, 60, 90, 0},
                    ShapeCase{"Tombstone", TCardShape::csTombstone, 60, 90, 0},
                    ShapeCase{"TombstoneOddWidth", TCardShape::csTombstone, 61, 90, 0},
                    ShapeCase{"TombstoneShort", TCardShape::csTombstone, 90, 60, 0},
                    ShapeCase{"OnePixel", TCardShape::csRectangle, 1, 1, 3}),
    [](const auto& info) { return std::string(info.param.Name); });

struct PixelCase {
  const char* Name;
  TCardShape Shape;
  int W, H;
  float Radius;
  int X, Y;
  int Alpha;      // expected coverage
  int Tolerance;  // 0 for pixels wholly inside or outside
};

class MaskPixels : public testing::TestWithParam<PixelCase> {};

TEST_P(MaskPixels, HaveTheirCoverage) {
  const PixelCase& c = GetParam();
  const QImage mask = CreateShapeMask(c.W, c.H, c.Shape, c.Radius);
  EXPECT_NEAR(qAlpha(mask.pixel(c.X, c.Y)), c.Alpha, c.Tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MaskPixels,
    testing::Values(
        // The plain rectangle fills the whole bitmap, its border pixels included.
        PixelCase{"RectLeftColumnFull", TCardShape::csRectangle, 40, 30, 0, 0, 15, 255, 0},
        PixelCase{"RectTopLeftFull", TCardShape::csRectangle, 40, 30, 0, 0, 0, 255, 0},
        PixelCase{"RectBottomRightFull", TCardShape::csRectangle, 40, 30, 0, 39, 29, 255, 0},
        PixelCase{"Radius10CornerOut", TCardShape::csRectangle, 100, 100, 10, 1, 1, 0, 0},
        PixelCase{"Radius10Diagonal", TCardShape::csRectangle, 100, 100, 10, 4, 4, 255, 0},
        PixelCase{"Radius10EdgeMiddle", TCardShape::csRectangle, 100, 100, 10, 0, 50, 255, 0},
        // 100 x 150 square: rows 25 to 124; the bands above and below stay clear.
        PixelCase{"SquareAboveBand", TCardShape::csSquare, 100, 150, 0, 50, 24, 0, 0},
        PixelCase{"SquareTopRow", TCardShape::csSquare, 100, 150, 0, 50, 25, 255, 0},
        PixelCase{"SquareBottomRow", TCardShape::csSquare, 100, 150, 0, 50, 124, 255, 0},
        PixelCase{"SquareBelowBand", TCardShape::csSquare, 100, 150, 0, 50, 125, 0, 0},
        // Hexagon on 300 x 200: R = 99 about (150, 100); vertices at (150, 1) and
        // (150, 199), where the sides meet at 120 degrees (the pixel below the top
        // vertex is 0.71 covered); vertical sides at x = 150 -+ 85.74.
        PixelCase{"HexAboveTopVertex", TCardShape::csHexagon, 300, 200, 0, 150, 0, 0, 0},
        PixelCase{"HexTopVertexPixel", TCardShape::csHexagon, 300, 200, 0, 150, 1, 181, 8},
        PixelCase{"HexBelowTopVertex", TCardShape::csHexagon, 300, 200, 0, 150, 3, 255, 0},
        PixelCase{"HexBottomVertexPixel", TCardShape::csHexagon, 300, 200, 0, 149, 198, 181, 8},
        PixelCase{"HexBelowBottomVertex", TCardShape::csHexagon, 300, 200, 0, 150, 199, 0, 0},
        PixelCase{"HexLeftSide", TCardShape::csHexagon, 300, 200, 0, 64, 100, 189, 4},
        PixelCase{"HexLeftOutside", TCardShape::csHexagon, 300, 200, 0, 63, 100, 0, 0},
        PixelCase{"HexRightSide", TCardShape::csHexagon, 300, 200, 0, 235, 100, 189, 4},
        // Tombstone on 200 x 300: arch of radius 100 about (100, 100), body from y = 100.
        PixelCase{"TombTopOfArch", TCardShape::csTombstone, 200, 300, 0, 100, 0, 255, 2},
        PixelCase{"TombCornerOutside", TCardShape::csTombstone, 200, 300, 0, 5, 40, 0, 0},
        PixelCase{"TombInsideArch", TCardShape::csTombstone, 200, 300, 0, 30, 40, 255, 0},
        PixelCase{"TombBodyLeftEdge", TCardShape::csTombstone, 200, 300, 0, 0, 200, 255, 0},
        PixelCase{"TombBodyBottom", TCardShape::csTombstone, 200, 300, 0, 199, 299, 255, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

// A shape that is symmetric about the card's middle gets a mask with the same
// symmetry: the first row and column are covered like the last ones, so no card has a
// faint edge on one side only.
TEST(ShapeMask, SymmetricShapesGiveSymmetricMasks) {
  struct Case {
    const char* name;
    TCardShape shape;
    float radius;
    bool upDown;  // also symmetric top to bottom
  } cases[] = {
      {"rectangle", TCardShape::csRectangle, 0, true},
      {"rounded", TCardShape::csRectangle, 7.5f, true},
      {"square", TCardShape::csSquare, 0, true},
      {"circle", TCardShape::csCircle, 0, true},
      {"hexagon", TCardShape::csHexagon, 0, true},
      {"octagon", TCardShape::csOctagon, 0, true},
      {"triangle", TCardShape::csTriangle, 0, false},
      {"tombstone", TCardShape::csTombstone, 0, false},
  };
  for (const Case& c : cases)
    for (const QSize size : {QSize(60, 90), QSize(61, 91)}) {
      const QImage mask = CreateShapeMask(size.width(), size.height(), c.shape, c.radius);
      const int w = size.width(), h = size.height();
      int worst = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const int a = qAlpha(mask.pixel(x, y));
          worst = std::max(worst, std::abs(a - qAlpha(mask.pixel(w - 1 - x, y))));
          if (c.upDown) worst = std::max(worst, std::abs(a - qAlpha(mask.pixel(x, h - 1 - y))));
        }
      EXPECT_LE(worst, 2) << c.name << " " << w << "x" << h;
    }
}

// Straight edges that run along the bitmap's border are fully opaque, on every side.
TEST(ShapeMask, StraightEdgesOnTheBorderAreOpaque) {
  struct Case {
    const char* name;
    TCardShape shape;
    int w, h;
    std::vector<QPoint> pixels;
  } cases[] = {
      {"rectangle",
       TCardShape::csRectangle,
       40,
       30,
       {{0, 15}, {39, 15}, {20, 0}, {20, 29}, {0, 0}, {39, 29}}},
      {"square in a tall card", TCardShape::csSquare, 40, 60, {{0, 30}, {39, 30}}},
      {"square in a wide card", TCardShape::csSquare, 60, 40, {{30, 0}, {30, 39}}},
      {"tombstone body", TCardShape::csTombstone, 40, 60, {{0, 45}, {39, 45}, {20, 59}}},
      {"triangle base", TCardShape::csTriangle, 40, 60, {{20, 59}, {10, 59}, {30, 59}}},
  };
  for (const Case& c : cases) {
    const QImage mask = CreateShapeMask(c.w, c.h, c.shape, 0);
    for (const QPoint& p : c.pixels)
      EXPECT_EQ(qAlpha(mask.pixel(p)), 255) << c.name << " at " << p.x() << "," << p.y();
  }
}

TEST(BuildRegularPolygon, VerticesRunClockwiseFromTheStartAngle) {
  const TPointFArray square = BuildRegularPolygon(10, 20, 5, 0, 90, 4);
  ASSERT_EQ(square.size(), 4);
  const QPointF expected[] = {{15, 20}, {10, 25}, {5, 20}, {10, 15}};  // y grows downward
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(square[i].x(), expected[i].x(), 1e-5) << i;
    EXPECT_NEAR(square[i].y(), expected[i].y(), 1e-5) << i;
  }
  const TPointFArray hex = BuildRegularPolygon(150, 100, 99, 30, 60, 6);
  EXPECT_NEAR(hex[1].y(), 199, 1e-4);  // 90 degrees: straight down
  EXPECT_NEAR(hex[4].y(), 1, 1e-4);    // 270 degrees: straight up
  EXPECT_TRUE(BuildRegularPolygon(0, 0, 1, 0, 60, 0).isEmpty());
}

TEST(ApplyShapeMask, MultipliesStraightAlphaAndKeepsColours) {
  QImage card(40, 30, QImage::Format_ARGB32);
  card.fill(qRgba(200, 100, 50, 128));  // already half transparent
  ApplyShapeMask(card, TCardShape::csRectangle, 0);
  ASSERT_EQ(card.format(), QImage::Format_ARGB32);
  EXPECT_EQ(card.pixel(20, 15), qRgba(200, 100, 50, 128));  // inside: unchanged
  EXPECT_EQ(card.pixel(0, 0), qRgba(200, 100, 50, 128));
  // On a circle's edge, partly covered: the alpha is multiplied, the colour untouched.
  QImage round(40, 40, QImage::Format_ARGB32);
  round.fill(qRgba(200, 100, 50, 128));
  ApplyShapeMask(round, TCardShape::csCircle, 0);
  const int coverage = qAlpha(CreateShapeMask(40, 40, TCardShape::csCircle, 0).pixel(3, 8));
  ASSERT_GT(coverage, 20);
  ASSERT_LT(coverage, 235);
  const QRgb edge = round.pixel(3, 8);
  EXPECT_EQ(edge & 0x00ffffffu, qRgb(200, 100, 50) & 0x00ffffffu);
  EXPECT_NEAR(qAlpha(edge), 128 * coverage / 255.0, 1);
}

TEST(ApplyShapeMask, ClearsOutsideTheShape) {
  QImage card(60, 90, QImage::Format_ARGB32);
  card.fill(qRgb(10, 20, 30));
  ApplyShapeMask(card, TCardShape::csCircle, 0);
  const QImage mask = CreateShapeMask(60, 90, TCardShape::csCircle, 0);
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 60; ++x)
      ASSERT_EQ(qAlpha(card.pixel(x, y)), qAlpha(mask.pixel(x, y))) << x << "," << y;
}

TEST(ApplyShapeMask, PremultipliedTargetsScaleTheirColoursToo) {
  QImage card(40, 40, QImage::Format_ARGB32_Premultiplied);
  card.fill(qRgba(200, 100, 50, 255));
  ApplyShapeMask(card, TCardShape::csCircle, 0);
  ASSERT_EQ(card.format(), QImage::Format_ARGB32_Premultiplied);
  const int coverage = qAlpha(CreateShapeMask(40, 40, TCardShape::csCircle, 0).pixel(3, 8));
  const QRgb edge = reinterpret_cast<const QRgb*>(card.constScanLine(8))[3];
  EXPECT_NEAR(qAlpha(edge), coverage, 1);
  EXPECT_NEAR(qRed(edge), 200 * coverage / 255.0, 2);
}

}  // namespace
