// The engine's fine resampling filter: area averaging along an axis that shrinks,
// linear interpolation along an axis that grows, colours weighted by their alpha.
#pragma once

#include <QImage>
#include <QSize>

// A new Format_ARGB32 image of exactly `size` (each side at least 1). `sourceOpaque`
// says every source pixel has alpha 255, which lets the filter skip the alpha
// weighting; a wrong `true` would average colours of transparent pixels.
QImage SmoothResample(const QImage& source, QSize size, bool sourceOpaque);

// True when every pixel of the image has alpha 255.
bool IsFullyOpaque(const QImage& image);
