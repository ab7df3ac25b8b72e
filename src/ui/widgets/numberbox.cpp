#include "numberbox.h"

QString TNumberBox::WithLocalePoint(QString text) const {
  const QString point = locale().decimalPoint();
  return text.replace(QLatin1Char(','), point).replace(QLatin1Char('.'), point);
}

QValidator::State TNumberBox::validate(QString& text, int& pos) const {
  QString local = WithLocalePoint(text);
  const QValidator::State state = QDoubleSpinBox::validate(local, pos);
  // The box shows what the locale writes: a point typed under a comma locale turns into
  // a comma, and the other way round.
  if (state != QValidator::Invalid) text = local;
  return state;
}

double TNumberBox::valueFromText(const QString& text) const {
  return QDoubleSpinBox::valueFromText(WithLocalePoint(text));
}

void TNumberBox::fixup(QString& text) const {
  text = WithLocalePoint(text);
  QDoubleSpinBox::fixup(text);
}

TNumberBox* NewNumberBox(double lo, double hi, double step, int decimals, QWidget* parent) {
  auto* spin = new TNumberBox(parent);
  spin->setRange(lo, hi);
  spin->setSingleStep(step);
  spin->setDecimals(decimals);
  return spin;
}
