#include "hintlabel.h"

#include <QFontMetrics>

QString WrapToTwoLines(const QString& text, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(text) <= width) return text;
  // The longest start of whole words that fits the first line.
  int cut = -1;
  for (int space = text.indexOf(' '); space >= 0; space = text.indexOf(' ', space + 1)) {
    if (metrics.horizontalAdvance(text.left(space)) > width) break;
    cut = space;
  }
  if (cut < 0) return metrics.elidedText(text, Qt::ElideRight, width);
  const QString first = text.left(cut).trimmed();
  const QString rest = text.mid(cut).trimmed();
  return first + '\n' + metrics.elidedText(rest, Qt::ElideRight, width);
}

THintLabel::THintLabel(const QString& hint, QWidget* parent) : QLabel(parent), FHint(hint) {
  setFixedHeight(2 * fontMetrics().lineSpacing() + 6);
  // The hint never widens the window: it wraps or is cut instead.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  FitText();
}

void THintLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  FitText();
}

void THintLabel::FitText() {
  const QString shown = WrapToTwoLines(FHint, fontMetrics(), std::max(1, contentsRect().width() - 8));
  setText(shown);
  // When the end is cut, the whole hint is a hover away.
  setToolTip(shown.endsWith(QChar(0x2026)) ? FHint : QString());
}
