// Progress of a long command on standard error: a bar redrawn in place when standard
// error is a terminal, nothing otherwise. Ctrl+C asks the running export to stop.
#pragma once

#include <QString>
#include <atomic>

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
