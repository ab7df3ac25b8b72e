// Decoding one image file into a working bitmap: upright, 32-bit, and never more
// than WORKING_MAX_DIM pixels on a side, whatever the file's size.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>

// The size a decoded image of `full` pixels is reduced to: the ratio that brings the
// larger side to `maxDim`, each side rounded (halves to even), at least 1. Sizes
// within the limit are kept.
QSize WorkingSizeFor(QSize full, int maxDim);

// The upright size the file's header gives, before any reduction; invalid when the
// header cannot be read.
QSize ReadUprightImageSize(const QString& path);

struct TDecodedImage {
  QImage Bitmap;  // Format_ARGB32, straight alpha; null when the file cannot be decoded
  bool Opaque = false;
};

// Reads the file whatever its name says (the content decides the format). Large JPEG
// files are decoded at a reduced DCT scale; other large files are decoded in full
// when memory allows, then resampled. Decoding errors give a null bitmap; running
// out of memory while resampling throws std::bad_alloc.
TDecodedImage DecodeWorkingBitmap(const QString& path, int maxDim);

// A JPEG decoded at 1/denominator (1, 2, 4 or 8) of its stored size by the decoder's own
// DCT scaling, upright. Null for other formats and for files that cannot be decoded.
TDecodedImage DecodeReducedJpeg(const QString& path, int denominator);

// The most memory the decodes running at one time may take together, shared by every
// thread (0: the usual half of physical memory), and the most they have held so far.
void SetImageDecodeLimit(std::int64_t bytes);
std::int64_t ImageDecodeLimit();
std::int64_t ImageDecodeReservedPeak();
void ResetImageDecodeReservedPeak();

// The upright size of an image too large to decode within that limit; invalid for any
// other file.
QSize ImageTooLargeToDecode(const QString& path);
// The same rule for an upright size already read from the header.
bool TooLargeToDecode(QSize size, bool jpeg);

// Qt's image readers refuse images above one allocation limit for the whole process.
// While this object lives, the limit lets a read allocate `bytes`; the limit in force
// is always the largest that the reads running at the time need, so threads that
// decode at once never lower it under one another, and it is back to its usual value
// once the last of them is done.
class TRaisedAllocationLimit {
 public:
  explicit TRaisedAllocationLimit(std::int64_t bytes);
  ~TRaisedAllocationLimit();
  TRaisedAllocationLimit(const TRaisedAllocationLimit&) = delete;
  TRaisedAllocationLimit& operator=(const TRaisedAllocationLimit&) = delete;

 private:
  int FNeededMb;  // 0 when nothing was raised
};
