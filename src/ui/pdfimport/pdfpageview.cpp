/*
 * Draws the page last given to ShowPage, scaled to fit the widget and centred. Each card found is
 * outlined in red and numbered from 1, and a backs page gets a translucent blue tint. Card
 * rectangles arrive in millimetres, so they share the scale of the page.
 */
#include "pdfpageview.h"

#include <QPainter>

TPdfPageView::TPdfPageView(QWidget* parent) : QWidget(parent) {
  setAccessibleName(QStringLiteral("Page du PDF"));
  setMinimumSize(200, 260);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TPdfPageView::ShowPage(const QImage& page, QSizeF pageMM, const QList<QRectF>& cards,
                            bool backs) {
  FPage = page;
  FPageMM = pageMM;
  FCards = cards;
  FBacks = backs;
  update();
}

void TPdfPageView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  // With no image or no page size there is nothing to scale; this check also keeps the scale below
  // from dividing by zero.
  if (FPage.isNull() || FPageMM.isEmpty()) return;
  // The page fitted to the view, centred, with a little room around it.
  const QSizeF room = QSizeF(size()) - QSizeF(12, 12);
  // Pixels per millimetre, taken from the tighter side. Example: a 432 x 540 view leaves 420 x
  // 528, and an A4 page of 210 x 297 gives min(2.0, 1.78) = 1.78, so the page shows as 373 x 528.
  const double scale = std::min(room.width() / FPageMM.width(), room.height() / FPageMM.height());
  const QSizeF shown = FPageMM * scale;
  const QRectF target(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setRenderHint(QPainter::Antialiasing);
  p.drawImage(target, FPage);
  p.setPen(QPen(Qt::darkGray, 1));
  p.drawRect(target);
  // The tint goes over the page but under the card outlines, which stay fully red.
  if (FBacks) p.fillRect(target, QColor(40, 90, 200, 40));
  QFont font = p.font();
  font.setBold(true);
  p.setFont(font);
  for (int i = 0; i < FCards.size(); ++i) {
    const QRectF& c = FCards[i];
    // Millimetres from the page's top-left corner become view pixels through the same scale and
    // offset as the page.
    const QRectF r(target.left() + c.left() * scale, target.top() + c.top() * scale,
                   c.width() * scale, c.height() * scale);
    p.setPen(QPen(QColor(220, 30, 30), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    // The card's number on a small white plate, readable over any picture.
    const QString number = QString::number(i + 1);
    // The plate is 8 px wider and 2 px taller than the number's text.
    const QRectF plate(r.left() + 3, r.top() + 3, p.fontMetrics().horizontalAdvance(number) + 8,
                       p.fontMetrics().height() + 2);
    p.fillRect(plate, QColor(255, 255, 255, 220));
    p.setPen(QColor(220, 30, 30));
    p.drawText(plate, Qt::AlignCenter, number);
  }
}
