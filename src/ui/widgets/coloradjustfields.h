// The four colour values, each under its caption: brightness, contrast and saturation
// (-100 … 100) and gamma (0,20 … 5,00). The settings column and the card colour window
// share it.
#pragma once

#include <QWidget>
#include <functional>

#include "coloradjust.h"

class QSpinBox;
class QDoubleSpinBox;

class TColorAdjustFields : public QWidget {
 public:
  explicit TColorAdjustFields(QWidget* parent = nullptr);

  TColorAdjust Value() const;
  // Shows the values without calling OnChanged.
  void SetValue(const TColorAdjust& value);
  // Each change the user makes, with the box it came from (a run of steps in one box is
  // one change to undo).
  std::function<void(const QObject* box)> OnChanged;
  // A box's typed value is finished (Enter, or the focus left).
  std::function<void(const QObject* box)> OnEditingFinished;

  QSpinBox* SpnBrightness;
  QSpinBox* SpnContrast;
  QSpinBox* SpnSaturation;
  QDoubleSpinBox* SpnGamma;

 private:
  bool FShowing = false;
};
