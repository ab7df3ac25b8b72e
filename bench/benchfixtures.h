// Photo-like source images for benchmarks and sample renders: smooth colour fields,
// some edges and grain, so JPEG sizes and decode times resemble real photographs.
#pragma once

#include <QImage>
#include <QString>

QImage PhotoLike(int w, int h, unsigned seed = 1);
// Writes PhotoLike(w, h) as a JPEG of quality 90 unless the file is already there.
QString PhotoLikeJpeg(const QString& folder, int w, int h);

// Creates the QGuiApplication that card numbers need, on the offscreen platform
// unless another one is asked for.
void EnsureGuiApplication();
