// The print preview's fuller-sheet line: when 5 mm margins or turned cards would put more
// cards on each sheet it says so with the paper's settings, and "Appliquer" makes that
// change.
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "fullersheet.h"
#include "unitpdfpreview.h"
#include "unitpdfpreview_panel.h"

QWidget* TFormPdfPreview::BuildFullerSheetRow(QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(8);
  LblFullerSheet = new QLabel(row);
  LblFullerSheet->setWordWrap(true);
  // Wrapped to the panel's width, never widening it.
  LblFullerSheet->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  BtnApplyFullerSheet = PreviewButton(QStringLiteral("Appliquer"), row, {90, 28});
  line->addWidget(LblFullerSheet, 1);
  line->addWidget(BtnApplyFullerSheet, 0, Qt::AlignTop);
  row->hide();
  return row;
}

void TFormPdfPreview::UpdateFullerSheetLine() {
  const QString text = FullerSheetLine(FProject);
  LblFullerSheet->setText(text);
  LblFullerSheet->parentWidget()->setVisible(!text.isEmpty());
}

void TFormPdfPreview::ApplyFullerSheetClick() {
  const TFullerSheetChange change = FullerSheetHint(FProject).Change;
  if (change == TFullerSheetChange::None) return;
  ApplyFullerSheet(FProject, change);
  FProject.IsDirty = true;
  // The boxes show the change; their own handlers would lay the sheets out once each.
  {
    const QSignalBlocker quietX(SpnMarginX), quietY(SpnMarginY), quietTurned(CkFillTurned);
    SpnMarginX->setValue(FProject.MarginX);
    SpnMarginY->setValue(FProject.MarginY);
    CkFillTurned->setChecked(FProject.FillWithTurnedCards);
  }
  // Laid out once, the line with it.
  SheetSpacingChanged();
  RecordChange();
}
