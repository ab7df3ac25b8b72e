// The bleed band is resampled from the crop's surroundings (mirrored past the image's
// edges) and the card itself is drawn over its middle, so the card's pixels are those
// of a card without bleed and only the band is new.
#include "cardbleed.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "pdfexport.h"
#include "quilloryerror.h"
#include "resample.h"
#include "rounding.h"
#include "unitimagecache.h"

namespace {
// Index i of a line of n pixels, reflected at both ends: -1 reads 0, n reads n - 1.
int Reflect(int i, int n) {
  if (n <= 1) return 0;
  const int period = 2 * n;
  int m = i % period;
  if (m < 0) m += period;
  return m < n ? m : period - 1 - m;
}

// The pixels of `rect` in `image`, which may reach past its edges: where it does, the
// image's edge pixels are mirrored outward rather than stretched.
QImage MirroredRegion(const QImage& image, const QRect& rect) {
  QImage out(rect.size(), QImage::Format_ARGB32);
  if (out.isNull()) throw std::bad_alloc();
  std::vector<int> cols(size_t(rect.width()));
  for (int x = 0; x < rect.width(); ++x) cols[size_t(x)] = Reflect(rect.left() + x, image.width());
  for (int y = 0; y < rect.height(); ++y) {
    const auto* in =
        reinterpret_cast<const QRgb*>(image.constScanLine(Reflect(rect.top() + y, image.height())));
    auto* px = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < rect.width(); ++x) px[x] = in[cols[size_t(x)]];
  }
  return out;
}
}  // namespace

double EffectiveBleedMM(const TDeckProject& p) {
  if (!(p.BleedMM > 0)) return 0;
  const double bleed = std::min(p.BleedMM, BLEED_MAX_MM);
  // One band all round: the smaller of the two gaps bounds it.
  const double gap = std::min(p.Spacing, p.SpacingY());
  const double halfSpacing = gap > 0 ? gap / 2 : 0;
  return std::min(bleed, halfSpacing);
}

int BleedPixels(const TDeckProject& p, int DPI) {
  return RoundClamped(DPI * (EffectiveBleedMM(p) / 25.4), 0, 1 << 20);
}

TCropBox SourceBleedCropBox(const TDeckProject& p) {
  const double bleed = std::clamp(p.SourceBleedMM, 0.0, SOURCE_BLEED_MAX_MM);
  const double w = std::max(1.0, p.CardWidth) + 2 * bleed;
  const double h = std::max(1.0, p.CardHeight) + 2 * bleed;
  const double fx = bleed / w, fy = bleed / h;
  return MakeCropBox(fx, fy, 1 - fx, 1 - fy);
}

QImage BuildBleedCardBitmap(const TDeckProject& Project, const QString& ImgPath, bool IsBack,
                            int CardIndex, int TotalCards, int DPI, bool FlattenWhite,
                            TBitmapUse Use) {
  const int bleed = BleedPixels(Project, DPI);
  return BuildCardWithBand(Project, ImgPath, IsBack, CardIndex, TotalCards, DPI,
                           QMargins(bleed, bleed, bleed, bleed), FlattenWhite, Use);
}

QImage BuildCardWithBand(const TDeckProject& Project, const QString& ImgPath, bool IsBack,
                         int CardIndex, int TotalCards, int DPI, QMargins Band, bool FlattenWhite,
                         TBitmapUse Use) {
  TCardPicture picture = RenderCardPicture(Project, ImgPath, IsBack, DPI, Use);
  QImage& card = picture.Card;
  const QSize size = card.size();
  const QImage& working = picture.Working;
  const QRect& crop = picture.Crop;
  const bool opaque = picture.Opaque;
  if (!IsBack && Project.ShowCardNumbers && CardIndex >= 0 && TotalCards > 0)
    DrawCardNumber(card, Project, CardIndex, TotalCards);

  // Card pixels per source pixel, and the source pixels the band needs on each side,
  // with one more so that the filter has neighbours at the band's outer edge.
  const double sx = double(size.width()) / crop.width();
  const double sy = double(size.height()) / crop.height();
  const int padX = int(std::ceil(std::max(Band.left(), Band.right()) / sx)) + 1;
  const int padY = int(std::ceil(std::max(Band.top(), Band.bottom()) / sy)) + 1;
  // Only four strips around the crop are resampled, each reaching as far into the crop
  // as outside it so that the filter sees the same neighbours as for the card; the card
  // then covers their inner halves.
  const QRect around = crop.adjusted(-padX, -padY, padX, padY);
  std::vector<QRect> strips{around};
  if (4 * padX < around.width() && 4 * padY < around.height())
    strips = {QRect(around.left(), around.top(), around.width(), 2 * padY),
              QRect(around.left(), around.bottom() + 1 - 2 * padY, around.width(), 2 * padY),
              QRect(around.left(), around.top(), 2 * padX, around.height()),
              QRect(around.right() + 1 - 2 * padX, around.top(), 2 * padX, around.height())};

  // Flattened on white, the result is opaque, which spares QPainter the alpha work.
  QImage out(size.width() + Band.left() + Band.right(), size.height() + Band.top() + Band.bottom(),
             FlattenWhite ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
  if (out.isNull()) throw std::bad_alloc();
  out.fill(FlattenWhite ? Qt::white : Qt::transparent);
  {
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const QRect& strip : strips) {
      const QSize stripSize(RoundAtLeast(strip.width() * sx, 1),
                            RoundAtLeast(strip.height() * sy, 1));
      // Placed so that the crop's first source pixel lands on the card's first pixel.
      painter.drawImage(QRectF(Band.left() + (strip.left() - crop.left()) * sx,
                               Band.top() + (strip.top() - crop.top()) * sy, strip.width() * sx,
                               strip.height() * sy),
                        SmoothResample(MirroredRegion(working, strip), stripSize, opaque));
    }
    if (!FlattenWhite)
      painter.setCompositionMode(QPainter::CompositionMode_Source);
    else
      painter.fillRect(QRect(QPoint(Band.left(), Band.top()), size), Qt::white);
    painter.drawImage(QPoint(Band.left(), Band.top()), card);
  }
  out.convertTo(QImage::Format_ARGB32);
  if (out.isNull()) throw std::bad_alloc();
  return out;
}

QSizeF PdfBleedReach(const TDeckProject& Project, QSizeF CardSize) {
  if (!HasBleed(Project)) return {0, 0};
  const QSize px = CardPixelSize(Project, 300);
  const int bleed = BleedPixels(Project, 300);
  return {bleed * CardSize.width() / px.width(), bleed * CardSize.height() / px.height()};
}
