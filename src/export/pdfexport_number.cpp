// The card number: its text, size and place follow the card's size in pixels, so a
// preview and an export show it alike.
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "pdfexport.h"
#include "rounding.h"

namespace {

// A text position within what QPainter can take, whatever font size a file asks for.
int Coord(std::int64_t v) {
  return int(std::clamp<std::int64_t>(v, -(1 << 30), 1 << 30));
}

// The black outline: the text drawn in black at every offset within StrokeW of its
// place, except its own. Drawing it that way takes (2 StrokeW + 1)^2 - 1 text draws;
// instead the text's coverage is rendered once, and as black layers let through the
// product of their transparencies, the outline's coverage at a pixel is 1 - prod(1 - a)
// over the offsets: a separable product over the square, less the pixel's own factor.
// Where the text covers a pixel fully, the text drawn last hides the outline anyway.
// Only the part of the text within StrokeW of the card is rendered: a number far larger
// than its card costs no more than the card itself.
void DrawOutline(QImage& bmp, const QFont& font, int baseline, const TCardNumberLayout& l) {
  const int s = l.StrokeW;
  // Room for ink beyond the text cell, and the outline.
  const std::int64_t pad = s + l.FontSizePx / 2;
  const std::int64_t fullLeft = l.Tx - pad, fullTop = l.Ty - pad;
  const std::int64_t fullRight = fullLeft + l.TextSz.width() + 2 * pad;
  const std::int64_t fullBottom = fullTop + l.TextSz.height() + 2 * pad;
  const std::int64_t left = std::max<std::int64_t>(fullLeft, -s);
  const std::int64_t top = std::max<std::int64_t>(fullTop, -s);
  const std::int64_t right = std::min<std::int64_t>(fullRight, bmp.width() + s);
  const std::int64_t bottom = std::min<std::int64_t>(fullBottom, bmp.height() + s);
  if (right <= left || bottom <= top) return;
  const int w = int(right - left), h = int(bottom - top);
  QImage glyphs(w, h, QImage::Format_ARGB32_Premultiplied);
  if (glyphs.isNull()) throw std::bad_alloc();
  glyphs.fill(0);
  {
    QPainter p(&glyphs);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QPoint(Coord(l.Tx - left), Coord(std::int64_t(l.Ty) + baseline - top)), l.Text);
  }
  std::vector<float> clear(size_t(w) * h), rows(size_t(w) * h);
  for (int y = 0; y < h; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(glyphs.constScanLine(y));
    for (int x = 0; x < w; ++x) clear[size_t(y) * w + x] = 1 - qAlpha(line[x]) / 255.0f;
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float product = 1;
      for (int dx = std::max(0, x - s); dx <= std::min(w - 1, x + s); ++dx)
        product *= clear[size_t(y) * w + dx];
      rows[size_t(y) * w + x] = product;
    }
  for (int y = std::max(0, int(-top)); y < h && top + y < bmp.height(); ++y) {
    auto* out = reinterpret_cast<QRgb*>(bmp.scanLine(int(top + y)));
    for (int x = std::max(0, int(-left)); x < w && left + x < bmp.width(); ++x) {
      const float own = clear[size_t(y) * w + x];
      float cover = 1;  // of the black layers together
      if (own > 0) {
        float product = 1;
        for (int dy = std::max(0, y - s); dy <= std::min(h - 1, y + s); ++dy)
          product *= rows[size_t(dy) * w + x];
        cover = 1 - product / own;
      }
      if (cover <= 0.5f / 255) continue;
      // Black over the straight-alpha pixel.
      QRgb& px = out[left + x];
      const float keep = qAlpha(px) / 255.0f * (1 - cover), outA = cover + keep;
      const auto channel = [&](int c) { return int(c * keep / outA + 0.5f); };
      px =
          qRgba(channel(qRed(px)), channel(qGreen(px)), channel(qBlue(px)), int(outA * 255 + 0.5f));
    }
  }
}

}  // namespace

QFont CardNumberFont(int FontSizePx) {
  // "Arial"; fontconfig gives the metric-compatible Liberation Sans where Arial is absent.
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(FontSizePx);
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  return font;
}

TCardNumberLayout CardNumberLayout(int W, int H, const TDeckProject& Project, int CardIndex,
                                   int TotalCards) {
  TCardNumberLayout l{};
  // A selection printed on its own prints the numbers its cards have in the deck.
  const int number = Project.DeckNumbers.value(CardIndex, CardIndex + 1);
  const int total = Project.DeckTotal > 0 ? Project.DeckTotal : TotalCards;
  l.Text = Project.NumberStyle == QStringLiteral("x")
               ? QString::number(number)
               : QStringLiteral("%1/%2").arg(number).arg(total);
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
  const TCardNumberLayout l =
      CardNumberLayout(Bmp.width(), Bmp.height(), Project, CardIndex, TotalCards);
  const QFont font = CardNumberFont(l.FontSizePx);
  const int baseline = QFontMetrics(font).ascent();

  // A black outline keeps the number readable on any image; a background box does too.
  if (!Project.ShowNumberBg) DrawOutline(Bmp, font, baseline, l);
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
  }
  p.setPen(QColor::fromRgba(HexColorToBGRA(Project.NumberTextColor)));
  p.drawText(QPoint(l.Tx, Coord(std::int64_t(l.Ty) + baseline)), l.Text);
}
