#include "cardlistwidget.h"

#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QUrl>

TCardListWidget::TCardListWidget(QWidget* parent) : QListWidget(parent) {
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
}

QStringList DroppedLocalFiles(const QMimeData* mime) {
  QStringList files;
  if (!mime || !mime->hasUrls()) return files;
  for (const QUrl& url : mime->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  return files;
}

void TCardListWidget::dragEnterEvent(QDragEnterEvent* e) {
  if (e->source() == this || !DroppedLocalFiles(e->mimeData()).isEmpty())
    e->acceptProposedAction();
  else
    e->ignore();
}

void TCardListWidget::dragMoveEvent(QDragMoveEvent* e) {
  if (e->source() == this) {
    if (OnDragOver && OnDragOver(e)) {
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

void TCardListWidget::dragLeaveEvent(QDragLeaveEvent* e) {
  ShowDropPlace(std::nullopt);
  QListWidget::dragLeaveEvent(e);
}

void TCardListWidget::dropEvent(QDropEvent* e) {
  ShowDropPlace(std::nullopt);
  // The model is never changed by the drop itself: the window moves the card in the
  // project and rebuilds the list.
  if (e->source() == this) {
    if (OnDragDrop) OnDragDrop(e);
    e->setDropAction(Qt::IgnoreAction);
    e->accept();
  } else if (const QStringList files = DroppedLocalFiles(e->mimeData()); !files.isEmpty()) {
    if (OnDropFiles) OnDropFiles(files);
    e->acceptProposedAction();
  } else {
    e->ignore();
  }
}

void TCardListWidget::startDrag(Qt::DropActions supportedActions) {
  if (OnDragStart) OnDragStart();
  QListWidget::startDrag(supportedActions);  // returns once the card is dropped
  if (OnDragEnd) OnDragEnd();
}

void TCardListWidget::keyReleaseEvent(QKeyEvent* e) {
  QListWidget::keyReleaseEvent(e);
  if (OnKeyUp) OnKeyUp(e);
}

void TCardListWidget::contextMenuEvent(QContextMenuEvent* e) {
  if (OnContextPopup)
    OnContextPopup(e);
  else
    QListWidget::contextMenuEvent(e);
}

void TCardListWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  QListWidget::mouseDoubleClickEvent(e);
  if (OnDblClick) OnDblClick(e->position().toPoint());
}

QRect TCardListWidget::IconRect(const QListWidgetItem* item) const {
  const QModelIndex index = item ? indexFromItem(item) : QModelIndex();
  if (!index.isValid()) return {};
  // The item laid out as the list's delegate paints it, icon above its caption.
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.rect = visualRect(index);
  option.index = index;
  option.icon = item->icon();
  option.text = item->text();
  option.features |= QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay;
  if (wordWrap()) option.features |= QStyleOptionViewItem::WrapText;
  option.decorationSize = option.icon.actualSize(iconSize());
  return style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, this);
}

TCardListWidget::TDropPlace TCardListWidget::DropPlaceAt(QPoint pos) const {
  if (const QListWidgetItem* item = itemAt(pos)) return {row(item), true};
  // The item nearest the point: the items run left to right, then down.
  int nearest = -1;
  qint64 best = 0;
  int lowest = -1;
  for (int i = 0; i < count(); ++i) {
    const QRect r = visualItemRect(item(i));
    lowest = std::max(lowest, r.bottom());
    const qint64 dx = std::max({r.left() - pos.x(), 0, pos.x() - r.right()});
    const qint64 dy = std::max({r.top() - pos.y(), 0, pos.y() - r.bottom()});
    const qint64 distance = dx * dx + dy * dy;
    if (nearest < 0 || distance < best) {
      nearest = i;
      best = distance;
    }
  }
  // Below every item, or no items at all: the end.
  if (nearest < 0 || pos.y() > lowest) return {count(), false};
  // Above or below the nearest item, the gap is between it and its neighbour on that
  // side; level with it, the side of its middle decides.
  const QRect r = visualItemRect(item(nearest));
  const bool before = pos.y() < r.top() || (pos.y() <= r.bottom() && pos.x() < r.center().x());
  return {before ? nearest : nearest + 1, false};
}

QRect TCardListWidget::DropIndicatorRect(const TDropPlace& place) const {
  if (place.Row < 0 || count() == 0) return {};
  if (place.OnItem) return visualItemRect(item(place.Row));
  // A bar just before the item the card goes before, or just after the last one.
  const bool after = place.Row >= count();
  const QRect r = visualItemRect(item(after ? count() - 1 : place.Row));
  const int x = after ? r.right() + 3 : r.left() - 4;
  return {x, r.top(), 3, r.height()};
}

void TCardListWidget::ShowDropPlace(std::optional<TDropPlace> place) {
  const bool same = place.has_value() == FDropPlace.has_value() &&
                    (!place || (place->Row == FDropPlace->Row && place->OnItem == FDropPlace->OnItem));
  if (same) return;
  FDropPlace = place;
  viewport()->update();
}

void TCardListWidget::paintEvent(QPaintEvent* e) {
  QListWidget::paintEvent(e);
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
