// The card list's model: one row per card of the project, in deck order, with its
// caption, its card number and its pair thumbnail (the face, then the back printed
// behind it, with their badges). Thumbnails come from TCardThumbnails on demand: the
// list asks for the rows it is about to paint, and a row shows a placeholder until its
// squares are made. Reading a row never starts work, so laying out thousands of rows
// costs nothing. The filter model beside it keeps the rows whose file name holds the
// search text.
#pragma once

#include <QAbstractListModel>
#include <QCache>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QSortFilterProxyModel>

#include "DeckDataModel.h"
#include "cardthumbnails.h"

class TCardListModel : public QAbstractListModel {
 public:
  // Card number (index + 1) of the row, as an int.
  static constexpr int CardNumberRole = Qt::UserRole;
  // The file's name in lower case (letters A to Z only), which the search looks in.
  static constexpr int SearchNameRole = Qt::UserRole + 1;
  // The pair thumbnail as it stands: the placeholder until its squares are made.
  static constexpr int PairImageRole = Qt::UserRole + 2;

  // Made pairs kept at most (33 KB each): with the squares, the list stays near 100 MB.
  static constexpr int PAIR_BUDGET_BYTES = 32 * 1024 * 1024;

  static constexpr int PAIR_WIDTH = 132;
  static constexpr int PAIR_BACK_LEFT = 68;  // face, then a 4-pixel white gap

  TCardListModel(const TDeckProject& project, TCardThumbnails& thumbnails,
                 QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Cards are moved by the window, which changes the project and then the rows.
  Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
  Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

  // The project's cards changed as a whole: every row is read again.
  void Reset();
  // Cards were added after the first `oldCount`: the rows before stay as they are.
  void CardsAppended(int oldCount);
  // These cards changed in place (an exchange of two cards).
  void CardsChanged(const QList<int>& cards);
  // Every card's picture changed (its colour): the pairs are made again, the rows kept.
  void PicturesChanged();
  // Asks for the squares of a card that may be shown soon, without waiting for them.
  void Prefetch(int card) const;
  // The card is about to be painted: its pair is made now if its squares are, or they
  // are asked for first and the row is painted again once they arrive.
  void EnsurePair(int card);
  // Squares asked for were made: the rows waiting for them are made and painted again.
  void ThumbnailsArrived();

  // The caption under a card: its number and the start of its file name.
  static QString Caption(int index, const QString& path);
  // Where the rows' squares are made.
  TCardThumbnails& Thumbnails() const { return FThumbnails; }

 private:
  // Makes and keeps the card's pair thumbnail; false while a square is being made.
  bool MakePair(int card);
  bool IsCard(int card) const;

  const TDeckProject& FProject;
  TCardThumbnails& FThumbnails;
  int FRows = 0;
  // Made pairs, by card index; emptied whenever the cards change.
  QCache<int, QPixmap> FPairs;
  // Cards painted as placeholders, whose squares were asked for.
  QSet<int> FWaiting;
  QPixmap FPlaceholder;
};

// The rows whose file name holds the search text (spaces around it ignored, letters A to
// Z without case); every row with no text.
class TCardFilterModel : public QSortFilterProxyModel {
 public:
  explicit TCardFilterModel(QObject* parent = nullptr);
  void SetSearchText(const QString& text);
  // Whether a search hides rows that could be shown: rows are then not deck positions.
  bool Active() const { return !FSearch.isEmpty(); }

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  QString FSearch;
};

// The first maxLen - 3 bytes of the UTF-8 name and "...", never cutting a character.
QString ShortFileCaption(const QString& fileName, int maxLen);

// Letters A to Z only: accented capitals stay as they are, in the filter and in names.
QString AsciiLower(QString text);

// A 14-pixel circle with a white outline marks a cropped image (blue, top right) and a
// card's own back (orange, bottom left) on a square thumbnail.
void DrawThumbnailBadges(QImage& square, bool cropBadge, bool backBadge);
// A square as the list and the back block show it: its badges, or plain white and no
// badge when there is no image (a null square).
QImage BadgedSquare(QImage square, int size, bool cropBadge, bool backBadge);
