// Shapes are drawn with QPainter, whose pixel i spans x = i ... i + 1: the bitmap's box
// runs from (0, 0) to (W, H), so every pixel square is covered by what lies over it and
// the coverage is the same on all four sides. A straight edge along the border is fully
// opaque; curves and diagonals are anti-aliased by the area they cover.
#include "ShapeMaskEngine.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <new>

namespace {

void FillRectOrRounded(QPainter& p, const QRectF& rect, float radius) {
  if (radius > 0) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    p.fillPath(path, Qt::white);
  } else {
    p.fillRect(rect, Qt::white);
  }
}

void FillPolygon(QPainter& p, const TPointFArray& vertices) {
  QPainterPath path;
  path.addPolygon(vertices);
  path.closeSubpath();
  p.fillPath(path, Qt::white);
}

void DrawShape(QPainter& p, int widthPx, int heightPx, TCardShape shape, float radiusPx) {
  const qreal w = widthPx, h = heightPx;
  const qreal minWH = std::min(widthPx, heightPx);
  switch (shape) {
    case TCardShape::csSquare: {
      const qreal x0 = (w - minWH) * 0.5, y0 = (h - minWH) * 0.5;
      FillRectOrRounded(p, QRectF(x0, y0, minWH, minWH), radiusPx);
      break;
    }
    case TCardShape::csCircle: {
      QPainterPath path;
      path.addEllipse(QPointF(w * 0.5, h * 0.5), w * 0.5, h * 0.5);
      p.fillPath(path, Qt::white);
      break;
    }
    case TCardShape::csHexagon:
      FillPolygon(p, BuildRegularPolygon(float(w * 0.5), float(h * 0.5), float(minWH * 0.5 - 1), 30,
                                         60, 6));
      break;
    case TCardShape::csOctagon:
      // 22 degrees, not 22.5: the edges lie half a degree off the axes. The PDF's cut
      // outlines use the same angles, so the two must change together if ever.
      FillPolygon(p, BuildRegularPolygon(float(w * 0.5), float(h * 0.5), float(minWH * 0.5 - 1), 22,
                                         45, 8));
      break;
    case TCardShape::csTriangle:
      // Apex at the top centre, base along the bottom edge, corners in the bottom corners.
      FillPolygon(p, TPointFArray{{w * 0.5, 0}, {0, h}, {w, h}});
      break;
    case TCardShape::csTombstone: {
      const int capH = widthPx / 2;
      p.fillRect(QRectF(0, capH, w, h - capH), Qt::white);
      QPainterPath arch;
      arch.addEllipse(QPointF(w * 0.5, w * 0.5), w * 0.5, w * 0.5);
      p.fillPath(arch, Qt::white);
      break;
    }
    case TCardShape::csRectangle:
    default:
      FillRectOrRounded(p, QRectF(0, 0, w, h), radiusPx);
      break;
  }
}

// a * b / 255 rounded to nearest, exactly, for a and b in 0 ... 255.
inline uint MulDiv255(uint a, uint b) {
  const uint t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

}  // namespace

TPointFArray BuildRegularPolygon(float Cx, float Cy, float R, float StartDeg, float StepDeg,
                                 int PointCount) {
  TPointFArray points;
  if (PointCount <= 0) return points;
  points.reserve(PointCount);
  constexpr float degToRad = float(M_PI / 180.0);
  for (int i = 0; i < PointCount; ++i) {
    const float angle = (StartDeg + float(i) * StepDeg) * degToRad;
    points << QPointF(Cx + R * std::cos(angle), Cy + R * std::sin(angle));
  }
  return points;
}

QImage CreateShapeCoverage(int WidthPx, int HeightPx, TCardShape Shape, float RadiusPx) {
  QImage coverage(std::max(1, WidthPx), std::max(1, HeightPx), QImage::Format_Alpha8);
  if (coverage.isNull()) throw std::bad_alloc();
  coverage.fill(0);
  QPainter p(&coverage);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  DrawShape(p, coverage.width(), coverage.height(), Shape, RadiusPx);
  return coverage;
}

QImage CreateShapeMask(int WidthPx, int HeightPx, TCardShape Shape, float RadiusPx) {
  const QImage coverage = CreateShapeCoverage(WidthPx, HeightPx, Shape, RadiusPx);
  QImage mask(coverage.size(), QImage::Format_ARGB32);
  if (mask.isNull()) throw std::bad_alloc();
  const int w = mask.width(), h = mask.height();
  for (int y = 0; y < h; ++y) {
    const uchar* c = coverage.constScanLine(y);
    auto* out = reinterpret_cast<QRgb*>(mask.scanLine(y));
    for (int x = 0; x < w; ++x) out[x] = c[x] ? qRgba(255, 255, 255, c[x]) : 0u;
  }
  return mask;
}

void ApplyShapeMask(QImage& Target, TCardShape Shape, float RadiusPx) {
  if (Target.isNull()) return;
  const bool premultiplied = Target.format() == QImage::Format_ARGB32_Premultiplied;
  if (!premultiplied && Target.format() != QImage::Format_ARGB32) {
    Target.convertTo(QImage::Format_ARGB32);
    if (Target.isNull()) throw std::bad_alloc();
  }
  const int w = Target.width(), h = Target.height();
  const QImage coverage = CreateShapeCoverage(w, h, Shape, RadiusPx);
  for (int y = 0; y < h; ++y) {
    const uchar* c = coverage.constScanLine(y);
    auto* px = reinterpret_cast<QRgb*>(Target.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const uint m = c[x];
      if (m == 255) continue;
      const QRgb v = px[x];
      if (premultiplied)
        px[x] = qRgba(MulDiv255(qRed(v), m), MulDiv255(qGreen(v), m), MulDiv255(qBlue(v), m),
                      MulDiv255(qAlpha(v), m));
      else
        px[x] = (v & 0x00ffffffu) | (MulDiv255(qAlpha(v), m) << 24);
    }
  }
}
