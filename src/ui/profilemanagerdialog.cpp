/*
 * Shows the saved printer profile names in a modal window where the user can rename or remove
 * them. Nothing is written while the window is open. Each list item keeps the name it had on
 * opening under FROM_ROLE, and renaming changes only the shown text. On OK the surviving items are
 * read back, in list order, as pairs of (name on opening, name now), so the caller can tell
 * renamed, kept and removed profiles apart. Cancel discards every change.
 */
#include "profilemanagerdialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "printerprofiles.h"

namespace {
// Set once per item and never touched by a rename, so after several renames the pair returned
// still starts from the name on opening.
constexpr int FROM_ROLE = Qt::UserRole;  // the name the profile had when the window opened

// The names shown, but for the row `except`.
QStringList OtherNames(const QListWidget& list, int except) {
  // Example: rows "A", "B", "C" with except 1 give "A", "C".
  QStringList names;
  for (int row = 0; row < list.count(); ++row)
    if (row != except) names << list.item(row)->text();
  return names;
}
}  // namespace

std::optional<QList<TProfileRename>> ManagePrinterProfileNames(QWidget* owner,
                                                              const QStringList& names) {
  QDialog window(owner);
  window.setWindowTitle(QStringLiteral("Profils d'imprimante"));
  auto* column = new QVBoxLayout(&window);
  auto* caption = new QLabel(QStringLiteral("Profils enregistrés"), &window);
  column->addWidget(caption);
  auto* list = new QListWidget(&window);
  list->setAccessibleName(QStringLiteral("Profils enregistrés"));
  caption->setBuddy(list);
  for (const QString& name : names) {
    auto* item = new QListWidgetItem(name, list);
    item->setData(FROM_ROLE, name);
  }
  // An empty list leaves the current row at -1, and showState then keeps both buttons disabled.
  if (list->count() > 0) list->setCurrentRow(0);
  auto* row = new QHBoxLayout;
  auto* rename = new QPushButton(QStringLiteral("Renommer..."), &window);
  auto* remove = new QPushButton(QStringLiteral("Supprimer"), &window);
  for (QPushButton* b : {rename, remove}) {
    // Not auto-default, so Enter does not trigger Rename or Delete when they have the focus.
    b->setAutoDefault(false);
    row->addWidget(b);
  }
  row->addStretch(1);
  auto* middle = new QHBoxLayout;
  middle->addWidget(list, 1);
  column->addLayout(middle);
  column->addLayout(row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &window);
  column->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &window, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);

  // The lambdas capture locals by reference; they are connected with the window as context and run
  // only during exec, while these locals exist.
  const auto showState = [&] {
    const bool any = list->currentRow() >= 0;
    rename->setEnabled(any);
    remove->setEnabled(any);
  };
  QObject::connect(list, &QListWidget::currentRowChanged, &window, showState);
  QObject::connect(rename, &QPushButton::clicked, &window, [&] {
    QListWidgetItem* item = list->currentItem();
    if (!item) return;
    bool ok = false;
    const QString typed =
        QInputDialog::getText(&window, QStringLiteral("Renommer le profil"),
                              QStringLiteral("Nouveau nom du profil :"), QLineEdit::Normal,
                              item->text(), &ok)
            .trimmed();
    // Text is trimmed first, so "  A " typed over "A" counts as unchanged and does nothing.
    if (!ok || typed == item->text()) return;
    QString problem;
    // The duplicate check is case-sensitive and counts only the rows still listed. Example: with
    // "A" and "B", renaming "B" to "A" is refused; once "A" is deleted, it is accepted.
    if (!IsValidPrinterProfileName(typed))
      problem = QStringLiteral("Nom de profil invalide : il ne peut être vide ni contenir « ; ».");
    else if (OtherNames(*list, list->row(item)).contains(typed))
      problem = QStringLiteral("Un profil porte déjà le nom « %1 ».").arg(typed);
    if (!problem.isEmpty()) {
      QMessageBox::warning(&window, QStringLiteral("Profil d'imprimante"), problem);
      return;
    }
    // Only the shown text changes; FROM_ROLE keeps the original name.
    item->setText(typed);
  });
  QObject::connect(remove, &QPushButton::clicked, &window, [&] {
    // The button is enabled only while currentRow() >= 0. takeItem hands over the item, which is
    // then freed; the current row moves to a neighbour, and the button states are refreshed from
    // it.
    delete list->takeItem(list->currentRow());
    showState();
  });
  showState();
  if (window.exec() != QDialog::Accepted) return std::nullopt;
  QList<TProfileRename> kept;
  for (int i = 0; i < list->count(); ++i)
    kept.push_back({list->item(i)->data(FROM_ROLE).toString(), list->item(i)->text()});
  return kept;
}
