// Card outlines as anti-aliased masks, and clipping a card bitmap to its outline.
// Geometry is in the bitmap's own box: (0, 0) is the top-left corner of the top-left
// pixel and (W, H) the bottom-right corner of the last, so a shape is covered the same
// on all four sides and lines up with the cut outline drawn over the same box: a mask
// is the card's outline (shapeoutline.h) filled.
#pragma once

#include <QImage>
#include <QPolygonF>
#include <memory>
#include <span>
#include <vector>

#include "DeckDataModel.h"

using TPointFArray = QPolygonF;

// The octagon's first vertex: half of its 45-degree step, so that its edges lie along
// the axes and the shape is its own mirror image, as the backs page needs it.
inline constexpr float OCTAGON_START_DEG = 22.5f;

// PointCount vertices (Cx + R cos a, Cy + R sin a) with a = StartDeg + I * StepDeg
// degrees, in single precision; y grows downward, so the angles run clockwise.
TPointFArray BuildRegularPolygon(float Cx, float Cy, float R, float StartDeg, float StepDeg,
                                 int PointCount);

// A WidthPx x HeightPx Format_ARGB32 mask: opaque white inside the shape, fully
// transparent outside, white with partial alpha along the edge. RadiusPx rounds the
// corners of the rectangle and square shapes.
QImage CreateShapeMask(int WidthPx, int HeightPx, TCardShape Shape, float RadiusPx);

// The same coverage as a Format_Alpha8 image, which is all that clipping needs.
QImage CreateShapeCoverage(int WidthPx, int HeightPx, TCardShape Shape, float RadiusPx);

// A shape's coverage with, row by row, the runs of pixels it does not cover fully: the
// only pixels that clipping to it changes.
class TShapeCoverage {
 public:
  struct Run {
    int Begin, End;  // [Begin, End) along the row
  };
  explicit TShapeCoverage(QImage coverage);
  const QImage& Coverage() const { return FCoverage; }  // Format_Alpha8
  std::span<const Run> PartialRuns(int y) const {
    return {FRuns.data() + FRowStart[size_t(y)], FRuns.data() + FRowStart[size_t(y) + 1]};
  }

 private:
  QImage FCoverage;
  std::vector<Run> FRuns;
  std::vector<size_t> FRowStart;  // row y's runs are FRuns[FRowStart[y] ... FRowStart[y + 1])
};

// The coverage of a shape at that size, made once and shared: every card of a deck has
// the same. Safe from any thread; a few recent sizes are kept.
std::shared_ptr<const TShapeCoverage> ShapeCoverageFor(QSize Size, TCardShape Shape,
                                                       float RadiusPx);

// Multiplies each pixel's alpha by the coverage there (which must have the target's
// size), touching only the pixels along the shape's edge.
void ApplyShapeMask(QImage& Target, const TShapeCoverage& Coverage);

// Multiplies each pixel's alpha by the shape's coverage there, so partly transparent
// pixels keep their transparency and gain the shape's. A premultiplied target stays
// premultiplied (its colours scale with the alpha); any other becomes Format_ARGB32.
void ApplyShapeMask(QImage& Target, TCardShape Shape, float RadiusPx);
