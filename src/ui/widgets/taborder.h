// Tab goes through a panel's controls in the order a reader meets them: down its column,
// along each row, into the widgets it holds. Qt's own order is the order the controls
// were made in, which a composite widget (a shape list made first, shown last) breaks.
#pragma once

#include <QGridLayout>
#include <QLayout>
#include <QScrollArea>
#include <QWidget>
#include <algorithm>
#include <initializer_list>
#include <vector>

namespace taborder_detail {
inline void CollectWidget(QWidget* widget, std::vector<QWidget*>& out);

inline void CollectLayout(QLayout* layout, std::vector<QWidget*>& out) {
  std::vector<int> order(size_t(layout->count()));
  for (int i = 0; i < layout->count(); ++i) order[size_t(i)] = i;
  // A grid's items are kept in the order they were added: read them row by row.
  if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
    const auto cell = [grid](int i) {
      int row = 0, column = 0, rows = 0, columns = 0;
      grid->getItemPosition(i, &row, &column, &rows, &columns);
      return std::pair(row, column);
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return cell(a) < cell(b); });
  }
  for (const int i : order) {
    QLayoutItem* item = layout->itemAt(i);
    if (QLayout* inner = item->layout())
      CollectLayout(inner, out);
    else if (QWidget* widget = item->widget())
      CollectWidget(widget, out);
  }
}

inline void CollectWidget(QWidget* widget, std::vector<QWidget*>& out) {
  // A scrolled panel is gone through for its controls, which scroll into view as they
  // take the focus.
  if (auto* scroll = qobject_cast<QScrollArea*>(widget); scroll && scroll->widget())
    CollectWidget(scroll->widget(), out);
  else if (widget->focusPolicy() & Qt::TabFocus)
    out.push_back(widget);
  else if (widget->layout())
    CollectLayout(widget->layout(), out);
}
}  // namespace taborder_detail

// Puts the Tab order of the controls laid out in `panels`, one panel after the other, in
// layout order. Controls outside their layouts keep their places.
inline void TabInLayoutOrder(std::initializer_list<QWidget*> panels) {
  std::vector<QWidget*> controls;
  for (QWidget* panel : panels) taborder_detail::CollectWidget(panel, controls);
  for (size_t i = 1; i < controls.size(); ++i) QWidget::setTabOrder(controls[i - 1], controls[i]);
}
