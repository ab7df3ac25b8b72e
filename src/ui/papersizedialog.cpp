/*
 * Builds the two small modal paper windows, each a form of spin boxes above "OK" and "Annuler",
 * and returns the values typed or nothing on cancel. The spin boxes are children of a QDialog that
 * lives on the stack. They are read after exec returns, and they go with the dialog when the
 * function ends.
 */
#include "papersizedialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

#include "DeckDataModel.h"


namespace {
// "OK" and "Annuler" under the form, closing the dialog.
void AddOkCancel(QDialog& dialog, QFormLayout* form) {
  // The roles alone raise accepted or rejected; the two connections turn those signals into
  // closing the dialog.
  auto* buttons = new QDialogButtonBox(&dialog);
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
}
}  // namespace

std::optional<QSizeF> AskCustomPaperSize(QWidget* owner, QSizeF initial) {
  QDialog dialog(owner);
  dialog.setWindowTitle(QStringLiteral("Format personnalisé"));
  auto* form = new QFormLayout(&dialog);
  const auto box = [&](double value) {
    auto* spin = new QDoubleSpinBox(&dialog);
    // The range is set before the value, so an initial size outside it is clamped: a 30 mm width
    // opens as 50.
    spin->setRange(CUSTOM_PAPER_MIN_MM, CUSTOM_PAPER_MAX_MM);
    spin->setDecimals(1);
    spin->setValue(value);
    return spin;
  };
  // The boxes are made in the same order as the rows, so the width row comes first.
  QDoubleSpinBox* width = box(initial.width());
  QDoubleSpinBox* height = box(initial.height());
  form->addRow(QStringLiteral("Largeur (mm)"), width);
  form->addRow(QStringLiteral("Hauteur (mm)"), height);
  AddOkCancel(dialog, form);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return QSizeF(width->value(), height->value());
}

std::optional<QSize> AskPaperCardGrid(QWidget* owner, QSize initial) {
  QDialog dialog(owner);
  dialog.setWindowTitle(QStringLiteral("Ajusté aux cartes"));
  auto* form = new QFormLayout(&dialog);
  const auto box = [&](int value, const QString& caption) {
    auto* spin = new QSpinBox(&dialog);
    // This is the same bound that ApplyPaperListChoice clamps to, so a grid typed here is never
    // cut down there.
    spin->setRange(1, PAPER_FIT_MAX);
    spin->setValue(value);
    // The accessible name repeats the row's label.
    spin->setAccessibleName(caption);
    form->addRow(caption, spin);
    return spin;
  };
  QSpinBox* cols = box(initial.width(), QStringLiteral("Colonnes de cartes"));
  QSpinBox* rows = box(initial.height(), QStringLiteral("Rangées de cartes"));
  AddOkCancel(dialog, form);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // QSize carries columns as its width and rows as its height.
  return QSize(cols->value(), rows->value());
}
