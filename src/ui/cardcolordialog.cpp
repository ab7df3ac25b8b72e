/*
 * Shows a modal dialog for the colour adjustments that override the deck's for one card or a
 * selection. A checkbox chooses the deck's settings instead, disabling both the fields and their
 * reset button. Cancel returns nothing; OK returns the checkbox state together with the fields'
 * values, which are returned even while the deck's settings are chosen.
 */
#include "cardcolordialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "coloradjustfields.h"

std::optional<TCardColorAnswer> AskCardColorValues(QWidget* owner, const TColorAdjust& initial,
                                                   bool own, int cards) {
  QDialog dialog(owner);
  dialog.setWindowTitle(QStringLiteral("Couleurs de la carte"));
  auto* column = new QVBoxLayout(&dialog);
  // The wording counts the cards only when more than one is selected.
  auto* note = new QLabel(
      cards > 1 ? QStringLiteral("Réglages propres aux %1 cartes sélectionnées, à la place de "
                                 "ceux du paquet :")
                      .arg(cards)
                : QStringLiteral("Réglages propres à cette carte, à la place de ceux du paquet :"),
      &dialog);
  note->setWordWrap(true);
  column->addWidget(note);
  auto* deck = new QCheckBox(QStringLiteral("Utiliser les réglages du paquet"), &dialog);
  // The own flag decides whether the dialog opens using the deck's settings or the card's.
  deck->setChecked(!own);
  column->addWidget(deck);
  auto* fields = new TColorAdjustFields(&dialog);
  fields->SetValue(initial);
  fields->setEnabled(own);
  column->addWidget(fields);
  QObject::connect(deck, &QCheckBox::toggled, fields, [fields](bool on) { fields->setEnabled(!on); });
  auto* reset = new QPushButton(QStringLiteral("Réinitialiser"), &dialog);
  // Turning off auto-default keeps Enter bound to OK even after Reset has had focus.
  reset->setAutoDefault(false);
  // An empty TColorAdjust is the reset state. The deck checkbox is left as it is.
  QObject::connect(reset, &QPushButton::clicked, fields, [fields] { fields->SetValue({}); });
  QObject::connect(deck, &QCheckBox::toggled, reset, [reset](bool on) { reset->setEnabled(!on); });
  reset->setEnabled(own);
  column->addWidget(reset, 0, Qt::AlignLeft);

  auto* buttons = new QDialogButtonBox(&dialog);
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  column->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // The first member is true when the deck's settings are chosen.
  return TCardColorAnswer{deck->isChecked(), fields->Value()};
}
