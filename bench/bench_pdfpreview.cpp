// Times the print preview on a 54-card deck of 1500 x 2100 photo-like JPEGs with a cold
// image cache: how long until the window is shown with its placeholders, and until every
// card of the first sheet has been drawn; then the same for the second sheet, and a
// return to the first (a cache hit).
// Then the opening of the window on a 3000-card deck of distinct small images, cold
// cache: until it is shown on its first sheet, and until that sheet is complete.
// Usage: bench_pdfpreview [folder]   (default: /tmp/quillory-bench-preview)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QThreadPool>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "benchfixtures.h"
#include "paintbox.h"
#include "systemmemory.h"
#include "unitimagecache.h"
#include "unitpdfpreview.h"

namespace {
constexpr int CARDS = 54;
constexpr int BIG_DECK = 3000;

// Runs the event loop until the side shown is complete; the milliseconds it took.
double MsUntilComplete(TFormPdfPreview& preview, QElapsedTimer& clock) {
  while (!preview.IsSheetComplete()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  preview.PbCanvas->grab();  // the last card painted
  return clock.nsecsElapsed() / 1e6;
}
}  // namespace

int main(int argc, char** argv) {
  KeepFreedImageMemoryForReuse();  // as the programs do at start-up
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString folder =
      argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/quillory-bench-preview");
  QDir().mkpath(folder);
  std::printf("Preparing %d photo-like 1500 x 2100 JPEGs in %s...\n", CARDS, qPrintable(folder));
  TDeckProject project;
  for (int i = 0; i < CARDS; ++i) {
    const QString path = folder + QStringLiteral("/face_%1.jpg").arg(i + 1, 4, 10, QChar('0'));
    if (!QFile::exists(path) && !PhotoLike(1500, 2100, unsigned(i + 1)).save(path, "jpeg", 90))
      return 1;
    project.FrontImages << path;
  }
  std::printf("%d threads in the pool\n", QThreadPool::globalInstance()->maxThreadCount());

  std::vector<double> firstSheet;
  for (int run = 0; run < 5; ++run) {
    ClearImageCache();
    QElapsedTimer clock;
    clock.start();
    TFormPdfPreview preview(nullptr, project);
    preview.show();
    preview.PbCanvas->grab();
    const double shownMs = clock.nsecsElapsed() / 1e6;
    const double completeMs = MsUntilComplete(preview, clock);
    clock.restart();
    preview.BtnNextPage->click();
    const double secondMs = MsUntilComplete(preview, clock);
    clock.restart();
    preview.BtnPrevPage->click();
    const double backMs = MsUntilComplete(preview, clock);
    std::printf(
        "run %d: shown %5.1f ms, first sheet (%d cards) complete %6.1f ms; second sheet %6.1f "
        "ms; back to the first %4.1f ms (%d renders)\n",
        run + 1, shownMs, preview.FPageCount, completeMs, secondMs, backMs,
        preview.RendersStarted());
    firstSheet.push_back(completeMs);
  }
  std::sort(firstSheet.begin(), firstSheet.end());
  std::printf("first sheet complete, median of 5 cold runs: %.1f ms\n", firstSheet[2]);

  const QString bigFolder = folder + QStringLiteral("/big");
  QDir().mkpath(bigFolder);
  std::printf("Preparing %d distinct 240 x 336 JPEGs in %s...\n", BIG_DECK, qPrintable(bigFolder));
  TDeckProject big;
  for (int i = 0; i < BIG_DECK; ++i) {
    const QString path = bigFolder + QStringLiteral("/card_%1.jpg").arg(i + 1, 4, 10, QChar('0'));
    if (!QFile::exists(path) && !PhotoLike(240, 336, unsigned(i + 1)).save(path, "jpeg", 85))
      return 1;
    big.FrontImages << path;
  }
  std::vector<double> shown, complete;
  for (int run = 0; run < 5; ++run) {
    ClearImageCache();
    QElapsedTimer clock;
    clock.start();
    TFormPdfPreview preview(nullptr, big);
    preview.show();
    preview.PbCanvas->grab();
    shown.push_back(clock.nsecsElapsed() / 1e6);
    complete.push_back(MsUntilComplete(preview, clock));
    std::printf("run %d: %d cards, shown %6.1f ms, first sheet complete %6.1f ms (%d renders)\n",
                run + 1, BIG_DECK, shown.back(), complete.back(), preview.RendersStarted());
  }
  std::sort(shown.begin(), shown.end());
  std::sort(complete.begin(), complete.end());
  std::printf("%d cards, median of 5 cold runs: shown %.1f ms, first sheet complete %.1f ms\n",
              BIG_DECK, shown[2], complete[2]);
  return 0;
}
