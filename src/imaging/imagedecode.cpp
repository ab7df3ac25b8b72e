// Decoding with Qt's image readers, kept within the reader's allocation limit (large
// JPEG files shrink while they decode) and within this machine's memory.
#include "imagedecode.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTransform>
#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <set>

#include <tiffio.h>

#include "imagefilelayout.h"
#include "jpegturbo.h"
#include "resample.h"
#include "rounding.h"
#include "systemmemory.h"

namespace {

// Refuse a decode that would take more than half of the machine's memory: such a
// header is more likely a broken or hostile file than a picture to print. The limit is
// shared by every thread: decodes that together would pass it wait for one another.
std::atomic<std::int64_t> gDecodeLimit{0};
std::int64_t MaxDecodeBytes() {
  static const std::int64_t usual = PhysicalMemoryBytes() / 2;
  const std::int64_t set = gDecodeLimit.load();
  return set > 0 ? set : usual;
}

std::mutex gBudgetMutex;
std::condition_variable gBudgetFreed;
std::int64_t gReservedBytes = 0;
std::int64_t gReservedPeak = 0;

// Holds `bytes` of the shared decode budget for as long as it lives.
class TDecodeReservation {
 public:
  explicit TDecodeReservation(std::int64_t bytes) : FBytes(bytes) {
    std::unique_lock lock(gBudgetMutex);
    // A decode that fits alone always gets its turn once the others are done.
    gBudgetFreed.wait(lock, [&] {
      return gReservedBytes == 0 || gReservedBytes + FBytes <= MaxDecodeBytes();
    });
    gReservedBytes += FBytes;
    gReservedPeak = std::max(gReservedPeak, gReservedBytes);
  }
  ~TDecodeReservation() {
    {
      std::lock_guard lock(gBudgetMutex);
      gReservedBytes -= FBytes;
    }
    gBudgetFreed.notify_all();
  }
  TDecodeReservation(const TDecodeReservation&) = delete;
  TDecodeReservation& operator=(const TDecodeReservation&) = delete;

 private:
  std::int64_t FBytes;
};

std::mutex gLimitMutex;
std::multiset<int> gRaisedMb;  // what the reads running above the usual limit need
int gUsualMb = 0;              // the limit before the first of them began

// The limit that covers every read now running: the usual one, or more.
void ApplyLimitLocked() {
  const int needed = gRaisedMb.empty() ? gUsualMb : std::max(gUsualMb, *gRaisedMb.rbegin());
  QImageReader::setAllocationLimit(needed);
}

// What a decode holds while it runs: its share of the budget and the reader's limit.
struct TDecodeAllowance {
  std::optional<TDecodeReservation> Reservation;
  std::optional<TRaisedAllocationLimit> Raise;
};

// A read may allocate `bytes`, unless that is more than this machine should give a
// single image; it then waits for its share of the budget, and Qt's limit is raised,
// for as long as `allowance` lives.
bool AllowAllocation(std::int64_t bytes, TDecodeAllowance& allowance) {
  if (bytes > MaxDecodeBytes()) return false;
  allowance.Reservation.emplace(bytes);
  allowance.Raise.emplace(bytes);
  return true;
}

// What the JPEG reader allocates when asked for `target` out of `stored`: it decodes
// at the smallest DCT scale M/8 that still gives at least the target, then resamples.
std::int64_t ScaledJpegBytes(QSize stored, QSize target) {
  const double f =
      std::min(double(stored.width()) / target.width(), double(stored.height()) / target.height());
  const int m = std::clamp(int(std::ceil(8 / f)), 1, 8);
  const std::int64_t w = (std::int64_t(stored.width()) * m + 7) / 8;
  const std::int64_t h = (std::int64_t(stored.height()) * m + 7) / 8;
  return (w * h + std::int64_t(target.width()) * target.height()) * 4;
}

// The picture as it is meant to be seen, for an EXIF orientation of 1 to 8: the same
// mirroring and quarter turns, in the same order, as Qt's reader applies.
QImage TurnedUpright(QImage image, int orientation) {
  const bool mirror = orientation == 2 || orientation == 3 || orientation == 7;
  const bool flip = orientation == 3 || orientation == 4 || orientation == 5;
  const bool quarter = orientation >= 5;
  if (orientation == 8) {
    image = image.transformed(QTransform().rotate(270));
  } else {
    if (mirror || flip) image = std::move(image).mirrored(mirror, flip);
    if (quarter) image = image.transformed(QTransform().rotate(90));
  }
  if (image.isNull()) throw std::bad_alloc();
  return image;
}

}  // namespace

TRaisedAllocationLimit::TRaisedAllocationLimit(std::int64_t bytes)
    : FNeededMb(int(std::min<std::int64_t>(bytes / (1024 * 1024) + 2, INT_MAX))) {
  std::lock_guard lock(gLimitMutex);
  if (gRaisedMb.empty()) {
    gUsualMb = QImageReader::allocationLimit();
    if (gUsualMb == 0) FNeededMb = 0;  // no limit at all: nothing to raise
  }
  if (FNeededMb == 0 || FNeededMb <= gUsualMb) {
    FNeededMb = 0;
    return;
  }
  gRaisedMb.insert(FNeededMb);
  ApplyLimitLocked();
}

TRaisedAllocationLimit::~TRaisedAllocationLimit() {
  if (FNeededMb == 0) return;
  std::lock_guard lock(gLimitMutex);
  gRaisedMb.erase(gRaisedMb.find(FNeededMb));
  ApplyLimitLocked();
}

namespace {
// libtiff writes its warnings and errors (an unknown tag, a damaged strip) straight to
// standard error. They go through Qt's messages instead, as the other image libraries'
// do: what matters to the user, an image that cannot be read, is said by us.
void TiffMessage(const char* module, const char* format, va_list args) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  qWarning("libtiff: %s: %s", module ? module : "", text);
}

void RouteTiffMessages() {
  static std::once_flag once;
  std::call_once(once, [] {
    TIFFSetWarningHandler(TiffMessage);
    TIFFSetErrorHandler(TiffMessage);
  });
}

// The orientation tag of a PNG that Qt's reader does not apply itself (1: none).
int PngOrientationLeftToUs(const QString& path, QImageReader& reader) {
  if (reader.format() != "png" || reader.transformation() != QImageIOHandler::TransformationNone)
    return 1;
  return ReadPngLayout(path).Orientation;
}
}  // namespace

void SetImageDecodeLimit(std::int64_t bytes) {
  gDecodeLimit.store(std::max<std::int64_t>(0, bytes));
}
std::int64_t ImageDecodeLimit() {
  return MaxDecodeBytes();
}
std::int64_t ImageDecodeReservedPeak() {
  std::lock_guard lock(gBudgetMutex);
  return gReservedPeak;
}
void ResetImageDecodeReservedPeak() {
  std::lock_guard lock(gBudgetMutex);
  gReservedPeak = gReservedBytes;
}

bool TooLargeToDecode(QSize size, bool jpeg) {
  // A JPEG decodes at an eighth of its size at the least; anything else in full, with up
  // to 8 bytes a pixel.
  const std::int64_t bytes =
      jpeg ? (std::int64_t(size.width()) + 7) / 8 * ((std::int64_t(size.height()) + 7) / 8) * 4
           : std::int64_t(size.width()) * size.height() * 8;
  return bytes > MaxDecodeBytes();
}

QSize ImageTooLargeToDecode(const QString& path) {
  const QSize size = ReadUprightImageSize(path);
  if (!size.isValid()) return {};
  QFile file(path);
  const bool jpeg = file.open(QIODevice::ReadOnly) && LooksLikeJpeg(file.read(3));
  return TooLargeToDecode(size, jpeg) ? size : QSize();
}

QSize WorkingSizeFor(QSize full, int maxDim) {
  const int w = full.width(), h = full.height();
  if (w <= maxDim && h <= maxDim) return full;
  const double ratio = std::min(double(maxDim) / w, double(maxDim) / h);
  return {RoundAtLeast(w * ratio, 1), RoundAtLeast(h * ratio, 1)};
}

namespace {
// Enough of a JPEG to hold its headers, unless a large EXIF or colour profile block comes
// first; the caller then asks Qt's reader, which reads on.
constexpr qint64 JPEG_HEAD_BYTES = 64 * 1024;

// The upright size a JPEG's first bytes give, without going through Qt's image plugins;
// invalid when they are not a JPEG's or do not settle it.
QSize JpegUprightSizeOf(const QByteArray& head) {
  const int orientation = LooksLikeJpeg(head) ? JpegOrientation(head) : 0;
  if (orientation == 0) return {};
  const QSize stored = JpegStoredSize(head);
  // Turned a quarter either way (tags 5 to 8), the picture shows the other way round.
  return orientation >= 5 ? stored.transposed() : stored;
}

// A whole JPEG file's bytes decoded at 1/denominator of its stored size, upright: straight
// through libjpeg-turbo, then turned as the orientation tag says. A file it cannot take
// (CMYK, damaged, an EXIF block that does not read) goes through Qt's reader, which knows
// those and repairs what it can.
TDecodedImage DecodeJpegData(QByteArray data, int denominator) {
  QImage image;
  try {
    const QSize stored = JpegStoredSize(data);
    if (!stored.isValid()) return {};
    // The size libjpeg itself gives at that scale, so nothing is resampled.
    const QSize scaled((stored.width() + denominator - 1) / denominator,
                       (stored.height() + denominator - 1) / denominator);
    const std::int64_t bytes = std::int64_t(scaled.width()) * scaled.height() * 4;
    if (bytes > MaxDecodeBytes()) return {};
    if (const int orientation = JpegOrientation(data); orientation > 0) {
      // Turning takes a second bitmap of the same size.
      const TDecodeReservation reserved(orientation > 1 ? 2 * bytes : bytes);
      image = DecodeJpegScaled(data, denominator);
      if (!image.isNull()) return {TurnedUpright(std::move(image), orientation), true};
    }
    TDecodeAllowance allowance;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (!reader.canRead() || reader.format() != "jpeg") return {};
    reader.setScaledSize(scaled);  // in stored terms, before the turn
    if (!AllowAllocation(std::int64_t(scaled.width()) * scaled.height() * 8, allowance)) return {};
    if (!reader.read(&image) || image.isNull()) return {};
  } catch (...) {
    return {};
  }
  if (image.format() != QImage::Format_ARGB32) {
    image.convertTo(QImage::Format_ARGB32);
    if (image.isNull()) throw std::bad_alloc();
  }
  return {image, true};  // a JPEG has no transparency
}
}  // namespace

QSize ReadUprightImageSize(const QString& path) {
  if (!IsRegularImageFile(path)) return {};
  if (QFile file(path); file.open(QIODevice::ReadOnly))
    if (const QSize jpeg = JpegUprightSizeOf(file.read(JPEG_HEAD_BYTES)); jpeg.isValid())
      return jpeg;
  RouteTiffMessages();
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  const QSize stored = reader.size();
  if (!stored.isValid() || stored.isEmpty()) return {};
  // Turned a quarter either way, the picture shows the other way round.
  return reader.transformation() & QImageIOHandler::TransformationRotate90 ||
                 PngOrientationLeftToUs(path, reader) >= 5
             ? stored.transposed()
             : stored;
}

TDecodedImage DecodeWorkingBitmap(const QString& path, int maxDim) {
  if (!IsRegularImageFile(path)) return {};
  // A JPEG kept at its own size is read once and decoded straight through libjpeg-turbo,
  // with the pixels Qt's reader would give.
  if (QFile file(path); file.open(QIODevice::ReadOnly) && file.size() <= MaxDecodeBytes()) {
    QByteArray data = file.read(JPEG_HEAD_BYTES);
    const QSize jpeg = JpegUprightSizeOf(data);
    if (jpeg.isValid() && WorkingSizeFor(jpeg, maxDim) == jpeg) {
      data += file.readAll();
      if (TDecodedImage direct = DecodeJpegData(std::move(data), 1); !direct.Bitmap.isNull())
        return direct;
    }
  }
  QImage image;
  int pngOrientation = 1;
  try {
    TDecodeAllowance allowance;
    RouteTiffMessages();
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    // Photos carry an orientation tag; show them upright as any viewer does.
    reader.setAutoTransform(true);
    if (!reader.canRead()) return {};
    // A PNG cut short is refused here: its decoder would print its own complaints.
    if (reader.format() == "png" && ReadPngLayout(path).Layout != TFileLayout::Whole) return {};
    pngOrientation = PngOrientationLeftToUs(path, reader);
    // The header's size is the stored one, before the orientation turns it, and so
    // is the scaled size the reader takes; the ratio does not depend on the turn.
    const QSize stored = reader.size();
    if (stored.isValid() && !stored.isEmpty()) {
      const QSize target = WorkingSizeFor(stored, maxDim);
      if (reader.format() == "jpeg" && target != stored) {
        reader.setScaledSize(target);
        if (!AllowAllocation(ScaledJpegBytes(stored, target), allowance)) return {};
      } else if (!AllowAllocation(std::int64_t(stored.width()) * stored.height() * 8,
                                  allowance)) {
        // 8 bytes a pixel: 16-bit files decode to 64-bit pixels.
        return {};
      }
    }
    if (!reader.read(&image) || image.isNull()) return {};
    if (pngOrientation > 1) image = TurnedUpright(std::move(image), pngOrientation);
  } catch (...) {
    return {};  // whatever went wrong, the file yields no bitmap
  }

  const bool opaque = IsFullyOpaque(image);
  const QSize target = WorkingSizeFor(image.size(), maxDim);
  if (target != image.size()) {
    image = SmoothResample(image, target, opaque);
  } else if (image.format() != QImage::Format_ARGB32) {
    image.convertTo(QImage::Format_ARGB32);
    if (image.isNull()) throw std::bad_alloc();
  }
  return {image, opaque};
}

TDecodedImage DecodeReducedJpeg(const QString& path, int denominator) {
  if (!IsRegularImageFile(path)) return {};
  // The file is read once; whichever decoder runs works on the bytes in memory.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > MaxDecodeBytes()) return {};
  QByteArray data = file.readAll();
  if (!LooksLikeJpeg(data)) return {};
  return DecodeJpegData(std::move(data), denominator);
}
