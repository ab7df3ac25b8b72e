/*
 * Works out how many cards fit on each sheet with the project as it is. It then tries each of two
 * changes on a copy of the project, 5 mm margins and turned cards, and keeps whichever puts the
 * most cards on a sheet. FullerSheetHint returns the figures and FullerSheetLine words them in
 * French. ApplyFullerSheet makes the change both for the trial and when the user takes it, so the
 * figures shown match what the change will do.
 */
#include "fullersheet.h"

#include <algorithm>

#include "pdfexport_layout.h"

namespace {
int PerSheet(const TDeckProject& p) {
  int cols = 0, rows = 0, perSheet = 0;
  CalcLayout(p, cols, rows, perSheet);
  return perSheet;
}

// Sheets are counted by rounding up: 14 cards at 6 per sheet give 3 sheets. A layout that fits no
// card gives 0 sheets rather than dividing by zero.
int Sheets(int cards, int perSheet) {
  return perSheet > 0 ? (cards + perSheet - 1) / perSheet : 0;
}

QString Sheets(int n) {
  return n == 1 ? QStringLiteral("1 feuille") : QStringLiteral("%1 feuilles").arg(n);
}
}  // namespace

void ApplyFullerSheet(TDeckProject& p, TFullerSheetChange change) {
  if (change == TFullerSheetChange::Margins) {
    // std::min only lowers a margin: a margin already under 5 mm stays as it is.
    p.MarginX = std::min(p.MarginX, FULLER_SHEET_MARGIN_MM);
    p.MarginY = std::min(p.MarginY, FULLER_SHEET_MARGIN_MM);
  } else if (change == TFullerSheetChange::TurnedCards) {
    p.FillWithTurnedCards = true;
  }
}

TFullerSheetHint FullerSheetHint(const TDeckProject& p) {
  TFullerSheetHint hint;
  hint.PerSheetNow = hint.PerSheet = PerSheet(p);
  // A sheet on which nothing fits is the layout's error to tell, not a hint.
  if (hint.PerSheetNow == 0) return hint;
  for (const TFullerSheetChange change :
       {TFullerSheetChange::Margins, TFullerSheetChange::TurnedCards}) {
    // A change that would leave the project as it is gets no trial.
    if (change == TFullerSheetChange::Margins && p.MarginX <= FULLER_SHEET_MARGIN_MM &&
        p.MarginY <= FULLER_SHEET_MARGIN_MM)
      continue;
    if (change == TFullerSheetChange::TurnedCards && p.FillWithTurnedCards) continue;
    TDeckProject changed = p;
    ApplyFullerSheet(changed, change);
    // The comparison is strict, so a change must beat the current count. On a tie the earlier
    // change, the margins, stays chosen.
    if (const int n = PerSheet(changed); n > hint.PerSheet) {
      hint.Change = change;
      hint.PerSheet = n;
    }
  }
  const int cards = int(p.FrontImages.size());
  hint.SheetsNow = Sheets(cards, hint.PerSheetNow);
  hint.Sheets = Sheets(cards, hint.PerSheet);
  return hint;
}

QString FullerSheetLine(const TDeckProject& p) {
  const TFullerSheetHint hint = FullerSheetHint(p);
  if (hint.Change == TFullerSheetChange::None) return {};
  QString line = hint.Change == TFullerSheetChange::Margins
                     ? QStringLiteral("Avec des marges de 5 mm : ")
                     : QStringLiteral("Avec des cartes tournées : ");
  line += QStringLiteral("%1 cartes par feuille au lieu de %2").arg(hint.PerSheet).arg(hint.PerSheetNow);
  if (hint.Sheets != hint.SheetsNow)
    line += QStringLiteral(" (%1 au lieu de %2)").arg(Sheets(hint.Sheets)).arg(hint.SheetsNow);
  return line + QStringLiteral(".");
}
