// The print preview's back corrections beyond the offset: the back's rotation, drawn on the
// backs page as the PDF turns it, and the calibration readings, whose three readings of
// the calibration sheet give the back's offset and rotation.
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <utility>

#include "calibrationreadings.h"
#include "leastsize.h"
#include "numberbox.h"
#include "unitpdfpreview.h"

namespace {
const QString READINGS_NOTE = QStringLiteral(
    "Lus sur la page de calibrage : ils donnent le décalage et la rotation du verso.");
}  // namespace

QWidget* TFormPdfPreview::BuildCalibrationGroup(QWidget* parent) {
  auto* group = new QGroupBox(QStringLiteral("Lectures de la page de calibrage"), parent);
  auto* fields = new QFormLayout(group);
  fields->setRowWrapPolicy(QFormLayout::WrapLongRows);
  fields->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
  SpnReadTopX = NewNumberBox(-BACK_OFFSET_MAX_MM, BACK_OFFSET_MAX_MM, 0.1, 1, group);
  SpnReadBottomX = NewNumberBox(-BACK_OFFSET_MAX_MM, BACK_OFFSET_MAX_MM, 0.1, 1, group);
  SpnReadY = NewNumberBox(-BACK_OFFSET_MAX_MM, BACK_OFFSET_MAX_MM, 0.1, 1, group);
  // The captions the calibration sheet names.
  for (const auto& [caption, box] : {std::pair{QStringLiteral("Décalage X en haut"), SpnReadTopX},
                                     std::pair{QStringLiteral("Décalage X en bas"), SpnReadBottomX},
                                     std::pair{QStringLiteral("Décalage Y"), SpnReadY}}) {
    SetLeastWidth(box, 90);
    box->setAccessibleName(caption);
    auto* label = new QLabel(caption, group);
    label->setBuddy(box);
    fields->addRow(label, box);
  }
  LblReadingsNote = new QLabel(READINGS_NOTE, group);
  LblReadingsNote->setWordWrap(true);
  // Wrapped to the panel's width, never widening it.
  LblReadingsNote->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  fields->addRow(LblReadingsNote);
  return group;
}

void TFormPdfPreview::BindCalibrationRow() {
  ShowReadings();
  for (QDoubleSpinBox* box : {SpnReadTopX, SpnReadBottomX, SpnReadY}) {
    connect(box, &QDoubleSpinBox::valueChanged, this, [this] { ReadingsChanged(); });
    connect(box, &QDoubleSpinBox::editingFinished, this, [this, box] {
      if (OnEndRun) OnEndRun(box);
    });
  }
}

void TFormPdfPreview::ReadingsChanged() {
  const TBackCorrection fix = BackCorrectionFromReadings(
      {SpnReadTopX->value(), SpnReadBottomX->value(), SpnReadY->value()}, FProject.PaperWidthMM,
      FProject.PaperHeightMM, FProject.FlipShortEdge);
  // The correction's boxes write it into the project and move the backs; the readings as
  // typed stay in their boxes.
  // A rotation beyond the range is held at its end, and said, not corrected in silence.
  const QString beyond = RotationBeyondRangeMessage(fix);
  LblReadingsNote->setText(beyond.isEmpty() ? READINGS_NOTE : beyond);
  {
    const QScopedValueRollback busy(FWritingReadings, true);
    SpnBackOffsetX->setValue(fix.OffsetXMM);
    SpnBackOffsetY->setValue(fix.OffsetYMM);
    SpnBackRotation->setValue(fix.RotationDeg);
  }
  // One reading typed is one step of the history, whatever it moved.
  RecordChange(sender());
}

void TFormPdfPreview::ShowReadings() {
  if (FWritingReadings) return;
  LblReadingsNote->setText(READINGS_NOTE);
  // Read again for the paper and flip the project holds now: the correction is the
  // printer's, what its sheet would read follows the paper.
  const TCalibrationReadings read = ReadingsForCorrection(
      {FProject.BackOffsetXMM, FProject.BackOffsetYMM, FProject.BackRotationDeg},
      FProject.PaperWidthMM, FProject.PaperHeightMM, FProject.FlipShortEdge);
  for (const auto& [box, value] : {std::pair{SpnReadTopX, read.TopXMM},
                                   std::pair{SpnReadBottomX, read.BottomXMM},
                                   std::pair{SpnReadY, read.YMM}}) {
    const QSignalBlocker quiet(box);
    box->setValue(value);
  }
}

void TFormPdfPreview::TurnBacksPage(QPainter& canvas, const TPreviewSheet& sheet) const {
  const QTransform turn = BackPageTurn(sheet.Geometry);
  if (turn.isIdentity()) return;
  // The turn works from the paper's top-left corner.
  const QPointF corner = sheet.Paper.topLeft();
  canvas.translate(corner);
  canvas.setTransform(turn, true);
  canvas.translate(-corner);
  canvas.setRenderHint(QPainter::Antialiasing);
}
