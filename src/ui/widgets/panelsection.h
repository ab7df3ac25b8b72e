// A titled section of a side panel: a bold title over rows of captioned fields, the
// captions in one column so that the fields line up. A caption too long for the panel's
// width puts its field under it instead of cutting either.
#pragma once

#include <QString>
#include <QWidget>

class QFormLayout;
class QLabel;
class QLayout;

class TPanelSection : public QWidget {
 public:
  TPanelSection(const QString& title, QWidget* parent);

  // A caption and its field on one row. The caption names the field for the keyboard
  // (its buddy) and for accessibility tools (the field's accessible name).
  QLabel* AddField(const QString& caption, QWidget* field);
  // A caption over a row of its own holding `fields` (a pair of X / Y boxes).
  QLabel* AddField(const QString& caption, QLayout* fields, QWidget* buddy);
  // A check box, a row of buttons or a note across the whole width.
  void AddWide(QWidget* widget);
  void AddWide(QLayout* layout);

  QLabel* Title() const { return FTitle; }

 private:
  QLabel* FTitle = nullptr;
  QFormLayout* FRows = nullptr;
};

// The panel that holds the sections, in a scroll area: as tall as its rows need at the
// width it is given (wrapped captions and notes), so the area scrolls instead of
// squeezing them.
class TPanelColumn : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void resizeEvent(QResizeEvent* event) override;
};
