// The colour test sheet: one page on the deck's paper with a grey step wedge, red, green,
// blue, cyan, magenta and yellow ramps, and up to three of the deck's cards each at a
// few labelled settings around the deck's own, all printed through the deck's colour,
// so that a user prints one sheet and types the values that look right.
#pragma once

#include <QRectF>
#include <QString>
#include <vector>

#include "DeckDataModel.h"

// Steps of the grey wedge: 0 % … 100 % of ink in 5 % steps (0 % is white).
inline constexpr int COLOR_TEST_WEDGE_STEPS = 21;

// Where the sheet puts things, in millimetres from the page's top-left corner (y down).
struct TColorTestLayout {
  std::vector<QRectF> Wedge;  // one patch a step, lightest first
  std::vector<QRectF> Ramps;  // red, green, blue, cyan, magenta, yellow; white at the left
  // Per card row, one picture per setting (ColorTestVariants).
  std::vector<std::vector<QRectF>> Cards;
};

// The deck-level settings each card is shown at: brightness −10, 0, +10, +20 and gamma
// −0,2 and +0,2 about the deck's values (within their ranges); the second is the deck's.
std::vector<TColorAdjust> ColorTestVariants(const TColorAdjust& deck);

// The cards the sheet shows: the deck's first three different faces that exist.
QStringList ColorTestCards(const TDeckProject& Project);

// The layout on the project's paper; empty wedge when the paper is too small for it.
TColorTestLayout ColorTestSheetLayout(const TDeckProject& Project);

// Writes the one-page PDF atomically. Raises QuilloryError when the paper is too small
// or a card shown cannot be read.
void WriteColorTestSheet(const QString& pdfFileName, const TDeckProject& Project);
