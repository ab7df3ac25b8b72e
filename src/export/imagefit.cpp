/*
 * Compares the proportions of each image's crop with the card's width over its height. FillCropBox
 * cuts a centred box of the card's shape out of a crop. CropDistortion measures how far a crop is
 * stretched, and GetDistortedImages collects the file names of the images stretched beyond the
 * tolerance, each path once. DistortedImagesText turns that list into the summary's lines, joined
 * with CR LF.
 */
#include "imagefit.h"

#include <QFileInfo>
#include <QSet>
#include <algorithm>

#include "fileio.h"
#include "pdfexport.h"
#include "unitimagecache.h"

namespace {
const QString CRLF = QStringLiteral("\r\n");
constexpr int DISTORTED_SHOWN = 8;
}  // namespace

double CardAspect(const TDeckProject& Project) {
  if (!(Project.CardHeight > 0)) return 0;
  // Counting the width as at least 1 mm keeps the aspect above 0 whenever the height is positive:
  // a 63 × 88 mm card gives about 0.716.
  return std::max(1.0, Project.CardWidth) / Project.CardHeight;
}

TCropBox FillCropBox(const TCropBox& box, QSize imageSize, double cardAspect) {
  if (imageSize.isEmpty() || !(cardAspect > 0)) return box;
  const TCropBox whole = box.Defined ? box : MakeCropBox(0, 0, 1, 1);
  const double w = imageSize.width() * (whole.Right - whole.Left);
  const double h = imageSize.height() * (whole.Bottom - whole.Top);
  if (!(w > 0) || !(h > 0)) return box;
  TCropBox fitted = whole;
  // Example: a 1000 × 500 image, an undefined box, and a card aspect of 0.5. Then w/h is 2, keep
  // is 0.25, Left is 0.375 and Right is 0.625, leaving 250 × 500 pixels, which is exactly 0.5.
  if (w / h > cardAspect) {
    // Too wide: the same height, narrower, centred.
    const double keep = (whole.Right - whole.Left) * (h * cardAspect / w);
    fitted.Left = whole.Left + ((whole.Right - whole.Left) - keep) / 2;
    fitted.Right = fitted.Left + keep;
  } else {
    // Too tall: the same width, shorter, centred.
    const double keep = (whole.Bottom - whole.Top) * (w / cardAspect / h);
    fitted.Top = whole.Top + ((whole.Bottom - whole.Top) - keep) / 2;
    fitted.Bottom = fitted.Top + keep;
  }
  return fitted;
}

double CropDistortion(const TDeckProject& Project, const QString& ImgPath, bool IsBack) {
  const double card = CardAspect(Project);
  const QSize size = GetWorkingSize(ImgPath);
  if (!(card > 0) || !size.isValid() || size.isEmpty()) return 0;
  const TCropBox box = CropBoxForCard(Project, ImgPath, IsBack);
  double w = size.width(), h = size.height();
  if (box.Defined) {
    w *= box.Right - box.Left;
    h *= box.Bottom - box.Top;
  }
  if (!(w > 0) || !(h > 0)) return 0;
  // Example: a 1000 × 500 crop on a 0.5 card gives a ratio of 4, so the result is max(4, 0.25) − 1
  // = 3. Taking the larger of the ratio and its inverse makes a crop that is too wide and one that
  // is too tall count the same.
  const double ratio = (w / h) / card;
  return std::max(ratio, 1 / ratio) - 1;
}

QStringList GetDistortedImages(const TDeckProject& Project) {
  QStringList names;
  // A deck that fills its cards crops every image to the card's shape, so none is stretched.
  if (Project.ImageFit == TImageFit::Fill) return names;
  QSet<QString> seen;
  const auto add = [&](const QString& path, bool isBack) {
    // Paths are deduplicated before any image is read, so a face used many times is named once.
    // Empty paths and missing files are skipped.
    if (path.isEmpty() || seen.contains(path) || !FileExists(path)) return;
    seen.insert(path);
    if (CropDistortion(Project, path, isBack) > DISTORTION_TOLERANCE)
      names << QFileInfo(path).fileName();
  };
  for (const QString& face : Project.FrontImages) add(face, false);
  add(Project.BackImagePath, true);
  for (const QString& back : UniqueCustomBacks(Project)) add(back, true);
  return names;
}

QString DistortedImagesText(const QStringList& names) {
  if (names.isEmpty()) return {};
  QString text = QStringLiteral("Images déformées (proportions différentes de la carte) :");
  for (int i = 0; i < std::min<int>(DISTORTED_SHOWN, names.size()); ++i)
    text += CRLF + QStringLiteral("• ") + names[i];
  if (names.size() > DISTORTED_SHOWN)
    text += CRLF + QStringLiteral("... et %1 de plus.").arg(names.size() - DISTORTED_SHOWN);
  return text;
}
