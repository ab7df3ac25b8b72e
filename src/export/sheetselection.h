// Some sheets of a deck printed again (a jammed sheet, a misprint): the user writes them
// as "1-3,5", sheet numbers from 1.
#pragma once

#include <QList>
#include <QString>

// The numbers from 1 that `text` names ("1-3,5": sheets, pages), as indices from 0 in
// increasing order, each once; spaces are allowed around the numbers and dashes. Raises
// a QuilloryError with `invalidText` ("%1": the text) for text that is not such a list,
// or `pastEndText` ("%1": the number, "%2": `count`) for a number beyond `count`.
QList<int> ParseNumberList(const QString& text, int count, const QString& invalidText,
                           const QString& pastEndText);

// The sheets `text` names, as indices from 0 in increasing order, each once; spaces are
// allowed around the numbers and dashes. Raises a French QuilloryError for text that is
// not such a list, or a sheet beyond `sheetCount`.
QList<int> ParseSheetList(const QString& text, int sheetCount);

// The cards of those sheets, `perSheet` to a sheet, as deck indices in order; every card
// when `sheets` is empty.
QList<int> CardsOfSheets(const QList<int>& sheets, int perSheet, int cardCount);
