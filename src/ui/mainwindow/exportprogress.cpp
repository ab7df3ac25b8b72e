#include "exportprogress.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "centring.h"
#include "leastsize.h"
#include "quilloryerror.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace {
constexpr int STATUS_W = 348;  // the status line and the bar, at the usual font size
}  // namespace

TExportProgressForm::TExportProgressForm(QWidget* owner, const QString& caption) : QDialog(owner) {
  setWindowTitle(caption);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setWindowModality(Qt::WindowModal);
  // The status line, the bar under it, and the button on a row of its own below; the
  // window is as large as they need and no larger.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 14, 16, 14);
  column->setSpacing(6);
  column->setSizeConstraint(QLayout::SetFixedSize);

  LblStatus = new QLabel(QStringLiteral("Préparation..."), this);
  // The texts that follow ("Page 12 / 40"...) never resize the window.
  LblStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  LblStatus->setMinimumSize(STATUS_W, 20);
  column->addWidget(LblStatus);

  Bar = new QProgressBar(this);
  Bar->setMinimumSize(STATUS_W, 24);
  Bar->setMinimum(0);
  Bar->setValue(0);
  Bar->setTextVisible(false);
  column->addWidget(Bar);
  column->addSpacing(10);

  BtnCancel = new QPushButton(QStringLiteral("Annuler"), this);
  SetLeastSize(BtnCancel, {100, 30});
  BtnCancel->setAutoDefault(false);
  connect(BtnCancel, &QPushButton::clicked, this, [this] { reject(); });
  column->addWidget(BtnCancel, 0, Qt::AlignRight);
  adjustSize();

  CentreOnScreen(*this, owner);
}

void TExportProgressForm::reject() {
  // The window stays until the export has stopped: it is what tells the user so.
  Cancel = true;
  BtnCancel->setEnabled(false);
  LblStatus->setText(QStringLiteral("Annulation..."));
}

void TExportProgressForm::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (BtnCancel->isEnabled()) reject();
}

TExportOutcome RunExportJob(TExportProgressForm& form, const TExportJob& job,
                            const std::function<void(int Done, int Total)>& onProgress) {
  TExportOutcome outcome;
  bool failed = false;
  QString error;
  TExportOptions options;
  options.Cancel = &form.Cancel;

  // The worker and this thread meet through the standard library's mutex, condition and
  // join, which ThreadSanitizer sees; Qt is only asked, by name, to wake this thread.
  std::mutex handOver;
  std::condition_variable answered;
  std::optional<std::pair<int, int>> asked;  // the step waiting to be shown
  bool ended = false;
  const auto answer = [&] {
    std::unique_lock lock(handOver);
    if (!asked) return;
    const auto [done, total] = *asked;
    lock.unlock();
    onProgress(done, total);
    lock.lock();
    asked.reset();
    answered.notify_all();
  };
  QTimer wake;
  wake.setSingleShot(true);
  wake.setInterval(0);
  QObject::connect(&wake, &QTimer::timeout, answer);
  QEventLoop loop;

  const TExportProgressProc progress = [&](int done, int total) {
    outcome.LastDone = done;
    // Blocking: a cancel pressed while the window reads "card N" stops the export
    // before card N + 1 is written, and a PNG count reported after it is exact.
    std::unique_lock lock(handOver);
    asked = std::pair(done, total);
    QMetaObject::invokeMethod(&wake, "start", Qt::QueuedConnection);
    answered.wait(lock, [&] { return !asked; });
  };
  std::thread worker([&] {
    try {
      job(progress, options);
    } catch (...) {
      failed = true;
      error = CurrentErrorMessage();
    }
    {
      std::lock_guard lock(handOver);
      ended = true;
    }
    answered.notify_all();
    QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
  });
  loop.exec();
  for (;;) {
    // The application is quitting, or the loop stopped for the worker's end: until the
    // worker has ended, the export is stopped and its progress calls still answered.
    {
      std::unique_lock lock(handOver);
      if (ended) break;
      form.Cancel = true;
      answered.wait_for(lock, std::chrono::milliseconds(10), [&] { return ended || asked; });
    }
    answer();
  }
  worker.join();

  if (!failed) {
    outcome.Kind = TExportOutcome::Done;
  } else if (form.Cancel && error == ExportCancelledMessage()) {
    outcome.Kind = TExportOutcome::Cancelled;
  } else {
    outcome.Kind = TExportOutcome::Failed;
    outcome.Error = error;
  }
  return outcome;
}
