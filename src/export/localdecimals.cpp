#include "localdecimals.h"

QString WithLocaleDecimals(QString text, const QLocale& locale) {
  const QString point = locale.decimalPoint();
  for (qsizetype i = 1; i + 1 < text.size(); ++i)
    if (text[i] == QLatin1Char(',') && text[i - 1].isDigit() && text[i + 1].isDigit())
      text.replace(i, 1, point);
  return text;
}
