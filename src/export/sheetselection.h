// Some sheets of a deck printed again (a jammed sheet, a misprint): the user writes them
// as "1-3,5", sheet numbers from 1.
#pragma once

#include <QList>
#include <QString>

// The sheets `text` names, as indices from 0 in increasing order, each once; spaces are
// allowed around the numbers and dashes. Raises a French QuilloryError for text that is
// not such a list, or a sheet beyond `sheetCount`.
QList<int> ParseSheetList(const QString& text, int sheetCount);

// The cards of those sheets, `perSheet` to a sheet, as deck indices in order; every card
// when `sheets` is empty.
QList<int> CardsOfSheets(const QList<int>& sheets, int perSheet, int cardCount);
