// Shapes are drawn with QPainter, whose pixel i spans x = i ... i + 1: the bitmap's box
// runs from (0, 0) to (W, H), so every pixel square is covered by what lies over it and
// the coverage is the same on all four sides. A straight edge along the border is fully
// opaque; curves and diagonals are anti-aliased by the area they cover.
#include "ShapeMaskEngine.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <list>
#include <mutex>
#include <new>
#include <stdexcept>

#include "shapeoutline.h"

namespace {

// Every shape is its one outline filled; a plain rectangle's edges lie on pixel
// boundaries, so it comes out fully opaque to the border.
void DrawShape(QPainter& p, int widthPx, int heightPx, TCardShape shape, float radiusPx) {
  p.fillPath(OutlinePainterPath(CardShapeOutline(widthPx, heightPx, shape, radiusPx)), Qt::white);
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

TShapeCoverage::TShapeCoverage(QImage coverage) : FCoverage(std::move(coverage)) {
  const int w = FCoverage.width(), h = FCoverage.height();
  FRowStart.reserve(size_t(h) + 1);
  for (int y = 0; y < h; ++y) {
    FRowStart.push_back(FRuns.size());
    const uchar* c = FCoverage.constScanLine(y);
    for (int x = 0; x < w;) {
      if (c[x] == 255) {
        ++x;
        continue;
      }
      const int begin = x;
      while (x < w && c[x] != 255) ++x;
      FRuns.push_back({begin, x});
    }
  }
  FRowStart.push_back(FRuns.size());
}

std::shared_ptr<const TShapeCoverage> ShapeCoverageFor(QSize Size, TCardShape Shape,
                                                       float RadiusPx) {
  struct Key {
    QSize Size;
    TCardShape Shape;
    float Radius;
    bool operator==(const Key&) const = default;
  };
  static std::mutex mutex;
  static std::list<std::pair<Key, std::shared_ptr<const TShapeCoverage>>> recent;
  const Key key{Size, Shape, RadiusPx};
  {
    std::lock_guard lock(mutex);
    for (auto it = recent.begin(); it != recent.end(); ++it)
      if (it->first == key) {
        recent.splice(recent.begin(), recent, it);
        return it->second;
      }
  }
  // Made outside the lock: two threads may both make it, and either result will do.
  auto made = std::make_shared<const TShapeCoverage>(
      CreateShapeCoverage(Size.width(), Size.height(), Shape, RadiusPx));
  std::lock_guard lock(mutex);
  recent.emplace_front(key, made);
  if (recent.size() > 8) recent.pop_back();
  return made;
}

void ApplyShapeMask(QImage& Target, const TShapeCoverage& Coverage) {
  if (Target.isNull()) return;
  const bool premultiplied = Target.format() == QImage::Format_ARGB32_Premultiplied;
  if (!premultiplied && Target.format() != QImage::Format_ARGB32) {
    Target.convertTo(QImage::Format_ARGB32);
    if (Target.isNull()) throw std::bad_alloc();
  }
  const QImage& coverage = Coverage.Coverage();
  if (coverage.size() != Target.size()) throw std::logic_error("ApplyShapeMask: size mismatch");
  for (int y = 0; y < Target.height(); ++y) {
    const auto runs = Coverage.PartialRuns(y);
    if (runs.empty()) continue;
    const uchar* c = coverage.constScanLine(y);
    auto* px = reinterpret_cast<QRgb*>(Target.scanLine(y));
    for (const TShapeCoverage::Run& run : runs) {
      for (int x = run.Begin; x < run.End; ++x) {
        const uint m = c[x];
        const QRgb v = px[x];
        if (premultiplied)
          px[x] = qRgba(MulDiv255(qRed(v), m), MulDiv255(qGreen(v), m), MulDiv255(qBlue(v), m),
                        MulDiv255(qAlpha(v), m));
        else
          px[x] = (v & 0x00ffffffu) | (MulDiv255(qAlpha(v), m) << 24);
      }
    }
  }
}

void ApplyShapeMask(QImage& Target, TCardShape Shape, float RadiusPx) {
  if (Target.isNull()) return;
  ApplyShapeMask(Target, *ShapeCoverageFor(Target.size(), Shape, RadiusPx));
}
