// JPEG straight through libjpeg-turbo's TurboJPEG interface: the same decoder and
// encoder Qt's JPEG plugin drives, without its per-line conversions, so the pixels are
// the ones Qt gives (same DCT method, same upsampling) for much less work.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// The orientation entry of an EXIF block (a TIFF header and its first directory, as
// JPEG and PNG files hold it): 1 when there is none, 0 when the block is malformed.
int ExifOrientation(const unsigned char* tiff, size_t size);

// Whether the bytes start like a JPEG file.
bool LooksLikeJpeg(const QByteArray& data);

// The EXIF orientation tag of a JPEG (1 to 8), 1 when the file has none, or 0 when its
// EXIF block cannot be read with certainty: a picture that may need turning.
int JpegOrientation(const QByteArray& data);

// The stored size of a JPEG from its header; invalid when the header cannot be read.
QSize JpegStoredSize(const QByteArray& data);

// The JPEG decoded at 1/denominator (1, 2, 4 or 8) of its stored size, each side rounded
// up as the decoder's DCT scaling gives it, in Format_ARGB32 with every pixel opaque.
// The orientation tag is not applied. Null when the decoder cannot give RGB pixels
// (a CMYK file) or the data is broken.
QImage DecodeJpegScaled(const QByteArray& data, int denominator);

// An opaque 32-bit image (Format_RGB32 or Format_ARGB32 with every alpha 255) as a
// baseline JPEG with 4:2:0 chroma subsampling, byte for byte what Qt's JPEG writer
// gives at that quality. Empty when the encoder fails, with its reason in `error`.
QByteArray EncodeJpeg(const QImage& opaque, int quality, QString* error = nullptr);
