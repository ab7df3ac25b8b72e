// Decimal numbers inside the program's texts ("215,9", "2,4") written with the decimal
// separator of the locale numbers are shown in, so that a text, a list and a number box
// never disagree.
#pragma once

#include <QLocale>
#include <QString>

// The text with every comma between two digits replaced by the locale's decimal point.
QString WithLocaleDecimals(QString text, const QLocale& locale = QLocale());
