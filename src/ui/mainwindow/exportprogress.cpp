#include "exportprogress.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

#include "centring.h"
#include "quilloryerror.h"

TExportProgressForm::TExportProgressForm(QWidget* owner, const QString& caption) : QDialog(owner) {
  setWindowTitle(caption);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setWindowModality(Qt::WindowModal);
  // Label and bar where they always were; the button gets a row of its own below.
  setFixedSize(380, 124);

  LblStatus = new QLabel(QStringLiteral("Préparation..."), this);
  LblStatus->setGeometry(16, 14, 348, 20);

  Bar = new QProgressBar(this);
  Bar->setGeometry(16, 40, 348, 24);
  Bar->setMinimum(0);
  Bar->setValue(0);
  Bar->setTextVisible(false);

  BtnCancel = new QPushButton(QStringLiteral("Annuler"), this);
  BtnCancel->setGeometry(380 - 16 - 100, 80, 100, 30);
  BtnCancel->setAutoDefault(false);
  connect(BtnCancel, &QPushButton::clicked, this, [this] { reject(); });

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
