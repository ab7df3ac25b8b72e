#include "papersizedialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>


std::optional<QSizeF> AskCustomPaperSize(QWidget* owner, QSizeF initial) {
  QDialog dialog(owner);
  dialog.setWindowTitle(QStringLiteral("Format personnalisé"));
  auto* form = new QFormLayout(&dialog);
  const auto box = [&](double value) {
    auto* spin = new QDoubleSpinBox(&dialog);
    spin->setRange(CUSTOM_PAPER_MIN_MM, CUSTOM_PAPER_MAX_MM);
    spin->setDecimals(1);
    spin->setValue(value);
    return spin;
  };
  QDoubleSpinBox* width = box(initial.width());
  QDoubleSpinBox* height = box(initial.height());
  form->addRow(QStringLiteral("Largeur (mm)"), width);
  form->addRow(QStringLiteral("Hauteur (mm)"), height);
  auto* buttons = new QDialogButtonBox(&dialog);
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return QSizeF(width->value(), height->value());
}
