/*
 * Lays out the four colour boxes in a two-column grid and forwards their signals to the two
 * callbacks. Changes reach OnChanged only while SetValue is not filling the boxes, and Value reads
 * all four back through ClampedColorAdjust.
 */
#include "coloradjustfields.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

#include "numberbox.h"

TColorAdjustFields::TColorAdjustFields(QWidget* parent) : QWidget(parent) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(4);
  const auto level = [this] {
    auto* box = new QSpinBox(this);
    box->setRange(-COLOR_ADJUST_MAX, COLOR_ADJUST_MAX);
    box->setSingleStep(5);
    return box;
  };
  SpnBrightness = level();
  SpnContrast = level();
  SpnSaturation = level();
  SpnGamma = NewNumberBox(COLOR_GAMMA_MIN, COLOR_GAMMA_MAX, 0.05, 2, this);
  // The starting gamma is set before any valueChanged connection exists, so it calls no OnChanged.
  SpnGamma->setValue(1);
  const std::pair<const char*, QAbstractSpinBox*> rows[] = {{"Luminosité", SpnBrightness},
                                                            {"Contraste", SpnContrast},
                                                            {"Saturation", SpnSaturation},
                                                            {"Gamma", SpnGamma}};
  int r = 0;
  for (const auto& [caption, box] : rows) {
    auto* label = new QLabel(QString::fromUtf8(caption), this);
    label->setBuddy(box);
    box->setAccessibleName(label->text());
    grid->addWidget(label, r, 0);
    grid->addWidget(box, r, 1);
    // A structured binding cannot be captured by name before C++20, so the box is copied in by an
    // init-capture.
    connect(box, &QAbstractSpinBox::editingFinished, this, [this, box = box] {
      if (OnEditingFinished) OnEditingFinished(box);
    });
    ++r;
  }
  grid->setColumnStretch(1, 1);
  // valueChanged fires on every step or keystroke, unlike editingFinished; the double box has its
  // own signal type, so gamma is connected on its own.
  for (QSpinBox* box : {SpnBrightness, SpnContrast, SpnSaturation})
    connect(box, &QSpinBox::valueChanged, this, [this, box] {
      if (!FShowing && OnChanged) OnChanged(box);
    });
  connect(SpnGamma, &QDoubleSpinBox::valueChanged, this, [this] {
    if (!FShowing && OnChanged) OnChanged(SpnGamma);
  });
}

TColorAdjust TColorAdjustFields::Value() const {
  return ClampedColorAdjust(
      {SpnBrightness->value(), SpnContrast->value(), SpnSaturation->value(), SpnGamma->value()});
}

void TColorAdjustFields::SetValue(const TColorAdjust& value) {
  // Each setValue below raises valueChanged whenever the value changes; the flag makes the lambdas
  // skip OnChanged until all four are shown.
  FShowing = true;
  SpnBrightness->setValue(value.Brightness);
  SpnContrast->setValue(value.Contrast);
  SpnSaturation->setValue(value.Saturation);
  SpnGamma->setValue(value.Gamma);
  FShowing = false;
}
