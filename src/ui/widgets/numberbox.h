// A number box that takes a decimal comma and a decimal point alike, whatever the
// locale: "1,5" typed under an English locale is 1.5, not 15 or 1. It shows its value
// with the locale's separator.
#pragma once

#include <QDoubleSpinBox>

class TNumberBox : public QDoubleSpinBox {
 public:
  using QDoubleSpinBox::QDoubleSpinBox;

  QValidator::State validate(QString& text, int& pos) const override;
  double valueFromText(const QString& text) const override;
  void fixup(QString& text) const override;

 private:
  // Both separators as the locale's decimal point (number boxes show no group separator).
  QString WithLocalePoint(QString text) const;
};

// A number box from `lo` to `hi`, by steps of `step`, showing `decimals` decimals.
TNumberBox* NewNumberBox(double lo, double hi, double step = 0.5, int decimals = 1,
                         QWidget* parent = nullptr);
