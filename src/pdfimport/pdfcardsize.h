// A found card size named after the template it matches: within 1 mm of a template, or
// one bleed larger on every side (the cards then carry that bleed in their pictures).
#pragma once

#include <QList>
#include <QSizeF>
#include <QString>
#include <optional>

#include "DeckDataModel_templates.h"

// How close a found size must be to a template's, in millimetres.
inline constexpr double CARD_SIZE_SNAP_MM = 1;

struct TCardSizeMatch {
  QSizeF TrimMM;        // the card itself: the template's size, or the found one
  double BleedMM = 0;   // the picture beyond it on every side
  std::optional<TCardTemplate> Template;  // none: no template matches
  QSizeF PictureMM() const { return TrimMM + QSizeF(2 * BleedMM, 2 * BleedMM); }
};

// The template (upright or turned) nearest to `foundMM`; failing one within
// CARD_SIZE_SNAP_MM, the template that the size minus an even bleed of 1 to 6 mm matches.
TCardSizeMatch MatchCardSize(const QSizeF& foundMM, const QList<TCardTemplate>& templates);

// "Cartes de 63,5 × 88,9 mm (Poker Standard)", with the bleed when there is one.
QString CardSizeSummary(const TCardSizeMatch& match);
// A size in the command line's words: "63,5 x 88,9 mm".
QString SizeText(const QSizeF& mm, const QString& times = QStringLiteral(" x "));
