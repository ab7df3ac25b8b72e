#include "exportruns.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <algorithm>

#include "unitimagecache.h"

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

  // The window keeps a small image cache, since it stays open for hours; an export is a
  // job that ends, and keeps the files it reads more than once (a shared back, copies of
  // a card) at the engine's own budget, as fast as the command line would. What it kept
  // beyond the window's budget is dropped as soon as it ends.
  const std::int64_t windowBudget = ImageCacheBudget();
  SetImageCacheBudget(std::max(windowBudget, DefaultImageCacheBudget()));
  const auto windowCache = qScopeGuard([windowBudget] { SetImageCacheBudget(windowBudget); });

  const TExportOutcome outcome =
      RunExportJob(progress, job, [this](int done, int total) { ShowProgress(done, total); });
  SetImageCacheBudget(windowBudget);
  QApplication::restoreOverrideCursor();
  busyCursor = false;
  // The export is over: its window goes before the box that says how it ended, which
  // would otherwise open over a progress window that no longer moves.
  progress.hide();
  report(outcome);
}
