// The card list's square thumbnails: each image scaled into a white square, made on
// every core while the list is filled, and kept while its file is unchanged so that a
// rebuild after each search keystroke costs no resampling.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class TCardThumbnails {
 public:
  static constexpr int LIST_SIZE = 64;

  TCardThumbnails();
  ~TCardThumbnails();

  // The image scaled to fit a white size x size square, centred, alpha ignored; a null
  // image when there is no readable image at the path. User-interface thread only.
  QImage Square(const QString& imgPath, int size);
  // Whether a square of that size is kept for the file as it is now.
  bool Knows(const QString& imgPath, int size) const;

  // Until EndBatch, the list-size squares of `paths` (each once, in the order the list
  // will ask for them) are made ahead on every core.
  void BeginBatch(QStringList paths);
  void EndBatch();

 private:
  class TBatch;
  using TStamp = QPair<QDateTime, qint64>;
  struct TEntry {
    TStamp Stamp;
    QImage Thumb;
  };
  static constexpr int MAX_ENTRIES = 4096;  // 16 KB each: a crude bound will do
  static TStamp StampOf(const QString& path);
  std::optional<QImage> Kept(const QString& imgPath, int size) const;

  QHash<QPair<QString, int>, TEntry> FKept;
  std::unique_ptr<TBatch> FBatch;
};

// The squares themselves, made from the decoded image cache.
QImage ScaledIntoSquare(const QString& imgPath, int size);
