#include "cardpreview.h"

#include <QFileInfo>
#include <algorithm>

#include "ShapeMaskEngine.h"
#include "pdfexport.h"
#include "resample.h"
#include "rounding.h"
#include "unitimagecache.h"

QImage CardPreviewPicture(const TDeckProject& project, const QString& imgPath, int cardIndex,
                          bool isBack) {
  if (imgPath.isEmpty() || !QFileInfo::exists(imgPath)) return {};
  // The cache's shared pixels are only read here, so they need no copy of their own.
  const double cardW = std::max(1.0, project.CardWidth);
  const int targetH = RoundAtLeast(project.CardHeight / cardW * PREVIEW_WIDTH, 1);
  const TCropBox box = CropBoxForCard(project, imgPath, isBack);
  bool opaque = false;
  const QImage working = GetBitmapForRender(imgPath, QSize(PREVIEW_WIDTH, targetH), box, &opaque);
  if (working.isNull()) return {};

  // The same crop choice and clamping as a printed card, so the preview never lies.
  const QRect crop = CropRectForBox(box, working.size());
  const QImage cropped(working.constScanLine(crop.top()) + qsizetype(crop.left()) * 4, crop.width(),
                       crop.height(), working.bytesPerLine(), working.format());

  // Stretched to the card's proportions: the crop's own aspect ratio is not kept.
  QImage card = SmoothResample(cropped, QSize(PREVIEW_WIDTH, targetH), opaque);
  // Its colour as printed, before the shape and the number.
  if (const auto color = CardColorTransform(project, imgPath, isBack)) color->Apply(card);
  ApplyShapeMask(card, project.CardShape, CardRadiusPx(project, PREVIEW_WIDTH));
  const int total = int(project.FrontImages.size());
  if (!isBack && project.ShowCardNumbers && cardIndex >= 0 && total > 0)
    DrawCardNumber(card, project, cardIndex, total);
  return card;
}
