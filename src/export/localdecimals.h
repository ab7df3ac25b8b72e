// Decimal numbers inside the program's texts ("215,9", "2,4"): written with the decimal
// separator of the locale numbers are shown in, so that a text, a list and a number box
// never disagree; or always with a decimal comma, for what is printed on paper.
#pragma once

#include <QLocale>
#include <QString>

// The text with every comma between two digits replaced by the locale's decimal point.
QString WithLocaleDecimals(QString text, const QLocale& locale = QLocale());

// French numbers whatever the process locale: decimal commas, and no group separators
// (a no-break space in French, which a number box would not read back).
QLocale FrenchNumbers();
// `v` rounded to at most `decimals` decimals, trailing zeros dropped, with a decimal
// comma: 0.8 gives "0,8", 100.0 gives "100", -0.25 with one decimal "-0,2".
QString FrenchDecimal(double v, int decimals);
// FrenchDecimal with a true minus sign (U+2212), for texts on screen: "−0,2". Paper
// keeps the hyphen, which the PDF's standard font has.
QString FrenchSigned(double v, int decimals);
