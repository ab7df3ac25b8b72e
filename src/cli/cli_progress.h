// Progress of a long command on standard error: a bar redrawn in place when standard
// error is a terminal, nothing otherwise.
#pragma once

#include <QString>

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
