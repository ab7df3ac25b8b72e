// The card list: a large-icon list whose drag and drop, key and context-menu events
// call the owning window's handlers. Cards dragged inside the list are reordered by
// the window; files dragged in from a file manager go to the window's file drop.
#pragma once

#include <QDropEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <functional>
#include <optional>

class TCardListWidget : public QListWidget {
 public:
  explicit TCardListWidget(QWidget* parent = nullptr);

  // Where the item's icon is drawn, in viewport coordinates; empty without an item.
  QRect IconRect(const QListWidgetItem* item) const;

  // Where a card dropped at a point of the viewport goes: onto an item (it takes that
  // item's place), or before the item of row `Row` (count(): after the last one) when it
  // falls in a gap between items, nearest first, or beside them.
  struct TDropPlace {
    int Row = -1;
    bool OnItem = false;
  };
  TDropPlace DropPlaceAt(QPoint pos) const;
  // What marks that place while a card is dragged: the item's outline, or a bar in the gap.
  QRect DropIndicatorRect(const TDropPlace& place) const;

  // Whether a drag over the list may drop there (only the list's own items).
  std::function<bool(QDragMoveEvent*)> OnDragOver;
  // A drop of the list's own items at a point of the list.
  std::function<void(QDropEvent*)> OnDragDrop;
  // Files from outside, dropped on the list.
  std::function<void(const QStringList&)> OnDropFiles;
  std::function<void(QKeyEvent*)> OnKeyUp;
  std::function<void(QContextMenuEvent*)> OnContextPopup;
  // A double-click, at a point of the viewport, once the list has handled its clicks.
  std::function<void(QPoint)> OnDblClick;
  // Around a drag of the list's own cards, from its start to its drop or cancel.
  std::function<void()> OnDragStart;
  std::function<void()> OnDragEnd;

 protected:
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  void dragLeaveEvent(QDragLeaveEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  // The drop place shown while one of the list's own cards is dragged over it.
  std::optional<TDropPlace> FDropPlace;
  void ShowDropPlace(std::optional<TDropPlace> place);
};

// The local files of a drag, in drop order.
QStringList DroppedLocalFiles(const QMimeData* mime);
