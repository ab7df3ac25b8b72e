// The small "Couleurs de la carte" window: the selected cards' own colour values, or the
// deck's again.
#pragma once

#include <optional>

#include "coloradjust.h"

class QWidget;

struct TCardColorAnswer {
  bool UseDeck = false;  // the cards drop their own values and take the deck's
  TColorAdjust Adjust;   // otherwise, their own
};

// Starts from `initial` (the first selected card's values); `own`: whether it has values
// of its own. Nothing when cancelled.
std::optional<TCardColorAnswer> AskCardColorValues(QWidget* owner, const TColorAdjust& initial,
                                                   bool own, int cards);
