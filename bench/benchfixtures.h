// Photo-like source images for benchmarks and sample renders: smooth colour fields,
// some edges and grain, so JPEG sizes and decode times resemble real photographs.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

QImage PhotoLike(int w, int h, unsigned seed = 1);
// Writes PhotoLike(w, h) as a JPEG of quality 90 unless the file is already there.
QString PhotoLikeJpeg(const QString& folder, int w, int h);
// A deck of `cards` distinct w x h photo-like JPEGs named prefix_000.jpg (`digits` wide),
// each written unless already there; their paths in order.
QStringList PhotoLikeDeck(const QString& folder, const QString& prefix, int cards, int w, int h,
                          int quality, int digits = 3);

// Before the application starts: the window's settings and recovery files go to
// `folder`, away from the user's own, and the platform is offscreen unless another one
// is asked for.
void PrepareWindowBench(const QString& folder);

// Creates the QGuiApplication that card numbers need, on the offscreen platform
// unless another one is asked for.
void EnsureGuiApplication();
