#include "cardlistview.h"

#include <QMimeData>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QUrl>

#include "cardlist.h"
#include "cardlistmodel.h"
#include "wheelguard.h"

QRect CardCellWithoutCopiesLine(const QRect& cell) {
  return cell.adjusted(0, 0, 0, -TCardListView::COPIES_LINE_HEIGHT);
}

QRect CopiesLineOf(const QRect& cell) {
  return {cell.left(), cell.top() + cell.height() - TCardListView::COPIES_LINE_HEIGHT,
          cell.width(), TCardListView::COPIES_LINE_HEIGHT};
}

namespace {
// A row as the list shows it: the thumbnail and the caption as Qt lays them out, then the
// count line, which says "× 3" for a run of copies (the current row's count box covers it).
class TCardCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    return {size.width(), size.height() + TCardListView::COPIES_LINE_HEIGHT};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem above(option);
    above.rect = CardCellWithoutCopiesLine(option.rect);
    QStyledItemDelegate::paint(painter, above, index);
    const int copies = index.data(TCardListModel::CopiesRole).toInt();
    if (copies < 2) return;
    painter->save();
    QFont bold = option.font;
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(CopiesLineOf(option.rect), Qt::AlignCenter,
                      TCardListModel::CopiesText(copies));
    painter->restore();
  }
};
}  // namespace

TCardListView::TCardListView(QWidget* parent) : QListView(parent) {
  setViewMode(QListView::IconMode);
  // Items keep their places in the grid: reordering goes through the project.
  setMovement(QListView::Static);
  setResizeMode(QListView::Adjust);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragEnabled(true);
  // Qt hands drops to the widget under the mouse that accepts them: the viewport, or
  // the cards dragged inside the list would land nowhere.
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
  // One line per caption, cut at its end: a long name keeps its card number and its
  // first letters ("22. Dragon_rouge_d…"), where a wrapped caption showed "22. ...".
  setWordWrap(false);
  setTextElideMode(Qt::ElideRight);
  setUniformItemSizes(true);
  setItemDelegate(new TCardCellDelegate(this));

  FCopiesBox = new QSpinBox(viewport());
  FCopiesBox->setAccessibleName(QStringLiteral("Nombre d'exemplaires"));
  FCopiesBox->setToolTip(QStringLiteral("Nombre d'exemplaires de cette carte"));
  FCopiesBox->setRange(1, CARD_LIST_MAX_COUNT);
  FCopiesBox->setPrefix(QStringLiteral("× "));
  FCopiesBox->setAlignment(Qt::AlignCenter);
  // A typed count counts once confirmed (Enter, or the focus leaving the box), not at
  // each digit: "12" never makes a deck of 1 copy first.
  FCopiesBox->setKeyboardTracking(false);
  FCopiesBox->hide();
  // The wheel scrolls the list until the box is clicked.
  GuardWheelUntilFocused(viewport());
  connect(FCopiesBox, &QSpinBox::valueChanged, this, [this](int copies) {
    if (OnCopiesChanged && currentRow() >= 0) OnCopiesChanged(currentRow(), copies);
  });
}

void TCardListView::SetCopiesBoxHost(QWidget* host) {
  FCopiesBox->setParent(host);
  PlaceCopiesBox();
}

void TCardListView::PlaceCopiesBox() {
  const QModelIndex current = currentIndex();
  const QRect cell = current.isValid() ? visualRect(current) : QRect();
  const QRect line = CopiesLineOf(cell);
  const int width = std::min(line.width() - 4, FCopiesBox->sizeHint().width() + 8);
  const int height = std::min(line.height(), FCopiesBox->sizeHint().height());
  const QRect box(line.left() + (line.width() - width) / 2,
                  line.top() + (line.height() - height) / 2, width, height);
  // Only over its row: a row scrolled partly out of view shows no box over what is beside.
  if (!isVisible() || cell.isEmpty() || !viewport()->rect().contains(box)) {
    FCopiesBox->hide();
    return;
  }
  FCopiesBox->setGeometry(
      QRect(viewport()->mapTo(FCopiesBox->parentWidget(), box.topLeft()), box.size()));
  FCopiesBox->raise();
  const int copies = current.data(TCardListModel::CopiesRole).toInt();
  {
    const QSignalBlocker quiet(FCopiesBox);
    // A deck read from a file may hold a longer run than a list allows: the box shows it.
    FCopiesBox->setMaximum(std::max(copies, CARD_LIST_MAX_COUNT));
    FCopiesBox->setValue(copies);
  }
  FCopiesBox->show();
}

void TCardListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QListView::currentChanged(current, previous);
  PlaceCopiesBox();
}

void TCardListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                const QList<int>& roles) {
  QListView::dataChanged(topLeft, bottomRight, roles);
  const int row = currentRow();
  if (row >= topLeft.row() && row <= bottomRight.row()) PlaceCopiesBox();
}

void TCardListView::updateGeometries() {
  QListView::updateGeometries();
  PlaceCopiesBox();
}

void TCardListView::reset() {
  QListView::reset();
  FCopiesBox->hide();
}

void TCardListView::scrollContentsBy(int dx, int dy) {
  QListView::scrollContentsBy(dx, dy);
  PlaceCopiesBox();
}

void TCardListView::moveEvent(QMoveEvent* e) {
  QListView::moveEvent(e);
  PlaceCopiesBox();
}

void TCardListView::hideEvent(QHideEvent* e) {
  QListView::hideEvent(e);
  FCopiesBox->hide();
}

void TCardListView::showEvent(QShowEvent* e) {
  QListView::showEvent(e);
  PlaceCopiesBox();
}

QStringList DroppedLocalFiles(const QMimeData* mime) {
  QStringList files;
  if (!mime || !mime->hasUrls()) return files;
  for (const QUrl& url : mime->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  return files;
}

void TCardListView::dragEnterEvent(QDragEnterEvent* e) {
  if (e->source() == this || !DroppedLocalFiles(e->mimeData()).isEmpty())
    e->acceptProposedAction();
  else
    e->ignore();
}

void TCardListView::dragMoveEvent(QDragMoveEvent* e) {
  if (e->source() == this) {
    if (OnCardDropped) {
      e->setDropAction(Qt::MoveAction);
      e->accept();
      ShowDropPlace(DropPlaceAt(e->position().toPoint()));
    } else {
      e->ignore();
      ShowDropPlace(std::nullopt);
    }
  } else if (!DroppedLocalFiles(e->mimeData()).isEmpty()) {
    e->acceptProposedAction();
  } else {
    e->ignore();
  }
}

void TCardListView::dragLeaveEvent(QDragLeaveEvent* e) {
  ShowDropPlace(std::nullopt);
  QListView::dragLeaveEvent(e);
}

void TCardListView::dropEvent(QDropEvent* e) {
  ShowDropPlace(std::nullopt);
  // The model is never changed by the drop itself: the window moves the card in the
  // project and rebuilds the list.
  if (e->source() == this) {
    if (OnCardDropped) OnCardDropped(e->position().toPoint());
    e->setDropAction(Qt::IgnoreAction);
    e->accept();
  } else if (const QStringList files = DroppedLocalFiles(e->mimeData()); !files.isEmpty()) {
    if (OnDropFiles) OnDropFiles(files);
    e->acceptProposedAction();
  } else {
    e->ignore();
  }
}

void TCardListView::startDrag(Qt::DropActions supportedActions) {
  if (OnDragStart) OnDragStart();
  QListView::startDrag(supportedActions);  // returns once the card is dropped
  if (OnDragEnd) OnDragEnd();
}

void TCardListView::keyReleaseEvent(QKeyEvent* e) {
  QListView::keyReleaseEvent(e);
  if (OnKeyUp) OnKeyUp(e);
}

void TCardListView::contextMenuEvent(QContextMenuEvent* e) {
  if (OnContextPopup)
    OnContextPopup(e);
  else
    QListView::contextMenuEvent(e);
}

void TCardListView::mouseDoubleClickEvent(QMouseEvent* e) {
  QListView::mouseDoubleClickEvent(e);
  if (OnDblClick) OnDblClick(e->position().toPoint());
}

void TCardListView::SetModels(TCardListModel* cards, TCardFilterModel* filter) {
  FCards = cards;
  FFilter = filter;
  filter->setSourceModel(cards);
  setModel(filter);
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (OnSelectionChanged) OnSelectionChanged();
  });
}

int TCardListView::count() const {
  return model() ? model()->rowCount() : 0;
}

int TCardListView::currentRow() const {
  return currentIndex().isValid() ? currentIndex().row() : -1;
}

void TCardListView::setCurrentRow(int row) {
  setCurrentRow(row, QItemSelectionModel::SelectCurrent);
}

void TCardListView::setCurrentRow(int row, QItemSelectionModel::SelectionFlags command) {
  if (!model()) return;
  selectionModel()->setCurrentIndex(model()->index(row, 0), command);
}

int TCardListView::CardAt(int row) const {
  if (!model() || row < 0 || row >= count()) return -1;
  return model()->index(row, 0).data(TCardListModel::CardNumberRole).toInt() - 1;
}

int TCardListView::CopiesAt(int row) const {
  if (!model() || row < 0 || row >= count()) return 0;
  return model()->index(row, 0).data(TCardListModel::CopiesRole).toInt();
}

int TCardListView::RowAt(QPoint pos) const {
  const QModelIndex index = indexAt(pos);
  return index.isValid() ? index.row() : -1;
}

bool TCardListView::IsRowSelected(int row) const {
  return model() && selectionModel()->isSelected(model()->index(row, 0));
}

void TCardListView::SetRowSelected(int row, bool selected) {
  if (!model() || row < 0 || row >= count()) return;
  selectionModel()->select(model()->index(row, 0),
                           selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

QList<int> TCardListView::SelectedCards() const {
  QList<int> cards;
  for (int row = 0; row < count(); ++row)
    if (IsRowSelected(row)) {
      const int first = CardAt(row), copies = CopiesAt(row);
      for (int card = first; card < first + copies; ++card) cards << card;
    }
  return cards;
}

QString TCardListView::Caption(int row) const {
  return model() ? model()->index(row, 0).data(Qt::DisplayRole).toString() : QString();
}

QRect TCardListView::ItemRect(int row) const {
  if (!model() || row < 0 || row >= count()) return {};
  return visualRect(model()->index(row, 0));
}

QRect TCardListView::IconRect(int row) const {
  if (!model() || row < 0 || row >= count()) return {};
  const QModelIndex index = model()->index(row, 0);
  // The row laid out as the list's delegate paints it, icon above its caption.
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.rect = CardCellWithoutCopiesLine(visualRect(index));
  option.index = index;
  option.text = index.data(Qt::DisplayRole).toString();
  option.features |= QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay;
  if (wordWrap()) option.features |= QStyleOptionViewItem::WrapText;
  // Every pair thumbnail has the icon size, placeholder or not.
  option.decorationSize = iconSize();
  return style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, this);
}

TCardListView::TDropPlace TCardListView::DropPlaceAt(QPoint pos) const {
  if (const int row = RowAt(pos); row >= 0) return {row, true};
  // The row nearest the point: the rows run left to right, then down.
  int nearest = -1;
  qint64 best = 0;
  int lowest = -1;
  for (int i = 0; i < count(); ++i) {
    const QRect r = ItemRect(i);
    lowest = std::max(lowest, r.bottom());
    const qint64 dx = std::max({r.left() - pos.x(), 0, pos.x() - r.right()});
    const qint64 dy = std::max({r.top() - pos.y(), 0, pos.y() - r.bottom()});
    const qint64 distance = dx * dx + dy * dy;
    if (nearest < 0 || distance < best) {
      nearest = i;
      best = distance;
    }
  }
  // Below every row, or no rows at all: the end.
  if (nearest < 0 || pos.y() > lowest) return {count(), false};
  // Above or below the nearest row, the gap is between it and its neighbour on that
  // side; level with it, the side of its middle decides.
  const QRect r = ItemRect(nearest);
  const bool before = pos.y() < r.top() || (pos.y() <= r.bottom() && pos.x() < r.center().x());
  return {before ? nearest : nearest + 1, false};
}

QRect TCardListView::DropIndicatorRect(const TDropPlace& place) const {
  if (place.Row < 0 || count() == 0) return {};
  if (place.OnItem) return ItemRect(place.Row);
  // A bar just before the row the card goes before, or just after the last one.
  const bool after = place.Row >= count();
  const QRect r = ItemRect(after ? count() - 1 : place.Row);
  const int x = after ? r.right() + 3 : r.left() - 4;
  return {x, r.top(), 3, r.height()};
}

void TCardListView::ShowDropPlace(std::optional<TDropPlace> place) {
  const bool same = place.has_value() == FDropPlace.has_value() &&
                    (!place || (place->Row == FDropPlace->Row && place->OnItem == FDropPlace->OnItem));
  if (same) return;
  FDropPlace = place;
  viewport()->update();
}

int TCardListView::EdgeRow(bool fromTop) const {
  // Points a quarter of a cell apart: one of them falls on every cell in view.
  const QRect area = viewport()->rect();
  const int stepX = std::max(8, gridSize().width() / 4);
  const int stepY = std::max(8, gridSize().height() / 4);
  for (int dy = 0; dy < area.height(); dy += stepY)
    for (int dx = 0; dx < area.width(); dx += stepX) {
      const QPoint at = fromTop ? QPoint(area.left() + dx, area.top() + dy)
                                : QPoint(area.right() - dx, area.bottom() - dy);
      if (const int row = RowAt(at); row >= 0) return row;
    }
  return -1;
}

void TCardListView::PrefetchAround() {
  if (!FCards || count() == 0) return;
  const int first = EdgeRow(true), last = EdgeRow(false);
  if (first < 0 || last < first) return;
  const int page = last - first + 1;
  // The rows around first, then those on screen: the newest asked are made first.
  for (int row = std::max(0, first - page); row <= std::min(count() - 1, last + page); ++row)
    if (row < first || row > last) FCards->Prefetch(CardAt(row));
  for (int row = first; row <= last; ++row) FCards->EnsurePair(CardAt(row));
}

void TCardListView::paintEvent(QPaintEvent* e) {
  PrefetchAround();
  QListView::paintEvent(e);
  if (!FDropPlace) return;
  const QRect mark = DropIndicatorRect(*FDropPlace);
  if (mark.isEmpty()) return;
  QPainter painter(viewport());
  const QColor accent = palette().color(QPalette::Highlight);
  if (FDropPlace->OnItem) {
    painter.setPen(QPen(accent, 2));
    painter.drawRect(mark.adjusted(1, 1, -1, -1));
  } else {
    painter.fillRect(mark, accent);
  }
}
