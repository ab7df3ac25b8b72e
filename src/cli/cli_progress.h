// Progress of a long command on standard error: a bar redrawn in place when standard
// error is a terminal, nothing otherwise. Ctrl+C asks the running export to stop.
#pragma once

#include <QString>
#include <atomic>

#include "DeckDataModel.h"

class TCliProgress {
 public:
  explicit TCliProgress(QString label);
  ~TCliProgress();
  void Update(int done, int total);

 private:
  QString FLabel;
  bool FTerminal;
  bool FDrawn = false;
};

// Set by Ctrl+C (SIGINT) or SIGTERM once InstallCancelHandler has run.
const std::atomic_bool* InstallCancelHandler();

// Loads a project, reporting a failure with the program's load-error prefix.
TDeckProject LoadProjectForCli(const QString& path);
