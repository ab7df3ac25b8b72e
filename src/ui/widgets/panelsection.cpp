/*
 * Builds a panel section as a bold title above a form layout and adds captioned rows to it.
 * TPanelColumn grows its minimum height to what its layout needs at its present width.
 */
#include "panelsection.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

TPanelSection::TPanelSection(const QString& title, QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(10, 8, 10, 10);
  column->setSpacing(6);
  FTitle = new QLabel(title, this);
  QFont bold = FTitle->font();
  bold.setBold(true);
  // A tenth larger than the label's font: a 9 pt font becomes 9.9 pt.
  bold.setPointSizeF(bold.pointSizeF() * 1.1);
  FTitle->setFont(bold);
  FTitle->setAccessibleName(title);
  column->addWidget(FTitle);
  FRows = new QFormLayout;
  // When a caption and its field do not fit side by side, the field drops below the caption.
  FRows->setRowWrapPolicy(QFormLayout::WrapLongRows);
  FRows->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
  FRows->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  FRows->setHorizontalSpacing(10);
  FRows->setVerticalSpacing(6);
  column->addLayout(FRows);
}

QLabel* TPanelSection::AddField(const QString& caption, QWidget* field) {
  auto* label = new QLabel(caption, this);
  label->setBuddy(field);
  field->setAccessibleName(caption);
  // A list takes the row's width: its longest item shows whole.
  if (qobject_cast<QComboBox*>(field))
    field->setSizePolicy(QSizePolicy::Expanding, field->sizePolicy().verticalPolicy());
  FRows->addRow(label, field);
  return label;
}

// The caption sits beside a layout, which cannot be a buddy or hold an accessible name, so `buddy`
// names the control that takes the focus.
QLabel* TPanelSection::AddField(const QString& caption, QLayout* fields, QWidget* buddy) {
  auto* label = new QLabel(caption, this);
  label->setBuddy(buddy);
  FRows->addRow(label, fields);
  return label;
}

void TPanelSection::AddWide(QWidget* widget) { FRows->addRow(widget); }

void TPanelSection::AddWide(QLayout* layout) { FRows->addRow(layout); }

void TPanelColumn::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only a layout whose height depends on its width needs this; the minimum is set only when it
  // differs, so an unchanged height causes no new layout pass.
  if (QLayout* rows = layout(); rows && rows->hasHeightForWidth()) {
    const int needed = rows->totalHeightForWidth(width());
    if (needed != minimumHeight()) setMinimumHeight(needed);
  }
}
