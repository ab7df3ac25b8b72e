#include "cardlistwidget.h"

#include <QMimeData>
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
  setWordWrap(true);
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
    } else {
      e->ignore();
    }
  } else if (!DroppedLocalFiles(e->mimeData()).isEmpty()) {
    e->acceptProposedAction();
  } else {
    e->ignore();
  }
}

void TCardListWidget::dropEvent(QDropEvent* e) {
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
