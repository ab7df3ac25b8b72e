/*
 * A check box whose caption wraps beside its indicator when the width runs short. Layouts ask
 * heightForWidth for the height of the wrapped text; painting uses the style's own drawing for one
 * line and, for more, draws the indicator alone and the caption itself.
 */
#include "wrapcheckbox.h"

#include <QStyleOptionButton>
#include <QStylePainter>

TWrapCheckBox::TWrapCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Without this flag layouts never call heightForWidth, and a wrapped caption would be clipped.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

// Where the caption starts: the indicator's width plus the gap after it, so a 16 px indicator and
// a 4 px gap put it at 20 px.
int TWrapCheckBox::TextLeft() const {
  QStyleOptionButton option;
  initStyleOption(&option);
  return style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this) +
         style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
}

QRect TWrapCheckBox::TextRect(int width) const {
  const int left = TextLeft();
  // The 10000 px height only bounds the measurement, so boundingRect returns the full height of
  // the wrapped text.
  return fontMetrics().boundingRect(QRect(left, 0, std::max(1, width - left), 10000),
                                    Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text());
}

// The preferred size stays the one-line size; wrapping happens only when the layout gives less
// width.
QSize TWrapCheckBox::sizeHint() const {
  return QCheckBox::sizeHint();
}

QSize TWrapCheckBox::minimumSizeHint() const {
  // As narrow as its longest word.
  int widest = 0;
  for (const QString& word : text().split(' ', Qt::SkipEmptyParts))
    widest = std::max(widest, fontMetrics().horizontalAdvance(word));
  // Width is caption start plus longest word plus 2 px, so a word is never split across lines.
  return {TextLeft() + widest + 2, QCheckBox::sizeHint().height()};
}

int TWrapCheckBox::heightForWidth(int width) const {
  // Never shorter than a plain check box, so one line keeps the usual height.
  return std::max(QCheckBox::sizeHint().height(), TextRect(width).height() + 2);
}

void TWrapCheckBox::paintEvent(QPaintEvent*) {
  const QRect caption = TextRect(width());
  // The caption fits on one line within the text area, so the style can draw the whole control.
  if (caption.height() + 2 <= QCheckBox::sizeHint().height() &&
      caption.width() <= width() - TextLeft()) {
    // One line: drawn as any check box is.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_CheckBox, option);
    return;
  }
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  // The style draws the indicator only; the caption is drawn wrapped below.
  option.text.clear();
  // The indicator beside the first line, then the caption wrapped beside it.
  option.rect.setHeight(fontMetrics().height() + 2);
  painter.drawControl(QStyle::CE_CheckBox, option);
  // The disabled colour greys the caption the way the style greys a disabled check box's text.
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                 QPalette::WindowText));
  // The top at 1 px matches the 2 px margin added in heightForWidth.
  painter.drawText(QRect(TextLeft(), 1, width() - TextLeft(), height()),
                   Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text());
}
