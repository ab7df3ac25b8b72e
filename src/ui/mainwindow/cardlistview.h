// The card list: a large-icon view over the cards (through the search filter), whose
// drag and drop, key and context-menu events call the owning window's handlers. Cards
// dragged inside the list are reordered by the window; files dragged in from a file
// manager go to the window's file drop. Rows are the rows shown: each a run of copies of
// one face, which the list counts under its caption ("× 3") and whose count the current
// row's box changes in place.
#pragma once

#include <QDropEvent>
#include <QKeyEvent>
#include <QListView>
#include <QSpinBox>
#include <functional>
#include <optional>

class TCardListModel;
class TCardFilterModel;

class TCardListView : public QListView {
 public:
  explicit TCardListView(QWidget* parent = nullptr);

  // Shows the cards of `cards` through `filter` (which takes `cards` as its source).
  void SetModels(TCardListModel* cards, TCardFilterModel* filter);
  TCardListModel* Cards() const { return FCards; }
  TCardFilterModel* Filter() const { return FFilter; }

  // --- Rows shown ------------------------------------------------------------
  int count() const;
  // -1 when no row is current.
  int currentRow() const;
  // The row becomes current and selected (with the rows already selected), as a
  // click without modifier keys does after clearSelection; -1 clears the current row.
  void setCurrentRow(int row);
  void setCurrentRow(int row, QItemSelectionModel::SelectionFlags command);
  // The deck index of a row shown (its first card), or -1.
  int CardAt(int row) const;
  // How many cards the row shown stands for (0 without such a row).
  int CopiesAt(int row) const;
  // The row under a point of the viewport, or -1 beside the cards.
  int RowAt(QPoint pos) const;
  bool IsRowSelected(int row) const;
  void SetRowSelected(int row, bool selected);
  // The deck indexes of the selected rows' cards, every copy of each, in list order.
  QList<int> SelectedCards() const;
  QString Caption(int row) const;
  // The row's cell and where its thumbnail is drawn, in viewport coordinates; empty
  // without such a row.
  QRect ItemRect(int row) const;
  QRect IconRect(int row) const;

  // Where a card dropped at a point of the viewport goes: onto a row (it takes that
  // row's place), or before row `Row` (count(): after the last one) when it falls in a
  // gap between rows, nearest first, or beside them.
  struct TDropPlace {
    int Row = -1;
    bool OnItem = false;
  };
  TDropPlace DropPlaceAt(QPoint pos) const;
  // What marks that place while a card is dragged: the row's outline, or a bar in the gap.
  QRect DropIndicatorRect(const TDropPlace& place) const;

  // Height of the line under a row's caption that holds its count of copies.
  static constexpr int COPIES_LINE_HEIGHT = 26;
  // The current row's count of copies, 1 to 999 as in a card list; hidden without a
  // current row shown whole. It lies over the list's viewport, or over `host` (the list's
  // column) once set: a control of the column is one screen readers and the
  // accessibility tree see, which the list's own children are not.
  QSpinBox* CopiesBox() const { return FCopiesBox; }
  void SetCopiesBoxHost(QWidget* host);

  // The selection changed.
  std::function<void()> OnSelectionChanged;
  // The current card, dragged from this list, dropped at a point of the viewport. Only
  // the list's own cards may be dropped on it, and only while this is set.
  std::function<void(QPoint)> OnCardDropped;
  // Files from outside, dropped on the list.
  std::function<void(const QStringList&)> OnDropFiles;
  std::function<void(QKeyEvent*)> OnKeyUp;
  std::function<void(QContextMenuEvent*)> OnContextPopup;
  // A double-click, at a point of the viewport, once the list has handled its clicks.
  std::function<void(QPoint)> OnDblClick;
  // The count box set the row shown to that many copies (arrows, wheel once focused, or
  // a number typed and confirmed).
  std::function<void(int row, int copies)> OnCopiesChanged;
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
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles = QList<int>()) override;
  void updateGeometries() override;
  void reset() override;
  void scrollContentsBy(int dx, int dy) override;
  void moveEvent(QMoveEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  QSpinBox* FCopiesBox = nullptr;
  // Puts the count box on the current row's count line, showing its count.
  void PlaceCopiesBox();
  TCardListModel* FCards = nullptr;
  TCardFilterModel* FFilter = nullptr;
  // The drop place shown while one of the list's own cards is dragged over it.
  std::optional<TDropPlace> FDropPlace;
  void ShowDropPlace(std::optional<TDropPlace> place);
  // Makes or asks for the thumbnails of the rows on screen, and asks for those a page
  // above and below.
  void PrefetchAround();
  // The first row in view, scanning from the viewport's top-left corner, or the last,
  // scanning back from its bottom-right corner; -1 when no row is in view.
  int EdgeRow(bool fromTop) const;
};

// A row's cell without its count line: where the thumbnail and the caption are laid out.
QRect CardCellWithoutCopiesLine(const QRect& cell);
// The count line at the bottom of a row's cell.
QRect CopiesLineOf(const QRect& cell);

// The local files of a drag, in drop order.
QStringList DroppedLocalFiles(const QMimeData* mime);
