// The card list's square thumbnails: each image scaled into a white square. The list's
// squares are made by worker threads on demand, newest request first, so the rows on
// screen come first however fast the list scrolls; the made squares are kept, within a
// memory budget, while their files are unchanged.
#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QTimer>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class TCardThumbnails {
 public:
  static constexpr int LIST_SIZE = 64;
  // What the kept squares may hold at most: a few thousand list squares.
  static constexpr qint64 DEFAULT_BUDGET_BYTES = 64LL * 1024 * 1024;

  explicit TCardThumbnails(qint64 budgetBytes = DEFAULT_BUDGET_BYTES);
  // Waits for the squares being made; those only asked for are dropped.
  ~TCardThumbnails();
  TCardThumbnails(const TCardThumbnails&) = delete;
  TCardThumbnails& operator=(const TCardThumbnails&) = delete;

  // The image scaled to fit a white size x size square, centred, alpha ignored; a null
  // image when there is no readable image at the path. Made here and now when not kept.
  // User-interface thread only.
  QImage Square(const QString& imgPath, int size);

  // The list-size square when it is kept for the file as it is now; otherwise nothing,
  // and a worker is asked to make it. OnReady runs on the user-interface thread once
  // squares asked for are kept. A path with no file needs no work: its null square
  // comes at once.
  std::optional<QImage> ListSquareSoon(const QString& imgPath);
  std::function<void()> OnReady;

  // Whether a square of that size is kept for the file as it is now.
  bool Knows(const QString& imgPath, int size) const;
  // Until every square asked for is made and kept (tests and benchmarks).
  void WaitUntilIdle();
  // What the kept squares hold now, in bytes.
  qint64 KeptBytes() const { return FKept.totalCost(); }

 private:
  // The file's modification time (nanoseconds since the epoch) and size; -1, -1 when it
  // is not there. Read without the local time zone: no time-zone work on every row painted,
  // nor from the workers, whose libc time-zone state is shared.
  using TStamp = QPair<qint64, qint64>;
  struct TEntry {
    TStamp Stamp;
    QImage Thumb;
  };
  struct TMade {
    QString Path;
    TStamp Stamp;
    QImage Thumb;
  };
  static TStamp StampOf(const QString& path);
  std::optional<QImage> Kept(const QString& imgPath, int size) const;
  void Keep(const QString& imgPath, int size, const TStamp& stamp, const QImage& thumb);
  void Worker();
  // On the user-interface thread: keeps what the workers made and tells the list.
  void TakeMade();

  QCache<QPair<QString, int>, TEntry> FKept;

  // Shared with the workers, under FMutex.
  std::mutex FMutex;
  std::condition_variable FWake;
  std::condition_variable FIdle;
  std::deque<QString> FAsked;  // newest first
  QSet<QString> FAskedOrBusy;
  std::vector<TMade> FMade;
  int FBusy = 0;
  bool FTakePosted = false;
  bool FStopping = false;
  std::vector<std::thread> FThreads;
  // Started from the workers when squares are made: it takes them on the user-interface
  // thread. Deleted first, so no hand-over runs after the rest is gone.
  std::unique_ptr<QTimer> FPostBox;
};

// The squares themselves. Safe on any thread: a file read for a thumbnail is not kept
// in the decoded-image cache, so a big deck's scans do not fill it.
QImage ScaledIntoSquare(const QString& imgPath, int size);
// Where a picture of that size lies in its size x size square, the white around it left
// out (a card's colour is drawn on the picture alone).
QRect PictureRectInSquare(QSize picture, int size);
