/*
 * Builds test images in memory, either one flat colour or four quadrants, and writes them to disk.
 * Save failures are reported through gtest assertions rather than exceptions. A per-channel
 * distance compares two pixels.
 */
#include "testimages.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>

#include <algorithm>
#include <cstdlib>

QImage SolidImage(int w, int h, QColor colour, QImage::Format format) {
  QImage img(w, h, format);
  img.fill(colour);
  return img;
}

QString WriteSolidImage(const QString& path, QColor colour, int w, int h, QImage::Format format) {
  QDir().mkpath(QFileInfo(path).path());
  EXPECT_TRUE(SolidImage(w, h, colour, format).save(path)) << qPrintable(path);
  return path;
}

QImage Quadrants(int w, int h, QImage::Format format) {
  QImage img(w, h, QImage::Format_RGB32);
  const QRgb colours[4] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    // The quadrant index is (y >= h/2)*2 + (x >= w/2). For a 10 x 10 image, pixel (7, 2) gives 1
    // (green) and pixel (3, 8) gives 2 (blue). With odd sizes the middle row and column fall in
    // the lower and right quadrants.
    for (int x = 0; x < w; ++x) line[x] = colours[(y >= h / 2) * 2 + (x >= w / 2)];
  }
  return format == QImage::Format_RGB32 ? img : img.convertToFormat(format);
}

void SaveImage(const QImage& image, const QString& path, const char* format, int quality) {
  QImageWriter writer(path, format);
  // A negative quality leaves the writer's default quality in place.
  if (quality >= 0) writer.setQuality(quality);
  // ASSERT_TRUE in a void helper returns only from SaveImage. The calling test keeps running, but
  // it is already marked failed.
  ASSERT_TRUE(writer.write(image)) << qPrintable(path) << ": " << qPrintable(writer.errorString());
}

int ColourDistance(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                   std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}
