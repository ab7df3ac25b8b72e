// Acts on the modal dialog a call is about to open: the call blocks in the dialog's
// own event loop, so the test's steps run from a timer. A dialog still open after the
// time limit is closed with a failure, so a test never hangs.
#pragma once

#include <QWidget>
#include <functional>

class TModalScript {
 public:
  // `step` is called with the active modal dialog, every 20 ms, until it returns true.
  explicit TModalScript(std::function<bool(QWidget* dialog)> step, int limitMs = 10000);
  ~TModalScript();

 private:
  class QTimer* FTimer;
};
