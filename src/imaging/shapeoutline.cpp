// Every shape is built in the card bitmap's pixels with the mask's own numbers (single
// precision polygon vertices, a radius never above half a side), so that whatever is
// drawn from the outline follows the edge the mask cuts, rounding included.
#include "shapeoutline.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "ShapeMaskEngine.h"

namespace {

// Closer than this, two points of an outline are one: rounding in the angles' sines
// and cosines leaves no zero-length piece behind.
constexpr double SAME_POINT_PX = 1e-9;

bool SamePoint(QPointF a, QPointF b) {
  return std::abs(a.x() - b.x()) <= SAME_POINT_PX && std::abs(a.y() - b.y()) <= SAME_POINT_PX;
}

class TBuilder {
 public:
  void MoveTo(double x, double y) { FOut.Start = FCur = QPointF(x, y); }
  void LineTo(double x, double y) {
    const QPointF to(x, y);
    if (to == FCur) return;
    TOutlineSegment s;
    s.To = to;
    FOut.Segments.push_back(s);
    FCur = to;
  }
  void ArcTo(double cx, double cy, double rx, double ry, double startRad, double sweepRad) {
    const double end = startRad + sweepRad;
    TOutlineSegment s;
    s.Arc = true;
    s.Centre = QPointF(cx, cy);
    s.Rx = rx;
    s.Ry = ry;
    s.StartRad = startRad;
    s.SweepRad = sweepRad;
    s.To = QPointF(cx + rx * std::cos(end), cy + ry * std::sin(end));
    FOut.Segments.push_back(s);
    FCur = s.To;
  }
  TShapeOutline Close() {
    if (!SamePoint(FCur, FOut.Start)) LineTo(FOut.Start.x(), FOut.Start.y());
    // The loop ends exactly where it started, whatever the rounding on the way.
    if (!FOut.Segments.empty()) FOut.Segments.back().To = FOut.Start;
    return FOut;
  }

 private:
  QPointF FCur;
  TShapeOutline FOut;
};

// As QPainterPath::addRoundedRect: each radius at most half its side, and a plain
// rectangle when either is not positive.
void RoundedRect(TBuilder& b, double x, double y, double w, double h, double radius) {
  const double rx = std::min(radius, w / 2), ry = std::min(radius, h / 2);
  if (!(rx > 0 && ry > 0)) {
    b.MoveTo(x, y);
    b.LineTo(x + w, y), b.LineTo(x + w, y + h), b.LineTo(x, y + h);
    return;
  }
  const double q = M_PI / 2;
  b.MoveTo(x + rx, y);
  b.LineTo(x + w - rx, y);
  b.ArcTo(x + w - rx, y + ry, rx, ry, -q, q);
  b.LineTo(x + w, y + h - ry);
  b.ArcTo(x + w - rx, y + h - ry, rx, ry, 0, q);
  b.LineTo(x + rx, y + h);
  b.ArcTo(x + rx, y + h - ry, rx, ry, q, q);
  b.LineTo(x, y + ry);
  b.ArcTo(x + rx, y + ry, rx, ry, 2 * q, q);
}

void Polygon(TBuilder& b, const TPointFArray& points) {
  for (int i = 0; i < points.size(); ++i)
    i == 0 ? b.MoveTo(points[i].x(), points[i].y()) : b.LineTo(points[i].x(), points[i].y());
}

// The hexagon's and the octagon's radius is half the shorter side less one pixel: the
// hexagon's top and bottom points would otherwise lie on the card's box, where the
// sheet is cut, and a cut a hair inside would blunt them; one pixel in, they are drawn
// whole inside the bitmap. The octagon follows the same rule so the two polygons stay
// alike. That pixel is a length on the card bitmap (a twelfth of a millimetre at
// 300 DPI): the mask, the cut files, the PDF and the crop editor all take it from here,
// scaled with the rest of the outline, rather than each choosing a radius of its own.
constexpr float POLYGON_INSET_PX = 1;

}  // namespace

TShapeOutline CardShapeOutline(int WidthPx, int HeightPx, TCardShape Shape, float RadiusPx) {
  const double w = WidthPx, h = HeightPx;
  const double minWH = std::min(WidthPx, HeightPx);
  const float polygonR = float(minWH * 0.5) - POLYGON_INSET_PX;
  TBuilder b;
  switch (Shape) {
    case TCardShape::csSquare:
      RoundedRect(b, (w - minWH) * 0.5, (h - minWH) * 0.5, minWH, minWH, RadiusPx);
      break;
    case TCardShape::csCircle:
      b.MoveTo(w, h * 0.5);
      for (int i = 0; i < 4; ++i)
        b.ArcTo(w * 0.5, h * 0.5, w * 0.5, h * 0.5, i * M_PI / 2, M_PI / 2);
      break;
    case TCardShape::csHexagon:
      Polygon(b, BuildRegularPolygon(float(w * 0.5), float(h * 0.5), polygonR, 30, 60, 6));
      break;
    case TCardShape::csOctagon:
      Polygon(b, BuildRegularPolygon(float(w * 0.5), float(h * 0.5), polygonR,
                                     OCTAGON_START_DEG, 45, 8));
      break;
    case TCardShape::csTriangle:
      // Apex at the top centre, base along the bottom edge, corners in the bottom corners.
      b.MoveTo(w * 0.5, 0), b.LineTo(0, h), b.LineTo(w, h);
      break;
    case TCardShape::csTombstone: {
      // The arch is the circle of the card's width; the rectangle below it fills the
      // rest. A card shorter than half its width keeps only the part of the circle above
      // its bottom edge.
      const double r = w * 0.5;
      if (h >= r) {
        b.MoveTo(0, r);
        b.ArcTo(r, r, r, r, M_PI, M_PI);
        b.LineTo(w, h), b.LineTo(0, h);
      } else {
        const double a = std::asin((r - h) / r);
        b.MoveTo(r + r * std::cos(M_PI + a), h);
        b.ArcTo(r, r, r, r, M_PI + a, M_PI - 2 * a);
      }
      break;
    }
    case TCardShape::csRectangle:
    default:
      RoundedRect(b, 0, 0, w, h, RadiusPx);
      break;
  }
  return b.Close();
}

TShapeOutline MappedOutline(const TShapeOutline& o, const QTransform& map) {
  // x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
  const bool straight = map.m12() == 0 && map.m21() == 0;
  const bool swapped = map.m11() == 0 && map.m22() == 0;
  if (!straight && !swapped) throw std::logic_error("MappedOutline: the map would shear arcs");
  const bool flips = map.determinant() < 0;
  // Where the point at angle t lands, as an angle of the mapped ellipse: its cosine and
  // sine are the old ones, swapped by a quarter turn and negated by a mirror.
  const auto angle = [&](double t) {
    if (straight) {
      const bool mx = map.m11() < 0, my = map.m22() < 0;
      return mx ? (my ? t + M_PI : M_PI - t) : (my ? -t : t);
    }
    const bool nx = map.m21() < 0, ny = map.m12() < 0;  // cos' = ±sin, sin' = ±cos
    return nx ? (ny ? -t - M_PI / 2 : t + M_PI / 2) : (ny ? t - M_PI / 2 : M_PI / 2 - t);
  };
  TShapeOutline out;
  out.Start = map.map(o.Start);
  out.Segments.reserve(o.Segments.size());
  for (const TOutlineSegment& s : o.Segments) {
    TOutlineSegment m = s;
    m.To = map.map(s.To);
    if (s.Arc) {
      m.Centre = map.map(s.Centre);
      m.Rx = straight ? s.Rx * std::abs(map.m11()) : s.Ry * std::abs(map.m21());
      m.Ry = straight ? s.Ry * std::abs(map.m22()) : s.Rx * std::abs(map.m12());
      m.StartRad = angle(s.StartRad);
      m.SweepRad = flips ? -s.SweepRad : s.SweepRad;
    }
    out.Segments.push_back(m);
  }
  if (!out.Segments.empty()) out.Segments.back().To = out.Start;
  return out;
}

TShapeOutline OutlineInBox(const TShapeOutline& o, QSizeF from, const QRectF& box) {
  return MappedOutline(o, QTransform(box.width() / from.width(), 0, 0,
                                     box.height() / from.height(), box.left(), box.top()));
}

QPainterPath OutlinePainterPath(const TShapeOutline& o) {
  QPainterPath path;
  path.moveTo(o.Start);
  constexpr double toDeg = 180 / M_PI;
  for (const TOutlineSegment& s : o.Segments) {
    if (!s.Arc) {
      path.lineTo(s.To);
      continue;
    }
    // Qt's angles run counter-clockwise on screen, ours clockwise.
    path.arcTo(QRectF(s.Centre.x() - s.Rx, s.Centre.y() - s.Ry, 2 * s.Rx, 2 * s.Ry),
               -s.StartRad * toDeg, -s.SweepRad * toDeg);
  }
  path.closeSubpath();
  return path;
}
