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

// The matrices a page's content opens with ("q ... cm" before anything is drawn), made
// into one: what the page as a whole does to what it draws.
QTransform PageMatrix(const QByteArray& content) {
  static const QRegularExpression wrap(R"(^q (\S+) (\S+) (\S+) (\S+) (\S+) (\S+) cm\n)");
  QTransform page;
  QString rest = QString::fromLatin1(content);
  for (auto m = wrap.match(rest); m.hasMatch(); m = wrap.match(rest)) {
    double v[6];
    for (int i = 0; i < 6; ++i) v[i] = m.captured(i + 1).toDouble();
    // A later cm applies first: inner * outer.
    page = QTransform(v[0], v[1], v[2], v[3], v[4], v[5]) * page;
    rest = rest.mid(m.capturedLength());
  }
  return page;
}
