/*
 * Writes decimal numbers for texts: localised separators for what is shown on screen, and French
 * commas with trimmed zeros for what is printed.
 */
#include "localdecimals.h"

QString WithLocaleDecimals(QString text, const QLocale& locale) {
  const QString point = locale.decimalPoint();
  // Only a comma with a digit on each side is replaced, so "1,5" becomes "1.5" in English while
  // the comma in "carte, 3" stays. The loop bounds guarantee both neighbours exist.
  for (qsizetype i = 1; i + 1 < text.size(); ++i)
    if (text[i] == QLatin1Char(',') && text[i - 1].isDigit() && text[i + 1].isDigit())
      text.replace(i, 1, point);
  return text;
}

QLocale FrenchNumbers() {
  QLocale french(QLocale::French);
  french.setNumberOptions(QLocale::OmitGroupSeparator);
  return french;
}

QString FrenchDecimal(double v, int decimals) {
  QString text = FrenchNumbers().toString(v, 'f', decimals);
  // Zeros are stripped only after a decimal comma, so "100" keeps its zeros.
  if (text.contains(QLatin1Char(','))) {
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char(','))) text.chop(1);
  }
  // A value that rounds to nothing is no negative number.
  if (text == QLatin1String("-0")) text = QStringLiteral("0");
  return text;
}

QString FrenchSigned(double v, int decimals) {
  QString text = FrenchDecimal(v, decimals);
  if (text.startsWith(QLatin1Char('-'))) text.replace(0, 1, QChar(0x2212));
  return text;
}
