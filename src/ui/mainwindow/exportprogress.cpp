#include "exportprogress.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include "centring.h"
#include "leastsize.h"
#include "quilloryerror.h"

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

  const TExportProgressProc progress = [&](int done, int total) {
    outcome.LastDone = done;
    // Blocking: a cancel pressed while the window reads "card N" stops the export
    // before card N + 1 is written, and a PNG count reported after it is exact.
    QMetaObject::invokeMethod(
        &form, [&] { onProgress(done, total); }, Qt::BlockingQueuedConnection);
  };
  std::atomic_bool ended{false};
  QThread* worker = QThread::create([&] {
    try {
      job(progress, options);
    } catch (...) {
      failed = true;
      error = CurrentErrorMessage();
    }
    ended = true;
  });
  QEventLoop loop;
  QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
  worker->start();
  loop.exec();
  if (!ended) {
    // The application is quitting: stop the export, still answering its progress calls.
    form.Cancel = true;
    while (!worker->wait(10)) QCoreApplication::sendPostedEvents(&form, QEvent::MetaCall);
  }
  worker->wait();
  delete worker;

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
