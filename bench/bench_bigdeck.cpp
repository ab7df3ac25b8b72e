// A big deck in the main window, as a user meets it: opens a project of N distinct
// card images (750 x 1050 JPEGs), scrolls the whole card list, pages through it with
// PageDown (each card landed on is previewed), and types a ten-key search. It reports
// how long opening took, the event loop's longest gap while opening, scrolling and
// typing (a frozen window is a long gap), the memory the window holds once it has paged
// through the deck, whether every key reached the search field, and the process's peak
// memory.
// Usage: bench_bigdeck [cards] [folder]   (defaults: 3000, /tmp/quillory-bench-bigdeck)
// It uses only what the window had before its card list became a model, so the same
// source measures both.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cstdio>

#include "benchfixtures.h"
#include "cardlistview.h"
#include "systemmemory.h"
#include "unitimagecache.h"
#include "unit1.h"
#include "windowparts.h"

namespace {
// A line of /proc/self/status ("VmHWM", "VmRSS"), in MB.
double StatusMb(const QByteArray& name) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  const QByteArray prefix = name + ':';
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(prefix))
      return line.mid(prefix.size()).trimmed().split(' ').first().toDouble() / 1024;
  return -1;
}
// The process's peak resident memory, and what it holds now, in MB.
double PeakRssMb() {
  return StatusMb("VmHWM");
}
double RssMb() {
  return StatusMb("VmRSS");
}

// The longest time the event loop went without running a 5 ms timer, while it lives.
class TGapMeter {
 public:
  TGapMeter() {
    FTimer.setInterval(5);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      FLongest = std::max(FLongest, FClock.restart());
    });
    FClock.start();
    FTimer.start();
  }
  qint64 LongestMs() const { return FLongest; }

 private:
  QTimer FTimer;
  QElapsedTimer FClock;
  qint64 FLongest = 0;
};

// Runs the event loop for `ms` milliseconds.
void Wait(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}
}  // namespace

int main(int argc, char** argv) {
  KeepFreedImageMemoryForReuse();  // as the programs do at start-up
  QTemporaryDir home;
  PrepareWindowBench(home.path());
  QApplication app(argc, argv);
  const int cards = argc > 1 ? std::atoi(argv[1]) : 3000;
  const QString folder =
      argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("/tmp/quillory-bench-bigdeck");

  std::printf("%d threads, %d cards in %s\n", QThread::idealThreadCount(), cards,
              qPrintable(folder));
  TDeckProject deck;
  deck.FrontImages = PhotoLikeDeck(folder, QStringLiteral("proxy"), cards, 750, 1050, 85, 4);
  const QString projectPath = home.filePath(QStringLiteral("deck.json"));
  {
    QFile file(projectPath);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(deck.ToJSONString().toUtf8());
  }
  std::printf("start: %.0f MB\n", PeakRssMb());

  TForm1::UpdateCheckUrl = QUrl();  // the timings leave the network out
  TForm1 form;
  form.Dialogs().MessageBox = [](const TMessageBoxCall&) { return TMsgButton::Ok; };
  form.resize(1200, 800);
  form.show();
  Wait(200);

  // Opening: how long the call takes and how long the window stopped drawing meanwhile;
  // then the list is there to use.
  QElapsedTimer clock;
  qint64 openMs = 0, openGapMs = 0;
  {
    TGapMeter gaps;
    clock.start();
    form.OpenProjectFile(projectPath);
    openMs = clock.elapsed();
    openGapMs = gaps.LongestMs();
  }
  QCoreApplication::processEvents();
  const qint64 shownMs = clock.elapsed();
  std::printf("open: call %lld ms, longest event-loop gap %lld ms, list of %d rows painted "
              "after %lld ms\n",
              static_cast<long long>(openMs), static_cast<long long>(openGapMs),
              CardListOf(form)->count(), static_cast<long long>(shownMs));

  // Scrolling the whole list a page at a time, a little faster than a reader.
  {
    TGapMeter gaps;
    QScrollBar* bar = CardListOf(form)->verticalScrollBar();
    clock.restart();
    for (int value = 0; value <= bar->maximum(); value += std::max(1, bar->pageStep())) {
      bar->setValue(value);
      Wait(40);
    }
    Wait(500);
    std::printf("scroll: %lld ms, longest event-loop gap %lld ms, peak memory %.0f MB\n",
                static_cast<long long>(clock.elapsed()), static_cast<long long>(gaps.LongestMs()),
                PeakRssMb());
  }

  // PageDown from the first card to the last, each card landed on previewed and painted:
  // what the window then holds is what a user who looked through the deck pays for.
  {
    TCardListView* list = CardListOf(form);
    list->setFocus();
    list->setCurrentRow(0);
    Wait(100);
    clock.restart();
    int stops = 0;
    for (int last = -1; list->currentRow() != last; ++stops) {
      last = list->currentRow();
      QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
      QApplication::sendEvent(list, &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_PageDown, Qt::NoModifier);
      QApplication::sendEvent(list, &release);
      Wait(10);
    }
    Wait(500);
    std::printf("paging: %d PageDown to card %d in %lld ms, image cache %.0f MB in %d "
                "bitmaps, memory held %.0f MB, peak memory %.0f MB\n",
                stops, list->currentRow() + 1, static_cast<long long>(clock.elapsed()),
                double(ImageCacheBytes()) / (1 << 20), ImageCacheEntryCount(), RssMb(),
                PeakRssMb());
  }

  // Ten keys typed at 80 ms apart, a fast typist's pace.
  {
    const QString typed = QStringLiteral("proxy_0999");
    TGapMeter gaps;
    QLineEdit* search = SearchFieldOf(form);
    search->setFocus();
    clock.restart();
    for (const QChar c : typed) {
      QApplication::postEvent(search, new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, c));
      QApplication::postEvent(search,
                              new QKeyEvent(QEvent::KeyRelease, 0, Qt::NoModifier, c));
      Wait(80);
    }
    Wait(300);
    std::printf("search: typed \"%s\", field shows \"%s\" (%s), %d rows, longest gap %lld ms\n",
                qPrintable(typed), qPrintable(search->text()),
                search->text() == typed ? "no key lost" : "KEYS LOST",
                CardListOf(form)->count(), static_cast<long long>(gaps.LongestMs()));
  }
  std::printf("peak memory: %.0f MB\n", PeakRssMb());
  return 0;
}
