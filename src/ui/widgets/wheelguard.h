// Drop-down lists and number boxes inside a scrolled column take the mouse wheel
// only once they have the keyboard focus; otherwise the wheel scrolls the column,
// so scrolling past a control never changes a setting by accident.
#pragma once

class QWidget;

// Guards every combo box and number box inside `container`.
void GuardWheelUntilFocused(QWidget* container);
