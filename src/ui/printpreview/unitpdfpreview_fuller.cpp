// The print preview's fuller-sheet line: when 5 mm margins or turned cards would put more
// cards on each sheet it says so under the sheet, and "Appliquer" makes that change.
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "fullersheet.h"
#include "unitpdfpreview.h"
#include "unitpdfpreview_bars.h"

namespace {
constexpr int ROW_H = 36;
}  // namespace

QWidget* TFormPdfPreview::BuildFullerSheetRow(QWidget* parent) {
  auto* row = new QWidget(parent);
  QHBoxLayout* line = PreviewBar(row, ROW_H, {10, 4, 10, 2});
  line->setSpacing(12);
  LblFullerSheet = new QLabel(row);
  BtnApplyFullerSheet = PreviewButton("Appliquer", row, {90, 28});
  line->addWidget(LblFullerSheet);
  line->addWidget(BtnApplyFullerSheet);
  line->addStretch(1);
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
}
