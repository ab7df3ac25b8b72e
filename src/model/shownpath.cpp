#include "shownpath.h"

#include <QDir>

namespace {
QString Escaped(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == '\n') {
      out += QLatin1String("\\n");
    } else if (u == '\r') {
      out += QLatin1String("\\r");
    } else if (u == '\t') {
      out += QLatin1String("\\t");
    } else if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0) || u == 0x2028 || u == 0x2029) {
      // C0 and C1 controls and the line separators would break or garble the line.
      out += QStringLiteral("\\x%1").arg(uint(u), u < 0x100 ? 2 : 4, 16, QLatin1Char('0'));
    } else {
      out += c;
    }
  }
  return out;
}
}  // namespace

QString ShownText(const QString& text) {
  QString shown = Escaped(text);
  if (shown.size() <= SHOWN_TEXT_MAX) return shown;
  // Both ends say the most: the folder it starts from and the file's own name.
  const int keep = SHOWN_TEXT_MAX - 1;
  qsizetype head = keep / 2, tail = keep - head;
  // Never split a surrogate pair.
  if (shown.at(head - 1).isHighSurrogate()) --head;
  if (shown.at(shown.size() - tail).isLowSurrogate()) --tail;
  return shown.left(head) + QChar(0x2026) + shown.right(tail);
}

QString ShownPath(const QString& path) {
  return ShownText(QDir::toNativeSeparators(path));
}
