// The small window shown while an export runs on a worker thread: what is being done,
// how far it got, and a button that stops it. It is window-modal over its owner, so
// the main window takes no other command until the export has ended.
#pragma once

#include <QDialog>
#include <atomic>
#include <functional>

#include "pdfexport_exports.h"

class QLabel;
class QProgressBar;
class QPushButton;

class TExportProgressForm : public QDialog {
 public:
  TExportProgressForm(QWidget* owner, const QString& caption);

  QLabel* LblStatus = nullptr;
  QProgressBar* Bar = nullptr;
  QPushButton* BtnCancel = nullptr;
  // Set by "Annuler", Escape or the window's close button; the export stops at its
  // next card and the window closes once it has.
  std::atomic_bool Cancel{false};

  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
};

// The export itself, run on the worker thread with the progress callback and options
// (cancel flag) to hand to the engine.
using TExportJob = std::function<void(const TExportProgressProc&, const TExportOptions&)>;

struct TExportOutcome {
  enum TKind { Done, Cancelled, Failed };
  TKind Kind = Done;
  QString Error;     // Failed: the French message
  int LastDone = 0;  // the last progress step the export reported
};

// Runs `job` on a worker thread while the caller's thread keeps processing events
// (the window repaints, "Annuler" answers). Each progress step is handed to
// `onProgress` on the caller's thread before the export goes on, so what the window
// shows is what has been done. Returns once the job has ended.
TExportOutcome RunExportJob(TExportProgressForm& form, const TExportJob& job,
                            const std::function<void(int Done, int Total)>& onProgress);
