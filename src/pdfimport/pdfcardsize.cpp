/*
 * Names a measured card size after a template, first directly and then through an even bleed, and
 * words the result for the user. The second search runs only when the first finds nothing, so a
 * direct match always wins over a bleed.
 */
#include "pdfcardsize.h"

#include <cmath>

#include "localdecimals.h"

TCardSizeMatch MatchCardSize(const QSizeF& foundMM, const QList<TCardTemplate>& templates) {
  TCardSizeMatch match;
  match.TrimMM = foundMM;
  // The distance is the larger side difference; the 1e-6 lets exactly 1 mm still match.
  double bestDistance = CARD_SIZE_SNAP_MM + 1e-6;
  for (const TCardTemplate& t : templates) {
    // Each template is tried upright and turned, so 88.9 by 63.5 matches a 63.5 by 88.9 template.
    for (const QSizeF size : {QSizeF(t.WidthMM, t.HeightMM), QSizeF(t.HeightMM, t.WidthMM)}) {
      const double d = std::max(std::abs(foundMM.width() - size.width()),
                                std::abs(foundMM.height() - size.height()));
      if (d < bestDistance) bestDistance = d, match.Template = t, match.TrimMM = size;
    }
  }
  if (match.Template) return match;
  // A picture one bleed larger on every side: both sides must say the same bleed.
  double bestSpread = CARD_SIZE_SNAP_MM + 1e-6;
  for (const TCardTemplate& t : templates) {
    for (const QSizeF size : {QSizeF(t.WidthMM, t.HeightMM), QSizeF(t.HeightMM, t.WidthMM)}) {
      const double bx = (foundMM.width() - size.width()) / 2;
      const double by = (foundMM.height() - size.height()) / 2;
      // Found 69.5 by 94.9 against 63.5 by 88.9 gives bx and by 3, spread 0, bleed 3.
      const double spread = std::abs(bx - by) * 2;
      const double bleed = (bx + by) / 2;
      if (bleed >= 1 - 0.25 && bleed <= 6 && spread < bestSpread) {
        bestSpread = spread, match.Template = t, match.TrimMM = size;
        // The bleed is kept to hundredths of a millimetre.
        match.BleedMM = std::round(bleed * 100) / 100;
      }
    }
  }
  return match;
}

QString SizeText(const QSizeF& mm, const QString& times) {
  return FrenchDecimal(mm.width(), 1) + times + FrenchDecimal(mm.height(), 1) +
         QStringLiteral(" mm");
}

QString CardSizeSummary(const TCardSizeMatch& match) {
  QString text = QStringLiteral("Cartes de ") + SizeText(match.TrimMM, QStringLiteral(" × "));
  if (match.Template) text += QStringLiteral(" (%1)").arg(match.Template->Name);
  if (match.BleedMM > 0)
    text += QStringLiteral(", fond perdu de %1 mm gardé").arg(FrenchDecimal(match.BleedMM, 2));
  return text;
}
