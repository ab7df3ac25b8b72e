/*
 * Scales images into white squares and keeps them for reuse. Squares live in a QCache keyed by
 * path and size, costed in bytes, and each entry is checked against its file's modification time
 * and size before it is returned. ListSquareSoon queues list-size requests newest first and starts
 * the worker threads on the first request. Workers make squares outside FMutex, collect them in
 * FMade and post one start of the zero-interval FPostBox timer, whose timeout runs TakeMade on the
 * user-interface thread to cache the squares and call OnReady. The destructor stops and joins the
 * workers before deleting that timer.
 */
#include "cardthumbnails.h"

#include <QFile>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <QPainter>
#include <QSet>
#include <QThread>
#include <QTimer>

#include "fileio.h"
#include "resample.h"
#include "rounding.h"
#include "unitimagecache.h"

namespace {
// Requests beyond this many are the oldest, for rows long scrolled past: dropped.
constexpr size_t MAX_ASKED = 512;

// A null square has zero bytes; counting it as one keeps its entry weighing something against the
// budget.
qint64 BytesOf(const QImage& image) {
  return std::max<qint64>(image.sizeInBytes(), 1);
}
}  // namespace

QImage ScaledIntoSquare(const QString& imgPath, int size) {
  if (imgPath.isEmpty() || !FileExists(imgPath)) return {};
  bool opaque = false;
  // Read-only use of the cache's pixels: a QImage never writes through to the cache.
  const QImage source =
      GetBitmapForRender(imgPath, QSize(size, size), TCropBox{}, &opaque, TBitmapUse::Once);
  if (source.isNull()) return {};
  const QRect at = PictureRectInSquare(source.size(), size);
  const int tw = at.width(), th = at.height();
  QImage scaled = SmoothResample(source, QSize(tw, th), opaque);
  // Alpha is forced to full so transparent pixels show their colour as it is rather than blending
  // with white.
  for (int y = 0; y < th; ++y) {
    auto* line = reinterpret_cast<QRgb*>(scaled.scanLine(y));
    for (int x = 0; x < tw; ++x) line[x] |= 0xff000000u;
  }
  // The white fill is what remains visible around `at`.
  QImage square(size, size, QImage::Format_RGB32);
  square.fill(Qt::white);
  QPainter painter(&square);
  painter.drawImage(at.topLeft(), scaled);
  return square;
}

QRect PictureRectInSquare(QSize picture, int size) {
  if (picture.isEmpty()) return {0, 0, size, size};
  // Example: a 200x100 picture in a 64 square gives ratio 0.32, so 64x32 placed at (0, 16).
  const double ratio = std::min(double(size) / picture.width(), double(size) / picture.height());
  const int tw = RoundAtLeast(picture.width() * ratio, 1);
  const int th = RoundAtLeast(picture.height() * ratio, 1);
  return {(size - tw) / 2, (size - th) / 2, tw, th};
}

TCardThumbnails::TCardThumbnails(qint64 budgetBytes) : FPostBox(std::make_unique<QTimer>()) {
  FKept.setMaxCost(budgetBytes);
  FPostBox->setSingleShot(true);
  FPostBox->setInterval(0);
  QObject::connect(FPostBox.get(), &QTimer::timeout, [this] { TakeMade(); });
}

TCardThumbnails::~TCardThumbnails() {
  {
    std::lock_guard lock(FMutex);
    // Setting FStopping and clearing the queue under the lock makes each woken worker return
    // instead of taking another path; join then waits for any square being made.
    FStopping = true;
    FAsked.clear();
  }
  FWake.notify_all();
  for (std::thread& t : FThreads) t.join();
  // A hand-over still posted goes with its receiver.
  FPostBox.reset();
}

TCardThumbnails::TStamp TCardThumbnails::StampOf(const QString& path) {
#if defined(Q_OS_WIN)
  const std::filesystem::path file(path.toStdWString());
#else
  const QByteArray local = QFile::encodeName(path);
  const std::filesystem::path file(std::string(local.constData(), size_t(local.size())));
#endif
  std::error_code timeError, sizeError;
  const auto time = std::filesystem::last_write_time(file, timeError);
  const auto size = std::filesystem::file_size(file, sizeError);
  // A file that cannot be read gives {-1, -1}, which a file that appears later never matches.
  if (timeError || sizeError) return {-1, -1};
  return {qint64(std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count()),
          qint64(size)};
}

std::optional<QImage> TCardThumbnails::Kept(const QString& imgPath, int size) const {
  const TEntry* entry = FKept.object(qMakePair(imgPath, size));
  // A changed file mismatches its stamp, so the stale entry is skipped until Keep replaces it
  // under the same key.
  if (!entry || entry->Stamp != StampOf(imgPath)) return std::nullopt;
  return entry->Thumb;
}

void TCardThumbnails::Keep(const QString& imgPath, int size, const TStamp& stamp,
                           const QImage& thumb) {
  FKept.insert(qMakePair(imgPath, size), new TEntry{stamp, thumb}, BytesOf(thumb));
}

bool TCardThumbnails::Knows(const QString& imgPath, int size) const {
  return Kept(imgPath, size).has_value();
}

QImage TCardThumbnails::Square(const QString& imgPath, int size) {
  if (std::optional<QImage> known = Kept(imgPath, size)) return *known;
  // The stamp is read before scaling, so a file rewritten meanwhile mismatches next time and is
  // remade.
  const TStamp stamp = StampOf(imgPath);
  const QImage thumb = ScaledIntoSquare(imgPath, size);
  Keep(imgPath, size, stamp, thumb);
  return thumb;
}

std::optional<QImage> TCardThumbnails::ListSquareSoon(const QString& imgPath) {
  if (std::optional<QImage> known = Kept(imgPath, LIST_SIZE)) return known;
  // A missing file's null square is returned at once and is not queued.
  if (imgPath.isEmpty() || !FileExists(imgPath)) return QImage();
  {
    std::lock_guard lock(FMutex);
    if (FAskedOrBusy.contains(imgPath)) {
      // Asked again: it is on screen now, so it goes first.
      const auto it = std::find(FAsked.begin(), FAsked.end(), imgPath);
      if (it != FAsked.end()) {
        FAsked.erase(it);
        FAsked.push_front(imgPath);
      }
      return std::nullopt;
    }
    FAsked.push_front(imgPath);
    FAskedOrBusy.insert(imgPath);
    // Dropping a path from FAskedOrBusy as well lets a later ask queue it again.
    while (FAsked.size() > MAX_ASKED) {
      FAskedOrBusy.remove(FAsked.back());
      FAsked.pop_back();
    }
    // One worker per ideal thread, at least one, started once.
    if (FThreads.empty())
      for (int i = 0; i < std::max(1, QThread::idealThreadCount()); ++i)
        FThreads.emplace_back([this] { Worker(); });
  }
  FWake.notify_one();
  return std::nullopt;
}

void TCardThumbnails::Worker() {
  std::unique_lock lock(FMutex);
  for (;;) {
    FWake.wait(lock, [this] { return FStopping || !FAsked.empty(); });
    if (FStopping) return;
    const QString path = FAsked.front();
    FAsked.pop_front();
    ++FBusy;
    lock.unlock();
    // Scaling runs unlocked so other workers and the user-interface thread can use the queue
    // meanwhile.
    TMade made{path, StampOf(path), ScaledIntoSquare(path, LIST_SIZE)};
    lock.lock();
    --FBusy;
    FMade.push_back(std::move(made));
    // FTakePosted keeps to one queued start until TakeMade clears it.
    if (!FTakePosted) {
      // One hand-over for all the squares made meanwhile.
      FTakePosted = true;
      // Started by name: Qt makes the call it posts itself, and the workers hand over
      // nothing but through FMutex.
      QMetaObject::invokeMethod(FPostBox.get(), "start", Qt::QueuedConnection);
    }
    // Wakes WaitUntilIdle once nothing is queued or being made.
    if (FAsked.empty() && FBusy == 0) FIdle.notify_all();
  }
}

void TCardThumbnails::TakeMade() {
  std::vector<TMade> made;
  {
    std::lock_guard lock(FMutex);
    made.swap(FMade);
    FTakePosted = false;
    for (const TMade& m : made) FAskedOrBusy.remove(m.Path);
  }
  for (const TMade& m : made) Keep(m.Path, LIST_SIZE, m.Stamp, m.Thumb);
  // OnReady runs only when squares were actually taken.
  if (!made.empty() && OnReady) OnReady();
}

void TCardThumbnails::WaitUntilIdle() {
  {
    std::unique_lock lock(FMutex);
    FIdle.wait(lock, [this] { return FAsked.empty() && FBusy == 0; });
  }
  // Called directly because the posted timer cannot fire while this thread was waiting.
  TakeMade();
}
