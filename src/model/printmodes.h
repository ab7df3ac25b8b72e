// How a deck's sheets are printed, as one table (like the shapes and the mark sets): the
// project's key, the label the lists and the summary show, and which sides of the
// sheet print where. The lists show the modes in the table's order.
#pragma once

#include <QList>
#include <QString>

#include "DeckDataModel.h"

struct TPrintModeInfo {
  TPrintMode Mode;
  const char* Key;    // in project files and on the command line
  const char* Label;  // UTF-8, shown to the user
  bool PrintsBacks;   // the cards' backs are printed at all
  // The backs are pages of their own (turned in the printer or by hand), rather than
  // beside the fronts on the same page (fold) or not printed (single).
  bool BacksOnOwnPages;
};

// The commonest first.
inline constexpr TPrintModeInfo PRINT_MODES[] = {
    {TPrintMode::Duplex, "duplex", "Recto verso (imprimante)", true, true},
    {TPrintMode::Manual, "manual", "Recto verso manuel", true, true},
    {TPrintMode::Fold, "fold", "Pliage", true, false},
    {TPrintMode::Single, "single", "Recto seul", false, false},
};

const TPrintModeInfo& PrintModeInfo(TPrintMode mode);
// The modes in the lists' order.
QList<TPrintMode> PrintModesInList();
// A mode's place in the lists.
int PrintModeListIndex(TPrintMode mode);
