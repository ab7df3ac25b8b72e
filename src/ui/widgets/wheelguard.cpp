/*
 * Installs one shared event filter on the container's combo and number boxes that swallows wheel
 * events while the box has no focus, so the wheel reaches the scrolling parent instead.
 */
#include "wheelguard.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QWidget>

namespace {
class TWheelGuard : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Wheel) {
      // The filter is installed only on combo boxes and spin boxes, so the watched object is a
      // widget.
      auto* control = static_cast<QWidget*>(watched);
      if (!control->hasFocus()) {
        // Ignored and filtered out: Qt hands the wheel on to the parents, up to the
        // scroll area.
        event->ignore();
        return true;
      }
    }
    return false;
  }
};
}  // namespace

void GuardWheelUntilFocused(QWidget* container) {
  // Parented to the container, the guard is deleted with it. Only controls present now are found;
  // any added later stay unguarded.
  auto* guard = new TWheelGuard(container);
  const auto guardOne = [guard](QWidget* control) {
    // Strong focus comes from Tab and clicks but not from the wheel, so a wheel over the box never
    // gives it focus.
    control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(guard);
  };
  for (QComboBox* combo : container->findChildren<QComboBox*>()) guardOne(combo);
  for (QAbstractSpinBox* spin : container->findChildren<QAbstractSpinBox*>()) guardOne(spin);
}
