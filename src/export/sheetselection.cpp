/*
 * Turns a user's "1-3,5" list into sorted indices from 0, and those sheet indices into the deck's
 * card indices. ParseSheetList is ParseNumberList with French messages; CardsOfSheets then expands
 * each chosen sheet into its run of cards.
 */
#include "sheetselection.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include "quilloryerror.h"

QList<int> ParseNumberList(const QString& text, int count, const QString& invalidText,
                           const QString& pastEndText) {
  const auto invalid = [&] { return QuilloryError(invalidText.arg(text.trimmed())); };
  // At most nine digits, so toInt always fits an int; an empty piece ("", "1,,2") fails the match
  // and is refused.
  static const QRegularExpression piece(
      QRegularExpression::anchoredPattern(QStringLiteral("\\s*(\\d{1,9})\\s*(?:-\\s*(\\d{1,9})\\s*)?")));
  QSet<int> chosen;
  for (const QString& part : text.split(QLatin1Char(','))) {
    const QRegularExpressionMatch m = piece.match(part);
    if (!m.hasMatch()) throw invalid();
    const int first = m.captured(1).toInt();
    const int last = m.captured(2).isEmpty() ? first : m.captured(2).toInt();
    // "0" and a reversed range such as "5-3" are invalid text, not past the end.
    if (first < 1 || last < first) throw invalid();
    if (last > count) throw QuilloryError(pastEndText.arg(last).arg(count));
    // The set keeps overlapping ranges ("1-3,2") to one index each.
    for (int n = first; n <= last; ++n) chosen.insert(n - 1);
  }
  QList<int> numbers(chosen.begin(), chosen.end());
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

QList<int> ParseSheetList(const QString& text, int sheetCount) {
  return ParseNumberList(text, sheetCount,
                         QStringLiteral("Feuilles invalides : « %1 » (exemple : 1-3,5)."),
                         QStringLiteral("Feuille %1 hors du deck, qui en compte %2."));
}

QList<int> CardsOfSheets(const QList<int>& sheets, int perSheet, int cardCount) {
  QList<int> cards;
  if (sheets.isEmpty()) {
    for (int i = 0; i < cardCount; ++i) cards << i;
    return cards;
  }
  for (const int s : sheets)
    for (int i = s * perSheet; i < std::min(cardCount, (s + 1) * perSheet); ++i) cards << i;
  return cards;
}
