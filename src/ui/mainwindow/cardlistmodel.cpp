/*
 * Builds the card list's rows from the project's face list and draws each row's pair thumbnail.
 * Equal faces next to each other become one run, and each run is one row with its caption, first
 * card number and copies count. A pair is composed only when EnsurePair finds both squares ready
 * in TCardThumbnails; otherwise the face waits in FWaiting until ThumbnailsArrived retries it and
 * signals its rows. Made pairs live in a byte-budgeted cache keyed by face, which data() only
 * reads. Reset, PicturesChanged and Regroup carry project changes to the rows, and the filter
 * model matches lowered file names against the trimmed, lowered search text.
 */
#include "cardlistmodel.h"

#include <QFileInfo>
#include <algorithm>
#include <QPainter>
#include <QPixmap>

#include "fileio.h"
#include "pdfexport.h"

namespace {
constexpr int SQUARE = TCardThumbnails::LIST_SIZE;
// Counted in UTF-8 bytes, not characters: a longer name keeps 17 bytes and gains "...".
constexpr int CAPTION_MAX_BYTES = 20;

const QColor NO_BACK_GREY(225, 225, 225);
const QColor PLACEHOLDER_GREY(238, 238, 238);
const QColor CROP_BADGE_BLUE(37, 99, 235);
const QColor BACK_BADGE_ORANGE(234, 88, 12);
const QColor MISSING_BADGE_RED(220, 38, 38);

// The painter works on the image in place and finishes when it goes out of scope, so the badge is
// in the image on return.
void DrawBadge(QImage& image, QPoint topLeft, const QColor& fill) {
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::white, 1));
  painter.setBrush(fill);
  // The outline is centred on the path: half a pixel in keeps it inside the box.
  painter.drawEllipse(QRectF(topLeft.x() + 0.5, topLeft.y() + 0.5, 13, 13));
}

// The painter's state is saved and restored so the caller's later drawing of the back keeps its
// own pen and font.
void DrawMissingBadge(QPainter& painter) {
  // The face's file is gone: said on the card itself, not left as a blank square.
  const QRect badge(1, SQUARE / 2 - 8, SQUARE - 2, 16);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(MISSING_BADGE_RED);
  painter.drawRoundedRect(badge, 4, 4);
  QFont font = painter.font();
  font.setPixelSize(10);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(badge, Qt::AlignCenter, QStringLiteral("introuvable"));
  painter.restore();
}

// Without leading and trailing spaces and control characters.
QString TrimControls(const QString& text) {
  // Everything at or below U+0020 counts, which covers the space and every C0 control: "\t dragon
  // \n" gives "dragon".
  qsizetype first = 0, last = text.size();
  while (first < last && text[first].unicode() <= ' ') ++first;
  while (last > first && text[last - 1].unicode() <= ' ') --last;
  return text.mid(first, last - first);
}
}  // namespace

// Only A to Z move by 32, so "Épée.PNG" becomes "Épée.png".
QString AsciiLower(QString text) {
  for (QChar& c : text)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + ('a' - 'A'));
  return text;
}

// A null square becomes a plain white one of the given size with no badge; otherwise size is
// unused and the badges go on this copy.
QImage BadgedSquare(QImage square, int size, bool cropBadge, bool backBadge) {
  if (square.isNull()) {
    square = QImage(size, size, QImage::Format_RGB32);
    square.fill(Qt::white);
    return square;
  }
  DrawThumbnailBadges(square, cropBadge, backBadge);
  return square;
}

// Positions follow the square's own size: crop badge 16 pixels in from the right and 2 down, back
// badge 2 in and 16 up from the bottom.
void DrawThumbnailBadges(QImage& square, bool cropBadge, bool backBadge) {
  const int size = square.width();
  if (cropBadge) DrawBadge(square, QPoint(size - 16, 2), CROP_BADGE_BLUE);
  if (backBadge) DrawBadge(square, QPoint(2, square.height() - 16), BACK_BADGE_ORANGE);
}

// With maxLen 20 and a 25-byte name, the cut starts at byte 17; if that byte is a continuation
// byte (10xxxxxx) the cut steps back, dropping the split character whole. A maxLen under 3 gives
// just "...".
QString ShortFileCaption(const QString& fileName, int maxLen) {
  const QByteArray bytes = fileName.toUtf8();
  if (bytes.size() <= maxLen) return fileName;
  qsizetype cut = std::max(maxLen - 3, 0);
  // Back to the first byte of a character the cut would split.
  while (cut > 0 && (uchar(bytes[cut]) & 0xC0) == 0x80) --cut;
  return QString::fromUtf8(bytes.left(cut)) + QStringLiteral("...");
}

// The index is zero-based, the caption one-based: index 0 of "cards/Dragon.png" reads "1.
// Dragon.png".
QString TCardListModel::Caption(int index, const QString& path) {
  return QStringLiteral("%1. %2").arg(QString::number(index + 1),
                                      ShortFileCaption(QFileInfo(path).fileName(), CAPTION_MAX_BYTES));
}

QString TCardListModel::CopiesText(int copies) {
  return QStringLiteral("× %1").arg(copies);
}

TCardListModel::TCardListModel(const TDeckProject& project, TCardThumbnails& thumbnails,
                               QObject* parent)
    : QAbstractListModel(parent), FProject(project), FThumbnails(thumbnails) {
  // The cost is in bytes because MakePair inserts each pair with its image's size in bytes.
  FPairs.setMaxCost(PAIR_BUDGET_BYTES);
  // The placeholder has a pair's full size, grey where face and back go, so a row keeps its size
  // when its pair arrives.
  QImage placeholder(PAIR_WIDTH, SQUARE, QImage::Format_RGB32);
  placeholder.fill(Qt::white);
  {
    QPainter painter(&placeholder);
    painter.fillRect(QRect(0, 0, SQUARE, SQUARE), PLACEHOLDER_GREY);
    painter.fillRect(QRect(PAIR_BACK_LEFT, 0, PAIR_WIDTH - PAIR_BACK_LEFT, SQUARE),
                     PLACEHOLDER_GREY);
  }
  FPlaceholder = QPixmap::fromImage(placeholder);
  FRuns = FindRuns(FDistinctFaces);
}

// Only neighbours merge: faces a, a, b, a give runs (a, 0, 2), (b, 2, 1), (a, 3, 1) and two
// distinct faces. The card > 0 test keeps runs.last() from being read on an empty list.
QList<TCardListModel::TRun> TCardListModel::FindRuns(int& distinct) const {
  const QStringList& deck = FProject.FrontImages;
  QList<TRun> runs;
  QSet<QString> seen;
  for (int card = 0; card < deck.size(); ++card) {
    if (card > 0 && deck[card] == deck[card - 1]) {
      ++runs.last().Copies;
      continue;
    }
    runs.append({deck[card], card, 1});
    seen.insert(deck[card]);
  }
  distinct = int(seen.size());
  return runs;
}

bool TCardListModel::IsCard(int card) const {
  // The project may be ahead of the rows for a moment, between a change and its regrouping.
  return card >= 0 && card < FProject.FrontImages.size();
}

int TCardListModel::FirstCardOf(int row) const {
  return IsRow(row) ? FRuns[row].First : -1;
}

int TCardListModel::CopiesOf(int row) const {
  return IsRow(row) ? FRuns[row].Copies : 0;
}

// The runs are in deck order, so First ascends. With runs starting at 0, 2, 3 and copies 2, 1, 1,
// card 1 finds the run at 2, steps back to run 0 and, as 1 < 0 + 2, answers row 0.
int TCardListModel::RowOfCard(int card) const {
  // The last run starting at or before the card, if the card is one of its copies.
  const auto after = std::upper_bound(FRuns.begin(), FRuns.end(), card,
                                      [](int c, const TRun& run) { return c < run.First; });
  if (after == FRuns.begin()) return -1;
  const TRun& run = *(after - 1);
  return card < run.First + run.Copies ? int(after - FRuns.begin()) - 1 : -1;
}

int TCardListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(FRuns.size());
}

Qt::ItemFlags TCardListModel::flags(const QModelIndex& index) const {
  // The invalid index stands for the list's empty space, which must accept drops for a card to
  // land after the last row.
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QVariant TCardListModel::data(const QModelIndex& index, int role) const {
  const int row = index.row();
  // The row is checked against FRuns because a view may still ask for rows the last change
  // removed.
  if (!index.isValid() || !IsRow(row)) return {};
  const QString& path = FRuns[row].Face;
  const int card = FRuns[row].First;
  const int copies = FRuns[row].Copies;
  switch (role) {
    case Qt::DisplayRole:
      return Caption(card, path);
    case Qt::AccessibleTextRole:
      // A screen reader says the count the list paints under the caption.
      return copies > 1 ? Caption(card, path) + ' ' + CopiesText(copies) : Caption(card, path);
    case CardNumberRole:
      return card + 1;
    case CopiesRole:
      return copies;
    case SearchNameRole:
      return AsciiLower(QFileInfo(path).fileName());
    case Qt::DecorationRole: {
      // Only the cache is read: a row shows the placeholder until EnsurePair or ThumbnailsArrived
      // has made its pair.
      const QPixmap* made = FPairs.object(path);
      return made ? *made : FPlaceholder;
    }
    case PairImageRole: {
      const QPixmap* made = FPairs.object(path);
      return (made ? *made : FPlaceholder).toImage();
    }
    default:
      return {};
  }
}

bool TCardListModel::MakePair(const QString& face) {
  const QString back = FProject.EffectiveBackPathForCard(face);
  // A back whose file is gone is drawn as the grey block, not requested.
  const bool backShown = !back.isEmpty() && FileExists(back);
  // Both asked before either is awaited, so the two are made side by side.
  const std::optional<QImage> faceSquare = FThumbnails.ListSquareSoon(face);
  // A shown back's square is awaited like the face's; with no back, an already-ready null image
  // stands in so only the face can hold the pair back.
  const std::optional<QImage> backSquare =
      backShown ? FThumbnails.ListSquareSoon(back) : std::optional<QImage>(QImage());
  // An empty optional means a square is not ready yet; the caller records the face as waiting.
  if (!faceSquare || !backSquare) return false;

  // The squares as the cards print: their colour, under the badges.
  const auto coloured = [this](QImage square, const QString& path, bool isBack) {
    // The colour transform is applied only to the picture's rectangle within the square, not to
    // the padding around it.
    if (const auto color = CardColorTransform(FProject, path, isBack); color && !square.isNull())
      color->ApplyTo(square, PictureRectInSquare(GetWorkingSize(path), SQUARE));
    return square;
  };
  QImage pair(PAIR_WIDTH, SQUARE, QImage::Format_RGB32);
  pair.fill(Qt::white);
  {
    QPainter painter(&pair);
    painter.drawImage(0, 0,
                      BadgedSquare(coloured(*faceSquare, face, false), SQUARE,
                                   FProject.CropBoxesFront.Has(face), false));
    // A face path that names no existing file gets the red label over its square.
    if (!face.isEmpty() && !FileExists(face)) DrawMissingBadge(painter);
    const QRect backRect(PAIR_BACK_LEFT, 0, PAIR_WIDTH - PAIR_BACK_LEFT, SQUARE);
    // The orange badge appears only when the card has its own back, not the project's shared one.
    if (backShown)
      painter.drawImage(backRect.topLeft(),
                        BadgedSquare(coloured(*backSquare, back, true), SQUARE, false,
                                     !FProject.CustomBackPathForCard(face).isEmpty()));
    else
      painter.fillRect(backRect, NO_BACK_GREY);
  }
  // The cache owns the pixmap and may drop older pairs when over budget; a dropped pair is simply
  // made again on the next EnsurePair.
  FPairs.insert(face, new QPixmap(QPixmap::fromImage(pair)), int(pair.sizeInBytes()));
  return true;
}

void TCardListModel::EnsurePair(int card) {
  if (!IsCard(card)) return;
  const QString& face = FProject.FrontImages[card];
  if (FPairs.contains(face)) return;
  // Faces are keyed once, so every row of a repeated face waits on and shares the same pair.
  if (!MakePair(face)) FWaiting.insert(face);
}

void TCardListModel::ThumbnailsArrived() {
  // FWaiting is emptied first, so faces still not ready are put back in without the loop seeing
  // its own insertions.
  const QSet<QString> waiting = std::exchange(FWaiting, {});
  QSet<QString> made;
  for (const QString& face : waiting) {
    if (MakePair(face))
      made.insert(face);
    else
      FWaiting.insert(face);
  }
  if (made.isEmpty()) return;
  // A face can head several runs apart from each other, so every row holding it is signalled.
  for (int row = 0; row < FRuns.size(); ++row)
    if (made.contains(FRuns[row].Face))
      emit dataChanged(index(row), index(row), {Qt::DecorationRole, PairImageRole});
}

// Only asks for squares and drops the results; the back is asked for without checking that its
// file exists.
void TCardListModel::Prefetch(int card) const {
  if (!IsCard(card)) return;
  const QString& face = FProject.FrontImages[card];
  if (FPairs.contains(face)) return;
  FThumbnails.ListSquareSoon(face);
  const QString back = FProject.EffectiveBackPathForCard(face);
  if (!back.isEmpty()) FThumbnails.ListSquareSoon(back);
}

void TCardListModel::Reset() {
  // Runs are rebuilt between begin and end so the view never reads rows of the old grouping as
  // new.
  beginResetModel();
  FPairs.clear();
  FWaiting.clear();
  FRuns = FindRuns(FDistinctFaces);
  endResetModel();
}

void TCardListModel::PicturesChanged() {
  FPairs.clear();
  FWaiting.clear();
  const int rows = int(FRuns.size());
  // Only the picture roles change; the pairs are made again when the view next calls EnsurePair.
  if (rows > 0) emit dataChanged(index(0), index(rows - 1), {Qt::DecorationRole, PairImageRole});
}

// Old deck A A B C and new deck A A C give head 1 and tail 1, so row B is removed. C's first card
// moves from 3 to 2, so shifted is true and row 1 is told its new number.
void TCardListModel::Regroup() {
  const QList<TRun> runs = FindRuns(FDistinctFaces);
  const int oldRows = int(FRuns.size()), newRows = int(runs.size());
  // The rows alike at both ends (same face, same copies) stay; those between them are
  // told as changed when as many, else as removed and inserted.
  int head = 0;
  while (head < oldRows && head < newRows && FRuns[head].SameCards(runs[head])) ++head;
  int tail = 0;
  // Tail is limited to the rows past head on both sides, so the two ends never count the same row.
  while (tail < oldRows - head && tail < newRows - head &&
         FRuns[oldRows - 1 - tail].SameCards(runs[newRows - 1 - tail]))
    ++tail;
  const int oldMiddle = oldRows - head - tail, newMiddle = newRows - head - tail;
  // Past the middle, rows keep their runs but not their first card's number when the
  // middle's cards changed in number. They are told so last, each step before showing
  // them as they were.
  const bool shifted = tail > 0 && FRuns[oldRows - tail].First != runs[newRows - tail].First;
  if (oldMiddle == newMiddle) {
    // Middles of equal length keep the row count: runs are copied in place and told as changed.
    std::copy(runs.begin() + head, runs.begin() + head + newMiddle, FRuns.begin() + head);
    if (newMiddle > 0) emit dataChanged(index(head), index(head + newMiddle - 1));
  } else {
    if (oldMiddle > 0) {
      beginRemoveRows({}, head, head + oldMiddle - 1);
      FRuns.remove(head, oldMiddle);
      endRemoveRows();
    }
    if (newMiddle > 0) {
      beginInsertRows({}, head, head + newMiddle - 1);
      // Default runs are inserted, then filled, so FRuns matches the new rows before endInsertRows
      // lets the view read them.
      FRuns.insert(head, newMiddle, TRun());
      std::copy(runs.begin() + head, runs.begin() + head + newMiddle, FRuns.begin() + head);
      endInsertRows();
    }
  }
  // This also gives the tail rows their new first-card numbers, which the last signal reports.
  FRuns = runs;
  if (shifted)
    emit dataChanged(index(newRows - tail), index(newRows - 1),
                     {Qt::DisplayRole, Qt::AccessibleTextRole, CardNumberRole});
}

TCardFilterModel::TCardFilterModel(QObject* parent) : QSortFilterProxyModel(parent) {
  setFilterRole(TCardListModel::SearchNameRole);
}

void TCardFilterModel::SetSearchText(const QString& text) {
  const QString search = AsciiLower(TrimControls(text));
  // Text that lowers and trims to the same search, such as an added trailing space, filters
  // nothing again.
  if (search == FSearch) return;
  FSearch = search;
  invalidateRowsFilter();
}

bool TCardFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  // Matching is case-sensitive, but both sides are lowered A to Z, so "DRAG" finds "dragon.png"
  // while an accented capital only matches itself.
  if (FSearch.isEmpty()) return true;
  const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
  return index.data(TCardListModel::SearchNameRole).toString().contains(FSearch);
}
