/*
 * Shows a modal dialog for exporting to a print shop and returns the options chosen, or nothing
 * when it is cancelled. The result starts as a copy of `initial`, so only the bleed, the
 * include-backs flag and, for a PDF, the page order can differ from what the caller passed. The
 * preset buttons write into the bleed box. The page-order radio buttons exist only when
 * `withOrder` is set, and they are enabled only while "Inclure les dos" is checked.
 */
#include "printshopdialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "numberbox.h"

namespace {
// What shops ask for most: 3 mm in Europe, 1/8 inch in America, and the 36 pixels at
// 300 DPI of the commonest card printer's templates.
struct TBleedPreset {
  // The text shown on the preset's button, in the same decimal-comma style as the rest of the
  // dialog.
  const char* Caption;
  double MM;
};
// The values follow from their captions: 1/8 in × 25.4 = 3.175 mm, and 36 px at 300 DPI is 36 /
// 300 in × 25.4 = 3.048 mm.
constexpr TBleedPreset BLEED_PRESETS[] = {
    {"3 mm", 3}, {"1/8 po (3,175 mm)", 3.175}, {"36 px (3,048 mm)", 3.048}};
}  // namespace

// `withOrder` is true for a PDF export and false for PNG files. It changes the title, decides
// whether the page-order choice is built, and picks "page" or "fichier" in the note.
std::optional<TPrintShopOptions> AskPrintShopOptions(QWidget* owner,
                                                     const TPrintShopOptions& initial,
                                                     bool withOrder) {
  QDialog dialog(owner);
  dialog.setWindowTitle(withOrder ? QStringLiteral("Exporter pour imprimeur")
                                  : QStringLiteral("Exporter en PNG pour imprimeur"));
  auto* column = new QVBoxLayout(&dialog);
  auto* form = new QFormLayout;
  column->addLayout(form);

  // Three decimals: a box rounds what it holds to what it shows, and 1/8 inch is 3,175 mm.
  TNumberBox* bleed = NewNumberBox(0, PRINT_SHOP_BLEED_MAX_MM, 0.25, 3, &dialog);
  bleed->setAccessibleName(QStringLiteral("Fond perdu (mm)"));
  bleed->setValue(initial.BleedMM);
  form->addRow(QStringLiteral("Fond perdu (mm)"), bleed);
  auto* presets = new QHBoxLayout;
  for (const TBleedPreset& preset : BLEED_PRESETS) {
    auto* button = new QPushButton(QString::fromUtf8(preset.Caption), &dialog);
    // Without this, a preset button that has the focus would become the dialog's default button,
    // and Enter would set the bleed instead of pressing "Exporter".
    button->setAutoDefault(false);
    // The box is the connection's context object, so the connection is dropped when the box is
    // destroyed with the dialog.
    QObject::connect(button, &QPushButton::clicked, bleed,
                     [bleed, mm = preset.MM] { bleed->setValue(mm); });
    presets->addWidget(button);
  }
  form->addRow(QString(), presets);

  // Files have no page order: the choice is only made for a PDF.
  QRadioButton* frontsFirst = nullptr;
  QList<QRadioButton*> orders;
  if (withOrder) {
    auto* alternate = new QRadioButton(QStringLiteral("Recto, verso, recto, verso…"), &dialog);
    frontsFirst = new QRadioButton(QStringLiteral("Tous les rectos puis tous les versos"), &dialog);
    (initial.Order == TPrintShopOrder::FrontsThenBacks ? frontsFirst : alternate)->setChecked(true);
    auto* orderColumn = new QVBoxLayout;
    orderColumn->addWidget(alternate);
    orderColumn->addWidget(frontsFirst);
    form->addRow(QStringLiteral("Ordre des pages"), orderColumn);
    orders = {alternate, frontsFirst};
  }

  auto* backs = new QCheckBox(QStringLiteral("Inclure les dos"), &dialog);
  backs->setChecked(initial.IncludeBacks);
  form->addRow(QString(), backs);
  // The order only matters when there are backs to place.
  const auto enableOrders = [orders](bool on) {
    for (QRadioButton* order : orders) order->setEnabled(on);
  };
  QObject::connect(backs, &QCheckBox::toggled, &dialog, enableOrders);
  // `toggled` fires only on a change, so the starting state is applied here once.
  enableOrders(initial.IncludeBacks);

  auto* note = new QLabel(QStringLiteral("Une carte par %1, taille de la carte plus le fond "
                                         "perdu de chaque côté, à angles droits : la découpe "
                                         "de l'imprimeur donne la forme.")
                              .arg(withOrder ? QStringLiteral("page") : QStringLiteral("fichier")),
                          &dialog);
  note->setWordWrap(true);
  column->addWidget(note);

  auto* buttons = new QDialogButtonBox(&dialog);
  buttons->addButton(QStringLiteral("Exporter"), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  column->addWidget(buttons);

  // The widgets belong to the stack-allocated dialog, which is still alive while the values are
  // read below.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  TPrintShopOptions chosen = initial;
  chosen.BleedMM = bleed->value();
  // For a PNG export the order in `initial` is kept unchanged.
  if (frontsFirst)
    chosen.Order = frontsFirst->isChecked() ? TPrintShopOrder::FrontsThenBacks
                                            : TPrintShopOrder::Alternate;
  chosen.IncludeBacks = backs->isChecked();
  return chosen;
}
