// A card shape's outline as lines and elliptic arcs: the one description the mask fills,
// the cut files and the PDF trace and the crop editor shows. It is built in the card
// bitmap's own box and mapped onto any other box (millimetres, points, screen pixels).
#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QSize>
#include <QTransform>
#include <vector>

#include "DeckDataModel.h"

// One piece of an outline, from the previous piece's end to `To`: a straight line, or
// an arc of the ellipse (Centre, Rx, Ry) running through the angles StartRad to
// StartRad + SweepRad (parametric angles, y downward, so a positive sweep turns
// clockwise on screen).
struct TOutlineSegment {
  bool Arc = false;
  QPointF To;
  QPointF Centre;
  double Rx = 0, Ry = 0;
  double StartRad = 0, SweepRad = 0;
};

// A closed outline; its last segment ends exactly at Start.
struct TShapeOutline {
  QPointF Start;
  std::vector<TOutlineSegment> Segments;
};

// The outline of a WidthPx x HeightPx card bitmap's shape, in its pixels: (0, 0) is the
// top-left corner of the top-left pixel, y runs downward. RadiusPx rounds the corners
// of the rectangle and square shapes. This is the edge the card is cut along.
TShapeOutline CardShapeOutline(int WidthPx, int HeightPx, TCardShape Shape, float RadiusPx);

// The outline carried by Map, which may scale each axis (a negative factor mirrors it),
// swap the axes (quarter turns) and move; anything else would shear the arcs.
TShapeOutline MappedOutline(const TShapeOutline& Outline, const QTransform& Map);

// The outline mapped from the WidthPx x HeightPx box it was built in onto Box, y
// downward in both.
TShapeOutline OutlineInBox(const TShapeOutline& Outline, QSizeF From, const QRectF& Box);

// The outline as one closed subpath, arcs as Qt draws them (cubic curves).
QPainterPath OutlinePainterPath(const TShapeOutline& Outline);
