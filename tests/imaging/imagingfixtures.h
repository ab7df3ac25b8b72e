// Image files made on the fly for the imaging tests: photos with an orientation tag,
// CMYK JPEG, chroma sampling Qt never writes, and broken files.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// A JPEG of `image` carrying an EXIF orientation tag (1 ... 8).
QByteArray JpegWithOrientation(const QImage& image, int orientation);

// A w x h CMYK JPEG of one colour, written as Adobe software writes them (inverted
// values, Adobe marker).
QByteArray CmykJpeg(int w, int h, uchar c, uchar m, uchar y, uchar k);

// A JPEG of `image` whose luminance is sampled hSamp x vSamp times as densely as its
// colour (1 x 1 gives 4:4:4, 2 x 1 gives 4:2:2), which Qt's writer never makes.
QByteArray JpegWithSampling(const QImage& image, int hSamp, int vSamp);

// A PNG of `image` carrying an eXIf chunk with orientation tag `orientation` (1 ... 8).
QByteArray PngWithOrientation(const QImage& image, int orientation);

// A PNG whose header claims `w` x `h` pixels but that holds a 1 x 1 image.
QByteArray PngClaimingSize(quint32 w, quint32 h);
