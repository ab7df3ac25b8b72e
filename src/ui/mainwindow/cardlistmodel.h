// The card list's model: one row per run of copies of the project, in deck order (the
// same face several times in a row is one row with its count: the deck stays a list of
// faces), with its caption, its first card's number and its pair thumbnail (the face,
// then the back printed behind it, with their badges). Thumbnails come from
// TCardThumbnails on demand: the list asks for the rows it is about to paint, and a row
// shows a placeholder until its squares are made. Reading a row never starts work, so
// laying out thousands of rows costs nothing. The filter model beside it keeps the rows
// whose file name holds the search text.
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
  // Card number (index + 1) of the row's first card, as an int.
  static constexpr int CardNumberRole = Qt::UserRole;
  // The file's name in lower case (letters A to Z only), which the search looks in.
  static constexpr int SearchNameRole = Qt::UserRole + 1;
  // The pair thumbnail as it stands: the placeholder until its squares are made.
  static constexpr int PairImageRole = Qt::UserRole + 2;
  // How many cards the row stands for: its face's copies one after another.
  static constexpr int CopiesRole = Qt::UserRole + 3;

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

  // The project changed as a whole (a back, a crop box): every row and pair is made again.
  void Reset();
  // Every card's picture changed (its colour): the pairs are made again, the rows kept.
  void PicturesChanged();
  // The project's list of faces changed (cards added, removed, moved, copies counted):
  // the runs are found again in one pass, and only the rows that differ are told, as
  // removed, inserted or changed, so the others keep their selection and their pairs.
  void Regroup();

  // The rows' runs: the first card (deck index), the number of copies; a card's row.
  int FirstCardOf(int row) const;
  int CopiesOf(int row) const;
  int RowOfCard(int card) const;
  // How many different faces the deck holds, each counted once however often it comes.
  int DistinctFaces() const { return FDistinctFaces; }

  // Asks for the squares of a card that may be shown soon, without waiting for them.
  void Prefetch(int card) const;
  // The card is about to be painted: its pair is made now if its squares are, or they
  // are asked for first and its rows are painted again once they arrive.
  void EnsurePair(int card);
  // Squares asked for were made: the rows waiting for them are made and painted again.
  void ThumbnailsArrived();

  // The caption under a card: its number and the start of its file name.
  static QString Caption(int index, const QString& path);
  // "× 3": how a row's count of copies reads.
  static QString CopiesText(int copies);
  // Where the rows' squares are made.
  TCardThumbnails& Thumbnails() const { return FThumbnails; }

 private:
  // Makes and keeps the face's pair thumbnail; false while a square is being made.
  bool MakePair(const QString& face);
  bool IsCard(int card) const;
  bool IsRow(int row) const { return row >= 0 && row < FRuns.size(); }

  // A row: copies of one face one after another in the deck.
  struct TRun {
    QString Face;
    int First = 0;  // deck index
    int Copies = 0;
    bool SameCards(const TRun& other) const {
      return Face == other.Face && Copies == other.Copies;
    }
  };
  // The runs of the project's faces as they are now, and the number of different faces.
  QList<TRun> FindRuns(int& distinct) const;

  const TDeckProject& FProject;
  TCardThumbnails& FThumbnails;
  // The rows as of the last regrouping: the project may be ahead of them for a moment,
  // between a change and its regrouping.
  QList<TRun> FRuns;
  int FDistinctFaces = 0;
  // Made pairs, by face: copies share theirs, and moving rows keeps them. Emptied by Reset.
  QCache<QString, QPixmap> FPairs;
  // Faces painted as placeholders, whose squares were asked for.
  QSet<QString> FWaiting;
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
