// The main window's parts a benchmark drives, found as a user's tools find them.
#pragma once

#include <QLineEdit>
#include <QWidget>

#include "cardlistview.h"

inline TCardListView* CardListOf(QWidget& window) {
  for (QWidget* w : window.findChildren<QWidget*>())
    if (auto* list = dynamic_cast<TCardListView*>(w)) return list;
  return nullptr;
}

inline QLineEdit* SearchFieldOf(QWidget& window) {
  for (QLineEdit* field : window.findChildren<QLineEdit*>())
    if (field->accessibleName() == QStringLiteral("Rechercher par nom de fichier")) return field;
  return nullptr;
}
