#include "cardthumbnails.h"

#include <QFileInfo>
#include <QPainter>
#include <QThread>

#include "fileio.h"
#include "orderedpipeline.h"
#include "resample.h"
#include "rounding.h"
#include "unitimagecache.h"

QImage ScaledIntoSquare(const QString& imgPath, int size) {
  if (imgPath.isEmpty() || !FileExists(imgPath)) return {};
  bool opaque = false;
  // Read-only use of the cache's pixels: a QImage never writes through to the cache.
  const QImage source = GetBitmapForRender(imgPath, QSize(size, size), TCropBox{}, &opaque);
  if (source.isNull()) return {};
  const double ratio = std::min(double(size) / source.width(), double(size) / source.height());
  const int tw = RoundAtLeast(source.width() * ratio, 1);
  const int th = RoundAtLeast(source.height() * ratio, 1);
  QImage scaled = SmoothResample(source, QSize(tw, th), opaque);
  for (int y = 0; y < th; ++y) {
    auto* line = reinterpret_cast<QRgb*>(scaled.scanLine(y));
    for (int x = 0; x < tw; ++x) line[x] |= 0xff000000u;
  }
  QImage square(size, size, QImage::Format_RGB32);
  square.fill(Qt::white);
  QPainter painter(&square);
  painter.drawImage(QPoint((size - tw) / 2, (size - th) / 2), scaled);
  return square;
}

// One fill's squares, made ahead while the list takes them in order: decoding and
// resampling large scans is the slow part. It lives only as long as the fill.
class TCardThumbnails::TBatch {
 public:
  explicit TBatch(QStringList paths)
      : FPaths(std::move(paths)),
        FPipeline(int(FPaths.size()), QThread::idealThreadCount(), 2 * QThread::idealThreadCount(),
                  [this](int i) { return ScaledIntoSquare(FPaths[i], LIST_SIZE); }) {
    for (int i = 0; i < FPaths.size(); ++i) FIndex.insert(FPaths[i], i);
  }

  // Waits for the square; nothing for a path or size the batch does not make.
  std::optional<QImage> Get(const QString& path, int size) {
    const auto it = FIndex.constFind(path);
    if (size != LIST_SIZE || it == FIndex.constEnd()) return std::nullopt;
    // Results come in order; those skipped over (a missing back) are kept too.
    for (; FTaken <= *it; ++FTaken) FDone.insert(FPaths[FTaken], FPipeline.Take(FTaken));
    return FDone.value(path);
  }

 private:
  const QStringList FPaths;
  QHash<QString, int> FIndex;
  QHash<QString, QImage> FDone;
  int FTaken = 0;
  TOrderedPipeline<QImage> FPipeline;  // last, so its threads stop before the rest goes
};

TCardThumbnails::TCardThumbnails() = default;
TCardThumbnails::~TCardThumbnails() = default;

TCardThumbnails::TStamp TCardThumbnails::StampOf(const QString& path) {
  const QFileInfo info(path);
  return {info.lastModified(), info.size()};
}

std::optional<QImage> TCardThumbnails::Kept(const QString& imgPath, int size) const {
  const auto it = FKept.constFind(qMakePair(imgPath, size));
  if (it == FKept.constEnd() || it->Stamp != StampOf(imgPath)) return std::nullopt;
  return it->Thumb;
}

bool TCardThumbnails::Knows(const QString& imgPath, int size) const {
  return Kept(imgPath, size).has_value();
}

QImage TCardThumbnails::Square(const QString& imgPath, int size) {
  if (std::optional<QImage> known = Kept(imgPath, size)) return *known;
  std::optional<QImage> thumb;
  if (FBatch) thumb = FBatch->Get(imgPath, size);
  if (!thumb) thumb = ScaledIntoSquare(imgPath, size);
  if (FKept.size() >= MAX_ENTRIES) FKept.clear();
  FKept.insert(qMakePair(imgPath, size), {StampOf(imgPath), *thumb});
  return *thumb;
}

void TCardThumbnails::BeginBatch(QStringList paths) {
  FBatch = std::make_unique<TBatch>(std::move(paths));
}

void TCardThumbnails::EndBatch() {
  FBatch.reset();
}
