// The paper lists of the settings column and the print preview: the known formats, then
// "Personnalisé...", with a "Paysage" box beside each. A known format turned sideways
// shows as that format with "Paysage" ticked; any other size as "Personnalisé (W x H mm)".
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
// The paper the list's item `index` stands for, the right way round for `landscape`;
// the custom item asks for a size through `dialogs` (none: nothing to ask with). Nothing
// when cancelled.
std::optional<QSizeF> PaperForListChoice(int index, bool landscape, const TDeckProject& project,
                                         const TDialogs* dialogs);
// Width and height swapped when `landscape` asks for the other way round.
bool TurnPaper(TDeckProject& project, bool landscape);
