// The engine's fine resampling filter: area averaging along an axis that shrinks,
// linear interpolation along an axis that grows, colours weighted by their alpha.
#pragma once

#include <QImage>
#include <QPointF>
#include <QSize>
#include <QSizeF>

// A new Format_ARGB32 image of exactly `size` (each side at least 1). `sourceOpaque`
// says every source pixel has alpha 255, which lets the filter skip the alpha
// weighting; a wrong `true` would average colours of transparent pixels.
QImage SmoothResample(const QImage& source, QSize size, bool sourceOpaque);

// Writes into `dst` (a Format_ARGB32 image, or a view of part of one) a window onto the
// source as the same filter sees it at `step` source pixels per output pixel: output
// pixel (x, y) covers the source from origin + (x * step.width, y * step.height), one
// step on each axis. Along an axis the filter averages when told it shrinks there, else
// interpolates, so that windows next to a picture resampled whole carry on its pixels
// seamlessly. Past the source's edges its pixels are mirrored.
void SmoothResampleWindowInto(const QImage& source, QPointF origin, QSizeF step, QImage& dst,
                              bool sourceOpaque, bool shrinkX, bool shrinkY);

// True when every pixel of the image has alpha 255.
bool IsFullyOpaque(const QImage& image);
