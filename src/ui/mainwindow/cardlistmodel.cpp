#include "cardlistmodel.h"

#include <QFileInfo>
#include <QPainter>
#include <QPixmap>

#include "fileio.h"
#include "pdfexport.h"

namespace {
constexpr int SQUARE = TCardThumbnails::LIST_SIZE;
constexpr int CAPTION_MAX_BYTES = 20;

const QColor NO_BACK_GREY(225, 225, 225);
const QColor PLACEHOLDER_GREY(238, 238, 238);
const QColor CROP_BADGE_BLUE(37, 99, 235);
const QColor BACK_BADGE_ORANGE(234, 88, 12);
const QColor MISSING_BADGE_RED(220, 38, 38);

void DrawBadge(QImage& image, QPoint topLeft, const QColor& fill) {
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::white, 1));
  painter.setBrush(fill);
  // The outline is centred on the path: half a pixel in keeps it inside the box.
  painter.drawEllipse(QRectF(topLeft.x() + 0.5, topLeft.y() + 0.5, 13, 13));
}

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
  qsizetype first = 0, last = text.size();
  while (first < last && text[first].unicode() <= ' ') ++first;
  while (last > first && text[last - 1].unicode() <= ' ') --last;
  return text.mid(first, last - first);
}
}  // namespace

QString AsciiLower(QString text) {
  for (QChar& c : text)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + ('a' - 'A'));
  return text;
}

QImage BadgedSquare(QImage square, int size, bool cropBadge, bool backBadge) {
  if (square.isNull()) {
    square = QImage(size, size, QImage::Format_RGB32);
    square.fill(Qt::white);
    return square;
  }
  DrawThumbnailBadges(square, cropBadge, backBadge);
  return square;
}

void DrawThumbnailBadges(QImage& square, bool cropBadge, bool backBadge) {
  const int size = square.width();
  if (cropBadge) DrawBadge(square, QPoint(size - 16, 2), CROP_BADGE_BLUE);
  if (backBadge) DrawBadge(square, QPoint(2, square.height() - 16), BACK_BADGE_ORANGE);
}

QString ShortFileCaption(const QString& fileName, int maxLen) {
  const QByteArray bytes = fileName.toUtf8();
  if (bytes.size() <= maxLen) return fileName;
  qsizetype cut = std::max(maxLen - 3, 0);
  // Back to the first byte of a character the cut would split.
  while (cut > 0 && (uchar(bytes[cut]) & 0xC0) == 0x80) --cut;
  return QString::fromUtf8(bytes.left(cut)) + QStringLiteral("...");
}

QString TCardListModel::Caption(int index, const QString& path) {
  return QStringLiteral("%1. %2").arg(QString::number(index + 1),
                                      ShortFileCaption(QFileInfo(path).fileName(), CAPTION_MAX_BYTES));
}

TCardListModel::TCardListModel(const TDeckProject& project, TCardThumbnails& thumbnails,
                               QObject* parent)
    : QAbstractListModel(parent), FProject(project), FThumbnails(thumbnails) {
  FPairs.setMaxCost(PAIR_BUDGET_BYTES);
  QImage placeholder(PAIR_WIDTH, SQUARE, QImage::Format_RGB32);
  placeholder.fill(Qt::white);
  {
    QPainter painter(&placeholder);
    painter.fillRect(QRect(0, 0, SQUARE, SQUARE), PLACEHOLDER_GREY);
    painter.fillRect(QRect(PAIR_BACK_LEFT, 0, PAIR_WIDTH - PAIR_BACK_LEFT, SQUARE),
                     PLACEHOLDER_GREY);
  }
  FPlaceholder = QPixmap::fromImage(placeholder);
  FRows = int(project.FrontImages.size());
}

bool TCardListModel::IsCard(int card) const {
  // The project may be ahead of the rows for a moment, between a change and its reset.
  return card >= 0 && card < FRows && card < FProject.FrontImages.size();
}

int TCardListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : FRows;
}

Qt::ItemFlags TCardListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QVariant TCardListModel::data(const QModelIndex& index, int role) const {
  const int card = index.row();
  if (!index.isValid() || !IsCard(card)) return {};
  const QString& path = FProject.FrontImages[card];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      return Caption(card, path);
    case CardNumberRole:
      return card + 1;
    case SearchNameRole:
      return AsciiLower(QFileInfo(path).fileName());
    case Qt::DecorationRole: {
      const QPixmap* made = FPairs.object(card);
      return made ? *made : FPlaceholder;
    }
    case PairImageRole: {
      const QPixmap* made = FPairs.object(card);
      return (made ? *made : FPlaceholder).toImage();
    }
    default:
      return {};
  }
}

bool TCardListModel::MakePair(int card) {
  const QString& face = FProject.FrontImages[card];
  const QString back = FProject.EffectiveBackPathForCard(face);
  const bool backShown = !back.isEmpty() && FileExists(back);
  // Both asked before either is awaited, so the two are made side by side.
  const std::optional<QImage> faceSquare = FThumbnails.ListSquareSoon(face);
  const std::optional<QImage> backSquare =
      backShown ? FThumbnails.ListSquareSoon(back) : std::optional<QImage>(QImage());
  if (!faceSquare || !backSquare) return false;

  // The squares as the cards print: their colour, under the badges.
  const auto coloured = [this](QImage square, const QString& path, bool isBack) {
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
    if (!face.isEmpty() && !FileExists(face)) DrawMissingBadge(painter);
    const QRect backRect(PAIR_BACK_LEFT, 0, PAIR_WIDTH - PAIR_BACK_LEFT, SQUARE);
    if (backShown)
      painter.drawImage(backRect.topLeft(),
                        BadgedSquare(coloured(*backSquare, back, true), SQUARE, false,
                                     !FProject.CustomBackPathForCard(face).isEmpty()));
    else
      painter.fillRect(backRect, NO_BACK_GREY);
  }
  FPairs.insert(card, new QPixmap(QPixmap::fromImage(pair)), int(pair.sizeInBytes()));
  return true;
}

void TCardListModel::EnsurePair(int card) {
  if (!IsCard(card) || FPairs.contains(card)) return;
  if (!MakePair(card)) FWaiting.insert(card);
}

void TCardListModel::ThumbnailsArrived() {
  const QSet<int> waiting = std::exchange(FWaiting, {});
  for (const int card : waiting) {
    if (!IsCard(card)) continue;
    if (MakePair(card))
      emit dataChanged(index(card), index(card), {Qt::DecorationRole, PairImageRole});
    else
      FWaiting.insert(card);
  }
}

void TCardListModel::Prefetch(int card) const {
  if (!IsCard(card) || FPairs.contains(card)) return;
  const QString& face = FProject.FrontImages[card];
  FThumbnails.ListSquareSoon(face);
  const QString back = FProject.EffectiveBackPathForCard(face);
  if (!back.isEmpty()) FThumbnails.ListSquareSoon(back);
}

void TCardListModel::Reset() {
  beginResetModel();
  FPairs.clear();
  FWaiting.clear();
  FRows = int(FProject.FrontImages.size());
  endResetModel();
}

void TCardListModel::PicturesChanged() {
  FPairs.clear();
  FWaiting.clear();
  if (FRows > 0) emit dataChanged(index(0), index(FRows - 1), {Qt::DecorationRole, PairImageRole});
}

void TCardListModel::CardsAppended(int oldCount) {
  const int count = int(FProject.FrontImages.size());
  if (oldCount != FRows || count < oldCount) {
    Reset();
    return;
  }
  if (count == oldCount) return;
  beginInsertRows({}, oldCount, count - 1);
  FRows = count;
  endInsertRows();
}

void TCardListModel::CardsChanged(const QList<int>& cards) {
  for (const int card : cards) {
    if (card < 0 || card >= FRows) continue;
    FPairs.remove(card);
    emit dataChanged(index(card), index(card));
  }
}

TCardFilterModel::TCardFilterModel(QObject* parent) : QSortFilterProxyModel(parent) {
  setFilterRole(TCardListModel::SearchNameRole);
}

void TCardFilterModel::SetSearchText(const QString& text) {
  const QString search = AsciiLower(TrimControls(text));
  if (search == FSearch) return;
  FSearch = search;
  invalidateRowsFilter();
}

bool TCardFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  if (FSearch.isEmpty()) return true;
  const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
  return index.data(TCardListModel::SearchNameRole).toString().contains(FSearch);
}
