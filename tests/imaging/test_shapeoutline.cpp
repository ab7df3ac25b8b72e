// A shape's one outline: the mask fills exactly what it encloses, in every shape and on
// cards that are not square, and mapping it onto another box or turning it keeps its
// arcs on the same ellipses.
#include <gtest/gtest.h>

#include <cmath>

#include "ShapeMaskEngine.h"
#include "shapeoutline.h"

namespace {

// Points along every piece of the outline, away from its ends (where corners and
// vertices blur the edge), each with the direction the piece runs there.
struct EdgePoint {
  QPointF At, Along;
};
std::vector<EdgePoint> InnerPoints(const TShapeOutline& o, double minLength) {
  std::vector<EdgePoint> points;
  QPointF from = o.Start;
  for (const TOutlineSegment& s : o.Segments) {
    for (double f = 0.2; f <= 0.81; f += 0.1) {
      if (!s.Arc) {
        const QPointF d = s.To - from;
        if (std::hypot(d.x(), d.y()) >= minLength) points.push_back({from + d * f, d});
      } else if (std::abs(s.SweepRad) * std::max(s.Rx, s.Ry) >= minLength) {
        const double a = s.StartRad + s.SweepRad * f;
        const double sign = s.SweepRad > 0 ? 1 : -1;
        points.push_back({s.Centre + QPointF(s.Rx * std::cos(a), s.Ry * std::sin(a)),
                          QPointF(-s.Rx * std::sin(a), s.Ry * std::cos(a)) * sign});
      }
    }
    from = s.To;
  }
  return points;
}

// The mask's coverage at any point, 0 ... 1: each pixel's value sits at its centre and
// is blended linearly between centres; nothing is covered outside the bitmap.
double CoverageAt(const QImage& coverage, QPointF at) {
  const auto pixel = [&](int x, int y) {
    return coverage.valid(x, y) ? coverage.constScanLine(y)[x] / 255.0 : 0.0;
  };
  const double x = at.x() - 0.5, y = at.y() - 0.5;
  const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  const double fx = x - x0, fy = y - y0;
  return (pixel(x0, y0) * (1 - fx) + pixel(x0 + 1, y0) * fx) * (1 - fy) +
         (pixel(x0, y0 + 1) * (1 - fx) + pixel(x0 + 1, y0 + 1) * fx) * fy;
}

struct OutlineCase {
  const char* Name;
  TCardShape Shape;
  int W, H;
  float Radius;
};

class OutlineAgainstMask : public testing::TestWithParam<OutlineCase> {};

// Across a straight or gently curved edge the coverage falls from full to none, and is
// a half on the edge itself: the outline runs where the mask's edge is, on every piece.
TEST_P(OutlineAgainstMask, RunsAlongTheMasksEdge) {
  const OutlineCase& c = GetParam();
  const TShapeOutline outline = CardShapeOutline(c.W, c.H, c.Shape, c.Radius);
  ASSERT_FALSE(outline.Segments.empty());
  EXPECT_EQ(outline.Segments.back().To, outline.Start);
  const QImage coverage = CreateShapeCoverage(c.W, c.H, c.Shape, c.Radius);
  // Every shape is convex and holds the box's centre: the inward side is the one facing it.
  const QPointF centre(c.W / 2.0, c.H / 2.0);
  const std::vector<EdgePoint> points = InnerPoints(outline, 12);
  ASSERT_GE(points.size(), 6u);
  for (const EdgePoint& p : points) {
    QPointF in(-p.Along.y(), p.Along.x());
    in /= std::hypot(in.x(), in.y());
    if (QPointF::dotProduct(in, centre - p.At) < 0) in = -in;
    const auto where = [&] {
      return testing::Message() << "(" << p.At.x() << ", " << p.At.y() << ")";
    };
    EXPECT_NEAR(CoverageAt(coverage, p.At), 0.5, 0.12) << where();
    EXPECT_GT(CoverageAt(coverage, p.At + in * 1.5), 0.9) << where();
    EXPECT_LT(CoverageAt(coverage, p.At - in * 1.5), 0.1) << where();
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryShape, OutlineAgainstMask,
    testing::Values(OutlineCase{"Rectangle", TCardShape::csRectangle, 120, 170, 0},
                    OutlineCase{"RoundedRectangle", TCardShape::csRectangle, 120, 170, 24},
                    OutlineCase{"RadiusOverHalfTheWidth", TCardShape::csRectangle, 60, 170, 45},
                    OutlineCase{"RoundedSquareOnATallCard", TCardShape::csSquare, 120, 171, 15},
                    OutlineCase{"Ellipse", TCardShape::csCircle, 121, 170, 0},
                    OutlineCase{"Hexagon", TCardShape::csHexagon, 150, 121, 0},
                    OutlineCase{"Octagon", TCardShape::csOctagon, 121, 150, 0},
                    OutlineCase{"Triangle", TCardShape::csTriangle, 120, 170, 0},
                    OutlineCase{"Tombstone", TCardShape::csTombstone, 121, 170, 0},
                    OutlineCase{"TombstoneLowerThanItsArch", TCardShape::csTombstone, 170, 50,
                                0}),
    [](const auto& info) { return std::string(info.param.Name); });

// The point at each arc's angles, and every end, land where the map puts the original
// ones: turns and mirrors carry an ellipse's angles along with its centre and radii.
TEST(MappedOutline, ArcsFollowTurnsMirrorsAndScales) {
  const struct {
    const char* Name;
    QTransform Map;
  } maps[] = {
      {"quarter turn clockwise, y down", QTransform(0, 1, -1, 0, 40, 0)},
      {"quarter turn the other way", QTransform(0, -1, 1, 0, 0, 40)},
      {"half turn", QTransform(-1, 0, 0, -1, 50, 70)},
      {"y mirrored (a PDF page)", QTransform(0.5, 0, 0, -0.5, 10, 200)},
      {"x mirrored", QTransform(-2, 0, 0, 3, 0, 0)},
      {"turned and mirrored", QTransform(0, -2, -0.5, 0, 100, 100)},
  };
  const TShapeOutline card = CardShapeOutline(120, 170, TCardShape::csRectangle, 20);
  for (const auto& m : maps) {
    const TShapeOutline mapped = MappedOutline(card, m.Map);
    ASSERT_EQ(mapped.Segments.size(), card.Segments.size()) << m.Name;
    EXPECT_EQ(mapped.Start, m.Map.map(card.Start)) << m.Name;
    for (size_t i = 0; i < card.Segments.size(); ++i) {
      const TOutlineSegment &s = card.Segments[i], &t = mapped.Segments[i];
      EXPECT_LT(QLineF(t.To, m.Map.map(s.To)).length(), 1e-9) << m.Name << " piece " << i;
      if (!s.Arc) continue;
      for (double f : {0.0, 0.5, 1.0}) {
        const double a = s.StartRad + s.SweepRad * f, b = t.StartRad + t.SweepRad * f;
        const QPointF want = m.Map.map(s.Centre + QPointF(s.Rx * std::cos(a), s.Ry * std::sin(a)));
        const QPointF got = t.Centre + QPointF(t.Rx * std::cos(b), t.Ry * std::sin(b));
        EXPECT_LT(QLineF(got, want).length(), 1e-9) << m.Name << " piece " << i << " at " << f;
      }
    }
  }
  EXPECT_THROW(MappedOutline(card, QTransform().rotate(30)), std::logic_error);
}

}  // namespace
