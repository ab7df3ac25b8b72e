// Whether the same deck would fit more cards on each sheet with 5 mm margins (which
// nearly every home printer prints), or with turned cards filling the room when that is
// off: the change, its figures and the line that says so. Nothing is changed unless the
// user takes it.
#pragma once

#include <QString>

#include "DeckDataModel.h"

// The margins the hint offers, in millimetres.
inline constexpr double FULLER_SHEET_MARGIN_MM = 5;

enum class TFullerSheetChange { None, Margins, TurnedCards };

struct TFullerSheetHint {
  TFullerSheetChange Change = TFullerSheetChange::None;
  int PerSheet = 0, PerSheetNow = 0;  // cards on each sheet, with and without the change
  int Sheets = 0, SheetsNow = 0;      // sheets of paper for the deck
};

// The change that puts the most cards on each sheet (the margins on a tie), or None when
// neither puts more.
TFullerSheetHint FullerSheetHint(const TDeckProject& Project);
// The project with the hint's change made: margins above 5 mm brought to 5 mm, or turned
// cards on.
void ApplyFullerSheet(TDeckProject& Project, TFullerSheetChange Change);
// "Avec des marges de 5 mm : 9 cartes par feuille au lieu de 6 (9 feuilles au lieu de
// 14)." or "Avec des cartes tournées : ..."; the sheets only when their number changes;
// empty without a hint.
QString FullerSheetLine(const TDeckProject& Project);
