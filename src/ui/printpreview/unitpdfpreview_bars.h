// The pieces the print preview's bars are made of, shared by the files that build rows.
#pragma once

#include <QMargins>
#include <QSize>
#include <QString>

class QHBoxLayout;
class QPushButton;
class QWidget;

// A bar of controls side by side, at least `height` high and never stretched taller.
QHBoxLayout* PreviewBar(QWidget* bar, int height, QMargins margins);
// A caption with its field below it, the field at least `minWidth` wide and as wide
// as the caption; the caption names the field for the keyboard and accessibility tools.
void AddCaptioned(QHBoxLayout* row, const QString& caption, QWidget* field, int minWidth);
// A push button at least `least` in size that Enter in a number box does not press.
QPushButton* PreviewButton(const char* caption, QWidget* parent, QSize least);
