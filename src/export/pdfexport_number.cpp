// The card number: its text, size and place follow the card's size in pixels, so a
// preview and an export show it alike.
#include <QFontMetrics>
#include <QPainter>

#include "pdfexport.h"
#include "rounding.h"

QFont CardNumberFont(int FontSizePx) {
  // "Arial"; fontconfig gives the metric-compatible Liberation Sans where Arial is absent.
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(FontSizePx);
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  return font;
}

TCardNumberLayout CardNumberLayout(int W, int H, const TDeckProject& Project, int CardIndex, int TotalCards) {
  TCardNumberLayout l{};
  l.Text = Project.NumberStyle == QStringLiteral("x") ? QString::number(CardIndex + 1)
                                                      : QStringLiteral("%1/%2").arg(CardIndex + 1).arg(TotalCards);
  // NumberFontSize units per 154 pixels of card height.
  l.FontSizePx = RoundAtLeast(H * (Project.NumberFontSize / 154), 12);
  const QFontMetrics metrics(CardNumberFont(l.FontSizePx));
  l.TextSz = QSize(metrics.horizontalAdvance(l.Text), metrics.height());

  // At 0 % the text starts 8 pixels from the left edge, at 100 % it ends 8 pixels from
  // the right edge.
  const double pctX = Project.NumberPosX / 100;
  const float marginMargin = float(l.TextSz.width() * 0.5 + 8);
  const double cx = (W - 2 * double(marginMargin)) * pctX + marginMargin;
  l.MarginBottom = RoundAtLeast(H * 0.035, 10);
  const double cy = H - l.TextSz.height() - l.MarginBottom;
  l.Tx = RoundClamped(cx - l.TextSz.width() * 0.5, -(1 << 30), 1 << 30);
  l.Ty = RoundClamped(cy, -(1 << 30), 1 << 30);

  const float u = float(H) / 500;
  l.PadX = RoundAtLeast(u * 8, 0);
  l.PadY = RoundAtLeast(u * 4, 0);
  l.BgRadius = RoundAtLeast(u * 6, 3);
  l.StrokeW = RoundAtLeast(float(float(H) / 500 * 2), 1);
  return l;
}

void DrawCardNumber(QImage& Bmp, const TDeckProject& Project, int CardIndex, int TotalCards) {
  if (Bmp.isNull()) return;
  const TCardNumberLayout l = CardNumberLayout(Bmp.width(), Bmp.height(), Project, CardIndex, TotalCards);
  const QFont font = CardNumberFont(l.FontSizePx);
  const int baseline = QFontMetrics(font).ascent();

  QPainter p(&Bmp);
  p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  p.setFont(font);
  if (Project.ShowNumberBg) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(HexColorToBGRA(Project.NumberBgColor)));
    // Pixel-centred corners, as the shape masks: shift by half a pixel for QPainter.
    const QRectF box(l.Tx - l.PadX + 0.5, l.Ty - l.PadY + 0.5, l.TextSz.width() + 2.0 * l.PadX,
                     l.TextSz.height() + 2.0 * l.PadY);
    p.drawRoundedRect(box, l.BgRadius, l.BgRadius);
  } else {
    // A black outline keeps the number readable on any image.
    p.setPen(Qt::black);
    for (int dx = -l.StrokeW; dx <= l.StrokeW; ++dx)
      for (int dy = -l.StrokeW; dy <= l.StrokeW; ++dy)
        if (dx != 0 || dy != 0) p.drawText(QPoint(l.Tx + dx, l.Ty + dy + baseline), l.Text);
  }
  p.setPen(QColor::fromRgba(HexColorToBGRA(Project.NumberTextColor)));
  p.drawText(QPoint(l.Tx, l.Ty + baseline), l.Text);
}
