// Card outlines as anti-aliased masks, and clipping a card bitmap to its outline.
// Geometry is in the bitmap's own box: (0, 0) is the top-left corner of the top-left
// pixel and (W, H) the bottom-right corner of the last, so a shape is covered the same
// on all four sides and lines up with the cut outline drawn over the same box.
#pragma once

#include <QImage>
#include <QPolygonF>

#include "DeckDataModel.h"

using TPointFArray = QPolygonF;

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

// Multiplies each pixel's alpha by the shape's coverage there, so partly transparent
// pixels keep their transparency and gain the shape's. A premultiplied target stays
// premultiplied (its colours scale with the alpha); any other becomes Format_ARGB32.
void ApplyShapeMask(QImage& Target, TCardShape Shape, float RadiusPx);
