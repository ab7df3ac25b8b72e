#include "deckfixture.h"

#include <QRegularExpression>

int Occurrences(const QByteArray& haystack, const QByteArray& needle) {
  return int(haystack.count(needle));
}

QByteArray PageContent(const QByteArray& pdf, int page) {
  // Content streams are the only streams that are not images.
  static const QRegularExpression re("\\d+ 0 obj\n<< /Length \\d+ >>\nstream\n");
  int found = 0;
  for (auto it = re.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
    const auto m = it.next();
    if (++found == page) {
      const int start = int(m.capturedEnd());
      return pdf.mid(start, pdf.indexOf("\nendstream", start) - start);
    }
  }
  return {};
}
