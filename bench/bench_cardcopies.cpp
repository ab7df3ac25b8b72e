// Copies in the main window's card list, on a deck of 3000 cards made of N faces with
// 3000 / N copies each: opening it, changing a row's count with its box, Ctrl+D, moving
// and removing a row, and importing a card list of the same deck from the File menu. Each
// change is timed from the command to the list, the counter and the undo step done.
// Usage: bench_cardcopies [faces] [folder]   (defaults: 1000, /tmp/quillory-bench-copies)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSpinBox>
#include <QTemporaryDir>
#include <cstdio>

#include "benchfixtures.h"
#include "unit1.h"
#include "windowparts.h"

namespace {
constexpr int CARDS = 3000;

// Milliseconds of one run of `run`, the events it queued handled.
template <typename F>
double Ms(F&& run) {
  QElapsedTimer clock;
  clock.start();
  run();
  QCoreApplication::processEvents();
  return clock.nsecsElapsed() / 1e6;
}

// The slowest and the mean of `times` runs.
template <typename F>
void Time(const char* what, int times, F&& run) {
  double slowest = 0, total = 0;
  for (int i = 0; i < times; ++i) {
    const double ms = Ms([&] { run(i); });
    slowest = std::max(slowest, ms);
    total += ms;
  }
  std::printf("%-46s mean %7.1f ms   slowest %7.1f ms  (%d runs)\n", what, total / times, slowest,
              times);
}
}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  PrepareWindowBench(home.path());
  QApplication app(argc, argv);
  const int faces = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
  const QString folder =
      argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("/tmp/quillory-bench-copies");
  QDir().mkpath(folder);
  const int copies = std::max(1, CARDS / faces);

  std::printf("%d faces x %d copies in %s\n", faces, copies, qPrintable(folder));
  QStringList deck;
  QByteArray list;
  for (int i = 0; i < faces; ++i) {
    const QString path = QStringLiteral("%1/face_%2.png").arg(folder).arg(i, 4, 10, QChar('0'));
    if (!QFile::exists(path)) {
      QImage image(30, 42, QImage::Format_RGB32);
      image.fill(QColor::fromHsv(i % 360, 180, 200));
      image.save(path);
    }
    for (int c = 0; c < copies; ++c) deck << path;
    list += QByteArray::number(copies) + " face_" + QByteArray::number(i).rightJustified(4, '0') +
            "\n";
  }
  const QString listPath = folder + QStringLiteral("/liste.txt");
  {
    QFile f(listPath);
    f.open(QIODevice::WriteOnly);
    f.write(list);
  }

  TForm1::UpdateCheckUrl = QUrl();
  TForm1 form;
  form.Dialogs().MessageBox = [](const TMessageBoxCall&) { return TMsgButton::Yes; };
  form.Dialogs().OpenFiles = [&](const TFileDialogCall&) { return QStringList{listPath}; };
  form.show();
  TCardListView* list_ = CardListOf(form);

  TDeckProject project = form.Project();
  project.FrontImages = deck;
  const double opening = Ms([&] { form.ShowProject(project); });
  std::printf("open: %.1f ms, %lld cards, %d rows\n", opening,
              static_cast<long long>(form.Project().FrontImages.size()), list_->count());

  const int middle = list_->count() / 2;
  list_->setCurrentRow(middle);
  QSpinBox* box = list_->CopiesBox();
  Time("count box, middle row (+1 / -1 alternately)", 20,
       [&](int i) { box->setValue(box->value() + (i % 2 ? -1 : 1)); });
  Time("Ctrl+D on the middle row", 10, [&](int) { form.DuplicateClick(); });
  Time("middle row moved down then up", 10,
       [&](int i) { i % 2 ? form.MoveUpClick() : form.MoveDownClick(); });
  Time("middle row removed", 5, [&](int) {
    list_->clearSelection();
    list_->setCurrentRow(middle);
    form.RemoveClick();
  });
  form.ShowProject(TDeckProject());
  Time("card list of 3000 cards imported (File menu)", 3, [&](int) {
    form.ShowProject(TDeckProject());
    form.ImportCardListClick();
  });
  std::printf("after the import: %lld cards, %d rows\n",
              static_cast<long long>(form.Project().FrontImages.size()), list_->count());
  return 0;
}
