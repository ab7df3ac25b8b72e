#include "exportruns.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>

void TExportRuns::ShowProgress(int done, int total) {
  if (!FProgress) return;
  // The label first: whoever watches the bar sees the text of the same step.
  FProgress->LblStatus->setText(QStringLiteral("%1 : carte %2 / %3...").arg(FWhat).arg(done).arg(total));
  if (total > 0) {
    FProgress->Bar->setMaximum(total);
    FProgress->Bar->setValue(done);
  }
}

void TExportRuns::Run(const QString& caption, const QString& what, const TExportJob& job,
                      const std::function<void(const TExportOutcome&)>& report) {
  TExportProgressForm progress(&FOwner, caption);
  FWhat = what;
  FProgress = &progress;
  // The busy arrow rather than the hourglass: the progress window's "Annuler" still
  // takes clicks.
  QApplication::setOverrideCursor(Qt::BusyCursor);
  bool busyCursor = true;
  const auto cleanup = qScopeGuard([&] {
    if (busyCursor) QApplication::restoreOverrideCursor();
    FProgress = nullptr;
  });
  progress.show();
  QCoreApplication::processEvents();

  const TExportOutcome outcome =
      RunExportJob(progress, job, [this](int done, int total) { ShowProgress(done, total); });
  QApplication::restoreOverrideCursor();
  busyCursor = false;
  progress.BtnCancel->setEnabled(false);
  report(outcome);
}
