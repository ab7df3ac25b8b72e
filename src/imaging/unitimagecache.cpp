// One mutex guards the entries, the recency list and the decodes in flight; decoding
// itself runs outside the lock, so threads decoding different files do not wait on
// each other, and a thread asking for a file already being decoded waits for it.
#include "unitimagecache.h"

#include <QFile>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <system_error>
#include <unordered_map>

#include "imagedecode.h"
#include "systemmemory.h"

namespace {

// What identifies the content of a file without reading it.
struct FileStamp {
  std::int64_t ModifiedNs = 0;
  std::int64_t Size = 0;
  bool operator==(const FileStamp&) const = default;
};

std::filesystem::path ToFsPath(const QString& path) {
#if defined(Q_OS_WIN)
  return std::filesystem::path(path.toStdWString());
#else
  const QByteArray local = QFile::encodeName(path);
  return std::filesystem::path(std::string(local.constData(), size_t(local.size())));
#endif
}

// Only regular files (symbolic links followed): reading a pipe or a device could block.
bool StampOf(const QString& path, FileStamp& stamp) {
  std::error_code ec;
  const auto fsPath = ToFsPath(path);
  if (!std::filesystem::is_regular_file(fsPath, ec) || ec) return false;
  const auto size = std::filesystem::file_size(fsPath, ec);
  if (ec) return false;
  const auto time = std::filesystem::last_write_time(fsPath, ec);
  if (ec) return false;
  stamp.Size = std::int64_t(size);
  stamp.ModifiedNs =
      std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
  return true;
}

struct Entry {
  FileStamp Stamp;
  QImage Bitmap;
  bool Opaque = false;
  std::int64_t Bytes = 0;
  std::list<QString>::iterator Recent;
};

struct PendingDecode {
  FileStamp Stamp;
  bool Done = false;
  QImage Bitmap;
  bool Opaque = false;
};

// Reduction 1: the working bitmap; 2, 4 or 8: a JPEG as its decoder gives it at that
// fraction of its stored size, for renders that need fewer pixels (a 300 DPI card or a
// thumbnail from a large scan). Null when the file cannot be decoded so.
TDecodedImage DecodeAt(const QString& file, int reduction) {
  return reduction > 1 ? DecodeReducedJpeg(file, reduction)
                       : DecodeWorkingBitmap(file, WORKING_MAX_DIM);
}

// A reduced decode is its own entry, beside the file's working bitmap.
QString EntryKey(const QString& file, int reduction) {
  return reduction > 1 ? file + QChar(u'\0') + QString::number(reduction) : file;
}

std::int64_t DefaultBudget() {
  return std::min<std::int64_t>(PhysicalMemoryBytes() / 4, std::int64_t(4) << 30);
}

class ImageCache {
 public:
  // reduction 1: the working bitmap; 2, 4 or 8: a JPEG decoded at that fraction.
  QImage Get(const QString& path, bool* isOpaque, int reduction = 1);
  QImage Peek(const QString& path, bool* isOpaque, int reduction = 1);
  QSize SizeOf(const QString& path);
  void Clear();
  void SetBudget(std::int64_t bytes);
  std::int64_t Budget() {
    std::lock_guard lock(FMutex);
    return FBudget;
  }
  std::int64_t Bytes() {
    std::lock_guard lock(FMutex);
    return FBytes;
  }
  int Count() {
    std::lock_guard lock(FMutex);
    return int(FEntries.size());
  }
  int Decodes() const { return FDecodes.load(); }
  void CountDecode() { FDecodes.fetch_add(1); }

 private:
  void RemoveLocked(std::unordered_map<QString, Entry>::iterator it);
  void StoreLocked(const QString& path, const PendingDecode& decoded);
  void EvictLocked();

  std::mutex FMutex;
  std::condition_variable FDecodeFinished;
  std::unordered_map<QString, Entry> FEntries;
  std::list<QString> FRecent;  // most recently used first
  std::unordered_map<QString, std::shared_ptr<PendingDecode>> FPending;
  std::int64_t FBudget = DefaultBudget();
  std::int64_t FBytes = 0;
  std::atomic<int> FDecodes{0};
};

ImageCache& Cache() {
  static ImageCache cache;
  return cache;
}

QImage ImageCache::Peek(const QString& file, bool* isOpaque, int reduction) {
  FileStamp stamp;
  if (file.isEmpty() || !StampOf(file, stamp)) return {};
  const QString path = EntryKey(file, reduction);
  std::lock_guard lock(FMutex);
  auto it = FEntries.find(path);
  if (it == FEntries.end() || !(it->second.Stamp == stamp)) return {};
  FRecent.splice(FRecent.begin(), FRecent, it->second.Recent);
  if (isOpaque) *isOpaque = it->second.Opaque;
  return it->second.Bitmap;
}

QImage ImageCache::Get(const QString& file, bool* isOpaque, int reduction) {
  FileStamp stamp;
  if (file.isEmpty() || !StampOf(file, stamp)) return {};
  const QString path = EntryKey(file, reduction);

  std::shared_ptr<PendingDecode> mine;
  {
    std::unique_lock lock(FMutex);
    for (;;) {
      if (auto it = FEntries.find(path); it != FEntries.end()) {
        if (it->second.Stamp == stamp) {
          FRecent.splice(FRecent.begin(), FRecent, it->second.Recent);
          if (isOpaque) *isOpaque = it->second.Opaque;
          return it->second.Bitmap;
        }
        RemoveLocked(it);  // the file changed since it was decoded
      }
      auto pending = FPending.find(path);
      if (pending == FPending.end()) break;
      // Someone is decoding this path: take their result if it is of the same file
      // version, otherwise wait for them to finish and look again.
      std::shared_ptr<PendingDecode> theirs = pending->second;
      FDecodeFinished.wait(lock, [&] { return theirs->Done; });
      if (theirs->Stamp == stamp) {
        if (isOpaque) *isOpaque = theirs->Opaque;
        return theirs->Bitmap;
      }
    }
    mine = std::make_shared<PendingDecode>();
    mine->Stamp = stamp;
    FPending.emplace(path, mine);
  }

  // Whatever happens, waiting threads must be released and the path freed.
  struct Finish {
    ImageCache& Self;
    const QString& Path;
    std::shared_ptr<PendingDecode>& Pending;
    ~Finish() {
      {
        std::lock_guard lock(Self.FMutex);
        Pending->Done = true;
        Self.FPending.erase(Path);
        if (!Pending->Bitmap.isNull()) Self.StoreLocked(Path, *Pending);
      }
      Self.FDecodeFinished.notify_all();
    }
  } finish{*this, path, mine};

  FDecodes.fetch_add(1);
  const TDecodedImage decoded = DecodeAt(file, reduction);
  mine->Bitmap = decoded.Bitmap;
  mine->Opaque = decoded.Opaque;
  if (isOpaque) *isOpaque = decoded.Opaque;
  return decoded.Bitmap;
}

QSize ImageCache::SizeOf(const QString& path) {
  FileStamp stamp;
  if (path.isEmpty() || !StampOf(path, stamp)) return {};
  {
    std::lock_guard lock(FMutex);
    if (auto it = FEntries.find(path); it != FEntries.end() && it->second.Stamp == stamp)
      return it->second.Bitmap.size();
  }
  const QSize upright = ReadUprightImageSize(path);
  return upright.isValid() ? WorkingSizeFor(upright, WORKING_MAX_DIM) : QSize();
}

void ImageCache::RemoveLocked(std::unordered_map<QString, Entry>::iterator it) {
  FBytes -= it->second.Bytes;
  FRecent.erase(it->second.Recent);
  FEntries.erase(it);
}

void ImageCache::StoreLocked(const QString& path, const PendingDecode& decoded) {
  const std::int64_t bytes = decoded.Bitmap.sizeInBytes();
  if (bytes > FBudget) return;  // would push out everything and still not fit
  if (auto old = FEntries.find(path); old != FEntries.end()) RemoveLocked(old);
  FRecent.push_front(path);
  FEntries.emplace(path,
                   Entry{decoded.Stamp, decoded.Bitmap, decoded.Opaque, bytes, FRecent.begin()});
  FBytes += bytes;
  EvictLocked();
}

void ImageCache::EvictLocked() {
  while (FBytes > FBudget && !FRecent.empty()) RemoveLocked(FEntries.find(FRecent.back()));
}

void ImageCache::Clear() {
  std::lock_guard lock(FMutex);
  FEntries.clear();
  FRecent.clear();
  FBytes = 0;
}

void ImageCache::SetBudget(std::int64_t bytes) {
  std::lock_guard lock(FMutex);
  FBudget = std::max<std::int64_t>(0, bytes);
  EvictLocked();
}

}  // namespace

QImage GetWorkingBitmap(const QString& ImgPath, bool* isOpaque) {
  return Cache().Get(ImgPath, isOpaque);
}

namespace {
// The bitmap at `reduction` (1: the working bitmap) from the cache, or decoded without
// being kept when the cache does not hold it.
QImage DecodeUncached(const QString& path, int reduction, bool* isOpaque) {
  if (QImage held = Cache().Peek(path, isOpaque, reduction); !held.isNull()) return held;
  FileStamp stamp;
  if (path.isEmpty() || !StampOf(path, stamp)) return {};
  Cache().CountDecode();
  const TDecodedImage decoded = DecodeAt(path, reduction);
  if (isOpaque) *isOpaque = decoded.Opaque;
  return decoded.Bitmap;
}
}  // namespace

QImage GetBitmapForRender(const QString& ImgPath, QSize target, const TCropBox& crop,
                          bool* isOpaque, TBitmapUse use) {
  const auto get = [&](int reduction) {
    return use == TBitmapUse::Once ? DecodeUncached(ImgPath, reduction, isOpaque)
                                   : Cache().Get(ImgPath, isOpaque, reduction);
  };
  // The source is chosen from the file and the render alone, never from what the cache
  // happens to hold, so a card comes out the same whenever it is rendered.
  const QSize upright = ReadUprightImageSize(ImgPath);
  if (upright.isValid() && !target.isEmpty()) {
    const QSize working = WorkingSizeFor(upright, WORKING_MAX_DIM);
    const double keptW = crop.Defined ? std::clamp(crop.Right - crop.Left, 1e-6, 1.0) : 1.0;
    const double keptH = crop.Defined ? std::clamp(crop.Bottom - crop.Top, 1e-6, 1.0) : 1.0;
    // The fraction of the stored picture the render needs, across and down.
    const double needed = std::max(target.width() / (keptW * upright.width()),
                                   target.height() / (keptH * upright.height()));
    int denominator = 8;
    while (denominator > 1 && 1.0 / denominator < needed) denominator /= 2;
    const bool smaller = (upright.width() + denominator - 1) / denominator <= working.width() &&
                         (upright.height() + denominator - 1) / denominator <= working.height();
    if (denominator > 1 && smaller) {
      if (QImage reduced = get(denominator); !reduced.isNull()) return reduced;
    }
  }
  return get(1);
}

QImage PeekWorkingBitmap(const QString& ImgPath, bool* isOpaque) {
  return Cache().Peek(ImgPath, isOpaque);
}

QImage GetWorkingBitmapCopy(const QString& ImgPath) {
  const QImage shared = GetWorkingBitmap(ImgPath);
  if (shared.isNull()) return {};
  QImage copy = shared.copy();
  if (copy.isNull()) throw std::bad_alloc();
  return copy;
}

QSize GetWorkingSize(const QString& ImgPath) {
  return Cache().SizeOf(ImgPath);
}
void ClearImageCache() {
  Cache().Clear();
}
void SetImageCacheBudget(std::int64_t bytes) {
  Cache().SetBudget(bytes);
}
std::int64_t ImageCacheBudget() {
  return Cache().Budget();
}
std::int64_t DefaultImageCacheBudget() {
  return DefaultBudget();
}
std::int64_t ImageCacheBytes() {
  return Cache().Bytes();
}
int ImageCacheEntryCount() {
  return Cache().Count();
}
int ImageCacheDecodeCount() {
  return Cache().Decodes();
}
