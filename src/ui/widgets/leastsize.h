// Sizes a control keeps at the usual font size: with a larger font, a larger scale or a
// longer translation its contents need more, and it takes that instead. (A minimum set
// on a widget in a layout overrides what its contents need, so the larger one is set.)
#pragma once

#include <QSize>
#include <QWidget>
#include <algorithm>

inline void SetLeastSize(QWidget* control, QSize least) {
  const QSize needed = control->sizeHint();
  control->setMinimumSize(std::max(least.width(), needed.width()),
                          least.height() > 0 ? std::max(least.height(), needed.height()) : 0);
}

inline void SetLeastWidth(QWidget* control, int least) { SetLeastSize(control, {least, 0}); }
