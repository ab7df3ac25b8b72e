// Images made on the fly for the tests: flat colours and four quadrants, in memory or
// saved to disk.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// A w x h image of one colour. QColor(QRgb) drops the alpha: a see-through colour
// is given as QColor::fromRgba(...).
QImage SolidImage(int w, int h, QColor colour, QImage::Format format = QImage::Format_ARGB32);

// Writes a w x h image of one colour to `path`, in the format its suffix names, making
// its folder if needed; fails the test on error. Returns `path`.
QString WriteSolidImage(const QString& path, QColor colour, int w, int h,
                        QImage::Format format = QImage::Format_ARGB32);

// An image of four flat quadrants: red top-left, green top-right, blue bottom-left,
// white bottom-right.
QImage Quadrants(int w, int h, QImage::Format format = QImage::Format_RGB32);

// Saves `image` in `format` ("png", "jpeg", "bmp", "tiff"); fails the test on error.
void SaveImage(const QImage& image, const QString& path, const char* format, int quality = -1);

// Colour distance: the largest difference between the channels, alpha included.
int ColourDistance(QRgb a, QRgb b);
