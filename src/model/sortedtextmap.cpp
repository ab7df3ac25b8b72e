#include "sortedtextmap.h"

#include <QCollator>
#include <QLocale>

int CompareIgnoringCase(const QString& a, const QString& b) {
  const int folded = QString::compare(a, b, Qt::CaseInsensitive);
  if (folded == 0) return 0;
  // One collator per thread: the engine may be used from several threads at once.
  thread_local const QCollator collator = [] {
    QCollator c(QLocale::system());
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
  }();
  const int collated = collator.compare(a, b);
  // Paths the collation calls equal but that differ beyond case stay distinct keys.
  return collated != 0 ? collated : folded;
}

int ComparePaths(const QString& a, const QString& b) {
  const int ignoringCase = CompareIgnoringCase(a, b);
  return ignoringCase != 0 ? ignoringCase : QString::compare(a, b, Qt::CaseSensitive);
}
