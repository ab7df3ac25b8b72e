// Card composition: crop, stretch, shape, number, white background.
#include <new>

#include "ShapeMaskEngine.h"
#include "cardbleed.h"
#include "colorlut.h"
#include "imagehealth.h"
#include "imagefit.h"
#include "pdfexport.h"
#include "quilloryerror.h"
#include "resample.h"
#include "rounding.h"
#include "unitimagecache.h"

namespace {

int HexPair(const QString& s, int at) {
  bool ok = false;
  const int v = s.mid(at, 2).toInt(&ok, 16);
  // toInt would accept a sign or a space; a colour pair is two hex digits or nothing.
  const auto isHex = [](QChar c) {
    return c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f');
  };
  return ok && isHex(s[at]) && isHex(s[at + 1]) ? v : 0;
}

// a * b / 255 rounded to nearest, exactly, for a and b in 0 ... 255.
inline uint MulDiv255(uint a, uint b) {
  const uint t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

// Ordinary "over" blending of a straight-alpha pixel onto opaque white.
inline QRgb OnWhite(QRgb v) {
  const uint a = qAlpha(v);
  return qRgb(MulDiv255(qRed(v), a) + 255 - a, MulDiv255(qGreen(v), a) + 255 - a,
              MulDiv255(qBlue(v), a) + 255 - a);
}

TCardPicture RenderUncolouredPicture(const TDeckProject& Project, const QString& ImgPath,
                                     bool IsBack, int DPI, TBitmapUse Use);
}  // namespace

void FlattenOnWhite(QImage& card, const TShapeCoverage* partial) {
  const int w = card.width(), h = card.height();
  for (int y = 0; y < h; ++y) {
    auto* px = reinterpret_cast<QRgb*>(card.scanLine(y));
    const auto flatten = [px](int from, int to) {
      for (int x = from; x < to; ++x)
        if (qAlpha(px[x]) != 255) px[x] = OnWhite(px[x]);
    };
    if (!partial) {
      flatten(0, w);
      continue;
    }
    for (const TShapeCoverage::Run& run : partial->PartialRuns(y)) flatten(run.Begin, run.End);
  }
}

QRgb HexColorToBGRA(const QString& Hex) {
  const QString s = Hex.startsWith(u'#') ? Hex.mid(1) : Hex;
  if (s.size() < 6) return qRgba(0, 0, 0, 255);
  return qRgba(HexPair(s, 0), HexPair(s, 2), HexPair(s, 4), 255);
}

TCropBox CropBoxForCard(const TDeckProject& Project, const QString& ImgPath, bool IsBack) {
  TCropBox box =
      IsBack && ImgPath == Project.BackImagePath && !Project.CropBoxesFront.Has(ImgPath)
          ? Project.CropBoxBack
          : Project.CropBoxesFront.GetBox(ImgPath);
  // Images that carry their own bleed keep the card inside it unless cropped otherwise.
  if (!box.Defined && Project.SourceBleedMM > 0) box = SourceBleedCropBox(Project);
  // Filling the card: the crop is first cut to the card's proportions. The header gives
  // the image's size without decoding it.
  if (Project.ImageFit == TImageFit::Fill)
    box = FillCropBox(box, GetWorkingSize(ImgPath), CardAspect(Project));
  return box;
}

QRect CropRectForBox(const TCropBox& Box, QSize size) {
  const int w = size.width(), h = size.height();
  if (!Box.Defined) return {0, 0, w, h};
  const int lp = RoundClamped(w * Box.Left, 0, w - 1);
  const int tp = RoundClamped(h * Box.Top, 0, h - 1);
  const int rp = RoundClamped(w * Box.Right, lp + 1, w);
  const int bp = RoundClamped(h * Box.Bottom, tp + 1, h);
  return {lp, tp, rp - lp, bp - tp};
}

QSize CardPixelSize(const TDeckProject& Project, int DPI) {
  const double cardW = std::max(1.0, Project.CardWidth);
  return {RoundAtLeast(DPI * (cardW / 25.4), 1),
          RoundAtLeast(DPI * (Project.CardHeight / 25.4), 1)};
}

float CardRadiusPx(const TDeckProject& Project, int TargetW) {
  const double cardW = std::max(1.0, Project.CardWidth);
  return float(Project.CornerRadius / cardW * TargetW);
}

TShapeOutline CardOutline(const TDeckProject& Project, int DPI) {
  const QSize px = CardPixelSize(Project, DPI);
  return CardShapeOutline(px.width(), px.height(), Project.CardShape,
                          CardRadiusPx(Project, px.width()));
}

std::shared_ptr<const TColorTransform> CardColorTransform(const TDeckProject& Project,
                                                          const QString& ImgPath, bool IsBack) {
  std::shared_ptr<const TColorLut> lut;
  if (!Project.ColorLutPath.isEmpty()) {
    try {
      lut = LoadColorLut(Project.ColorLutPath);
    } catch (const QuilloryError&) {
      // Printed without it; ProjectCorrections names it wherever corrections are told.
    }
  }
  return ColorTransformFor(Project.ColorAdjustForCard(ImgPath, IsBack), std::move(lut));
}

TCardPicture RenderCardPicture(const TDeckProject& Project, const QString& ImgPath, bool IsBack,
                               int DPI, TBitmapUse Use) {
  TCardPicture picture = RenderUncolouredPicture(Project, ImgPath, IsBack, DPI, Use);
  // Once, after crop and resampling, before the shape and the number.
  picture.Color = CardColorTransform(Project, ImgPath, IsBack);
  if (picture.Color) {
    picture.Color->Apply(picture.Card);
    if (picture.Card.isNull()) throw std::bad_alloc();
  }
  return picture;
}

namespace {
TCardPicture RenderUncolouredPicture(const TDeckProject& Project, const QString& ImgPath,
                                     bool IsBack, int DPI, TBitmapUse Use) {
  TCardPicture picture;
  const QSize size = CardPixelSize(Project, DPI);
  const TCropBox box = CropBoxForCard(Project, ImgPath, IsBack);
  picture.Working = GetBitmapForRender(ImgPath, size, box, &picture.Opaque, Use);
  if (picture.Working.isNull())
    throw QuilloryError(UnreadableImageMessage(ImgPath));

  const QImage& working = picture.Working;
  picture.Crop = CropRectForBox(box, working.size());
  const QRect& crop = picture.Crop;
  if (crop.size() == size && picture.Opaque) {
    // Already the card's size: stretching would give the same pixels back, so the card
    // is the crop itself, sharing the whole bitmap's pixels until it is written to.
    picture.Card = crop == working.rect() ? working : working.copy(crop);
    if (picture.Card.isNull()) throw std::bad_alloc();
    return picture;
  }
  // The crop is only read, so a view into the shared pixels does instead of a copy.
  const QImage view(working.constScanLine(crop.top()) + qsizetype(crop.left()) * 4, crop.width(),
                    crop.height(), working.bytesPerLine(), working.format());
  picture.Card = SmoothResample(view, size, picture.Opaque);
  return picture;
}
}  // namespace

QImage BuildHiResCardBitmap(const TDeckProject& Project, const QString& ImgPath, bool IsBack,
                            int CardIndex, int TotalCards, int DPI, bool FlattenWhite,
                            TBitmapUse Use) {
  TCardPicture picture = RenderCardPicture(Project, ImgPath, IsBack, DPI, Use);
  QImage card = std::move(picture.Card);
  const bool opaque = picture.Opaque;
  // Once the picture lets go, a card decoded for this render alone is written in place.
  picture = {};
  const QSize size = card.size();
  const std::shared_ptr<const TShapeCoverage> coverage =
      ShapeCoverageFor(size, Project.CardShape, CardRadiusPx(Project, size.width()));
  ApplyShapeMask(card, *coverage);
  // Drawn after the mask, so the number is never clipped by the shape.
  if (!IsBack && Project.ShowCardNumbers && CardIndex >= 0 && TotalCards > 0)
    DrawCardNumber(card, Project, CardIndex, TotalCards);
  // Only the shape's edge can have made an opaque picture see-through: drawing a number
  // never lowers a pixel's alpha.
  if (FlattenWhite) FlattenOnWhite(card, opaque ? coverage.get() : nullptr);
  return card;
}
