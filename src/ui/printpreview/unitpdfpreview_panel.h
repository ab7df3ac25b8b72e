// The pieces the print preview's sections are made of, shared by the files that build them.
#pragma once

#include <QSize>
#include <QString>

class QHBoxLayout;
class QPushButton;
class QWidget;

// A push button at least `least` in size that Enter in a number box does not press.
QPushButton* PreviewButton(const QString& caption, QWidget* parent, QSize least = {});
// Two fields side by side (X and Y), each taking half the row.
QHBoxLayout* PreviewPair(QWidget* first, QWidget* second);
// Enabled or not, and why not: the reason is the control's tooltip while it is disabled.
void PreviewApplies(QWidget* control, bool applies, const QString& whyNot);
