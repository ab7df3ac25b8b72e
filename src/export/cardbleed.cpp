// The bleed band is resampled from the crop's surroundings (mirrored past the image's
// edges) and the card itself is copied into its middle, so the card's pixels are those
// of a card without bleed and only the band is new.
#include "cardbleed.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "pdfexport.h"
#include "resample.h"
#include "rounding.h"
#include "unitimagecache.h"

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

  QImage out(size.width() + Band.left() + Band.right(), size.height() + Band.top() + Band.bottom(),
             QImage::Format_ARGB32);
  if (out.isNull()) throw std::bad_alloc();
  const QRect middle(QPoint(Band.left(), Band.top()), size);

  // Each part of the band is a window onto the picture around the crop at the card's
  // scale (mirrored past the image's edges), so that its pixels carry on those of the
  // card without a seam. The top and bottom parts take the corners.
  const double stepX = double(crop.width()) / size.width();
  const double stepY = double(crop.height()) / size.height();
  const bool shrinkX = size.width() < crop.width(), shrinkY = size.height() < crop.height();
  // A picture with transparency is filtered premultiplied: converted once for all parts.
  const QImage source =
      opaque ? working : working.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (source.isNull()) throw std::bad_alloc();
  const auto fill = [&](const QRect& part) {
    if (part.isEmpty()) return;
    const QPointF origin(crop.left() + (part.left() - Band.left()) * stepX,
                         crop.top() + (part.top() - Band.top()) * stepY);
    QImage into(out.scanLine(part.top()) + qsizetype(part.left()) * 4, part.width(),
                part.height(), out.bytesPerLine(), out.format());
    SmoothResampleWindowInto(source, origin, QSizeF(stepX, stepY), into, opaque, shrinkX, shrinkY);
    // The band carries the card's colour on.
    if (picture.Color) picture.Color->ApplyTo(out, part);
  };
  fill(QRect(0, 0, out.width(), Band.top()));
  // The card's own pixels, exactly, and the band beside them, a few rows at a time so
  // that each row is read and written while it is in the cache.
  const QImage cardPixels =
      card.format() == QImage::Format_ARGB32 || (opaque && card.format() == QImage::Format_RGB32)
          ? card
          : card.convertToFormat(QImage::Format_ARGB32);
  if (cardPixels.isNull()) throw std::bad_alloc();
  const size_t cardRow = size_t(size.width()) * 4;
  constexpr int ROWS_AT_A_TIME = 64;
  for (int from = 0; from < size.height(); from += ROWS_AT_A_TIME) {
    const int rows = std::min(ROWS_AT_A_TIME, size.height() - from);
    for (int y = from; y < from + rows; ++y)
      std::memcpy(out.scanLine(middle.top() + y) + size_t(middle.left()) * 4,
                  cardPixels.constScanLine(y), cardRow);
    fill(QRect(0, middle.top() + from, Band.left(), rows));
    fill(QRect(middle.right() + 1, middle.top() + from, Band.right(), rows));
  }
  fill(QRect(0, middle.bottom() + 1, out.width(), Band.bottom()));
  // A number drawn never lowers a pixel's alpha, so an opaque picture stays opaque.
  if (FlattenWhite && !opaque) FlattenOnWhite(out, nullptr);
  return out;
}

QSizeF PdfBleedReach(const TDeckProject& Project, QSizeF CardSize) {
  if (!HasBleed(Project)) return {0, 0};
  const QSize px = CardPixelSize(Project, 300);
  const int bleed = BleedPixels(Project, 300);
  return {bleed * CardSize.width() / px.width(), bleed * CardSize.height() / px.height()};
}
