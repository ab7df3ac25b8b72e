// The paper lists of the settings column and the print preview: the known formats, then
// "Personnalisé..." and "Ajusté aux cartes...", with a "Paysage" box beside each. A known
// format turned sideways shows as that format with "Paysage" ticked; any other size as
// "Personnalisé (W x H mm)"; a paper fitted to the cards as "Ajusté aux cartes (C x R)",
// its box left alone, since the grid decides which way the page runs.
#pragma once

#include <QSizeF>
#include <optional>

#include "DeckDataModel.h"

class QCheckBox;
class QComboBox;
class TDialogs;

// The list's items, once.
void FillPaperList(QComboBox* list);
// Shows the project's paper in the list and the box, without choosing anything.
void ShowPaperInList(QComboBox* list, QCheckBox* landscape, const TDeckProject& project);
// Gives the project the paper of the list's item `index`, the right way round for
// `landscape`; the custom item asks for a size, the fitted item for a grid of cards,
// through `dialogs` (none: nothing to ask with). Any paper but the fitted one ends a fit.
// False, the project untouched, when cancelled.
bool ApplyPaperListChoice(int index, bool landscape, TDeckProject& project,
                          const TDialogs* dialogs);
// Width and height swapped when `landscape` asks for the other way round; never for a
// paper fitted to the cards.
bool TurnPaper(TDeckProject& project, bool landscape);
