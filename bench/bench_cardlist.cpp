// Times the card list's thumbnails for a deck of photo-like 1500 x 2100 JPEGs: an import
// through the window's own command with a cold image cache, until the thumbnails the
// list asked for are made, then full rebuilds, which reuse the thumbnails of unchanged
// files.
// Usage: bench_cardlist [cards] [folder]   (defaults: 200, /tmp/quillory-bench-cardlist)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <ctime>

#include "benchfixtures.h"
#include "unit1.h"
#include "windowparts.h"
#include "systemmemory.h"
#include "unitimagecache.h"

namespace {
// Processor time of every thread of the process, in milliseconds.
double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Wall time, and processor time summed over threads: on a busy machine the second
// still says how much work was done.
template <typename F>
void Time(const char* what, F&& run) {
  const int decodesBefore = ImageCacheDecodeCount();
  const double cpuBefore = CpuMs();
  QElapsedTimer clock;
  clock.start();
  run();
  std::printf("%-44s %8.0f ms wall %8.0f ms cpu  (%d decodes)\n", what, clock.nsecsElapsed() / 1e6,
              CpuMs() - cpuBefore, ImageCacheDecodeCount() - decodesBefore);
}
}  // namespace

int main(int argc, char** argv) {
  KeepFreedImageMemoryForReuse();  // as the programs do at start-up
  // The window reads and writes its settings: keep them away from the user's own.
  QTemporaryDir home;
  PrepareWindowBench(home.path());
  QApplication app(argc, argv);
  const int cards = argc > 1 ? std::atoi(argv[1]) : 200;
  const QString folder =
      argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("/tmp/quillory-bench-cardlist");

  std::printf("%d threads\n", QThread::idealThreadCount());
  std::printf("Preparing %d JPEGs of 1500 x 2100 in %s...\n", cards, qPrintable(folder));
  const QStringList deck = PhotoLikeDeck(folder, QStringLiteral("card"), cards, 1500, 2100, 90);

  TForm1::UpdateCheckUrl = QUrl();  // the timings leave the network out
  TForm1 form;
  form.Dialogs().OpenFiles = [&](const TFileDialogCall&) { return deck; };
  form.Dialogs().MessageBox = [](const TMessageBoxCall&) { return TMsgButton::No; };
  form.show();

  // The list asks for the thumbnails of the rows it paints and of a page around them.
  const auto untilThumbnails = [&] {
    QCoreApplication::processEvents();
    CardListOf(form)->Cards()->Thumbnails().WaitUntilIdle();
    QCoreApplication::processEvents();
  };
  ClearImageCache();
  Time("import, cold cache, until thumbnails", [&] {
    form.ImportClick();
    untilThumbnails();
  });
  Time("full rebuild, thumbnails already made", [&] {
    form.RefreshAllUIFromProject();
    untilThumbnails();
  });
  ClearImageCache();
  Time("full rebuild, image cache cleared", [&] {
    form.RefreshAllUIFromProject();
    untilThumbnails();
  });
  form.EditProject([&](TDeckProject& p) { p.BackImagePath = deck.first(); });
  Time("full rebuild with a shared back", [&] {
    form.RefreshAllUIFromProject();
    untilThumbnails();
  });
  std::printf("cache: %d entries, %.0f MB\n", ImageCacheEntryCount(), ImageCacheBytes() / 1e6);
  return 0;
}
