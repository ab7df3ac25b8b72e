// The window's exports, one at a time: each runs on a worker behind the progress
// window, whose label says what is being made and how far it got.
#pragma once

#include <QString>
#include <functional>

#include "exportprogress.h"

class QWidget;

class TExportRuns {
 public:
  explicit TExportRuns(QWidget& owner) : FOwner(owner) {}

  // An export is under way: the window takes no other one meanwhile.
  bool Running() const { return FProgress != nullptr; }

  // Shows the progress window `caption` while `job` runs, its label saying "<what> :
  // carte N / M...", then closes it and hands the outcome to `report` with the normal
  // cursor back. While the job runs, the image cache has the engine's full budget.
  void Run(const QString& caption, const QString& what, const TExportJob& job,
           const std::function<void(const TExportOutcome&)>& report);

 private:
  void ShowProgress(int done, int total);

  QWidget& FOwner;
  TExportProgressForm* FProgress = nullptr;  // while a run lasts
  QString FWhat;
};
