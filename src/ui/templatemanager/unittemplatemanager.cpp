// The template manager window: the saved templates, the edit form with its shape
// preview, and the commands that save, delete and apply a template.
#include "unittemplatemanager.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFont>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "cardsizefields.h"
#include "centring.h"
#include "dialogs.h"
#include "leastsize.h"
#include "paintbox.h"
#include "screenfit.h"
#include "ShapeMaskEngine.h"
#include "wheelguard.h"

namespace {
constexpr int CLIENT_W = 760;
constexpr int CLIENT_H = 650;
const QColor BACKGROUND_COLOUR(30, 41, 59);
const QColor SHAPE_COLOUR(59, 130, 246);

// Rounds halves to even, then keeps the result within lo … hi.
int RoundWithin(double value, int lo, int hi) {
  const double r = std::nearbyint(value);
  if (!(r >= lo)) return lo;  // also catches NaN
  if (r > hi) return hi;
  return int(r);
}

QLabel* BoldLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}
}  // namespace

TFormTemplateManager::TFormTemplateManager(QWidget* owner, TDialogs& dialogs,
                                           const QString& templatesFolder)
    : QDialog(owner), FDialogs(dialogs), FFolder(templatesFolder) {
  setWindowTitle(QStringLiteral("Gestion des gabarits"));
  auto* page = new QWidget;
  auto* footer = new QWidget;
  BuildUI(page, footer);
  // On a small screen (large scale factor or fonts) the form scrolls inside the screen;
  // "Fermer" stays under it, on screen.
  ScrollWhenTooSmall(*this, page, QSize(CLIENT_W, CLIENT_H), owner, footer);
  RefreshTemplateList();
  ClearFormClick();
  // Ready to name the new template; the list taking the focus would mark its first item.
  EdtName->setFocus();

  CentreOnScreen(*this, owner);
}

void TFormTemplateManager::BuildUI(QWidget* page, QWidget* footer) {
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(10, 10, 10, 10);
  grid->setHorizontalSpacing(20);
  grid->setVerticalSpacing(0);
  auto* left = new QVBoxLayout;
  left->setSpacing(0);
  auto* right = new QVBoxLayout;
  right->setSpacing(0);
  grid->addLayout(left, 0, 0);
  grid->addLayout(right, 0, 1);
  grid->setRowStretch(0, 1);

  // Left column: the saved templates and their commands.
  left->addWidget(BoldLabel(QStringLiteral("Gabarits existants"), page));
  left->addSpacing(6);
  LstTemplates = new QListWidget(page);
  LstTemplates->setAccessibleName(QStringLiteral("Gabarits existants"));
  LstTemplates->setMinimumSize(420, 120);
  LstTemplates->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  left->addWidget(LstTemplates);
  // A click, or the arrow keys moving the highlight, loads the template into the form.
  connect(LstTemplates, &QListWidget::itemSelectionChanged, this, [this] { LstTemplatesClick(); });
  connect(LstTemplates, &QListWidget::itemClicked, this, [this] { LstTemplatesClick(); });

  struct ButtonEntry {
    QPushButton** field;
    const char* caption;
    int width;
    void (TFormTemplateManager::*click)();
  };
  const ButtonEntry buttons[] = {
      {&BtnApply, "Appliquer", 100, &TFormTemplateManager::ApplyClick},
      {&BtnSaveTpl, "Enregistrer", 130, &TFormTemplateManager::SaveTplClick},
      {&BtnDelete, "Supprimer", 100, &TFormTemplateManager::DeleteClick},
  };
  auto* commands = new QHBoxLayout;
  commands->setSpacing(6);
  for (const ButtonEntry& entry : buttons) {
    auto* button = new QPushButton(QString::fromUtf8(entry.caption), page);
    SetLeastSize(button, {entry.width, 32});
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, entry.click);
    *entry.field = button;
    // "Supprimer" stands apart, at the list's right edge.
    if (entry.field == &BtnDelete) commands->addStretch(1);
    commands->addWidget(button);
  }
  left->addSpacing(6);
  left->addLayout(commands);
  left->addSpacing(14);

  left->addWidget(BoldLabel(QStringLiteral("Édition / nouveau gabarit"), page));
  left->addSpacing(10);
  // The edit form: the name, then the card's shape and sizes, each under its caption
  // (which names the field for the keyboard and accessibility tools).
  auto* lblName = new QLabel(QStringLiteral("Nom"), page);
  left->addWidget(lblName);
  left->addSpacing(2);
  EdtName = new QLineEdit(page);
  lblName->setBuddy(EdtName);
  left->addWidget(EdtName);
  left->addSpacing(10);

  CardSize = new TCardSizeFields(1, TCardSizeFields::TShapeRow::First, page);
  left->addWidget(CardSize);
  left->addSpacing(24);
  connect(CardSize->CmbShape, &QComboBox::currentIndexChanged, this, [this] { RefreshPreview(); });
  for (QDoubleSpinBox* spin : {CardSize->SpnWidth, CardSize->SpnHeight, CardSize->SpnRadius})
    connect(spin, &QDoubleSpinBox::valueChanged, this, [this] { RefreshPreview(); });

  BtnClearForm = new QPushButton(QStringLiteral("+ Effacer les champs (nouveau gabarit)"), page);
  SetLeastSize(BtnClearForm, {0, 34});
  BtnClearForm->setAutoDefault(false);
  connect(BtnClearForm, &QPushButton::clicked, this, &TFormTemplateManager::ClearFormClick);
  left->addWidget(BtnClearForm);
  left->addStretch(1);

  // Right column: the preview.
  right->addWidget(BoldLabel(QStringLiteral("Aperçu du gabarit"), page));
  right->addSpacing(10);
  PbPreview = new TPaintBox(page);
  PbPreview->setAccessibleName(QStringLiteral("Aperçu du gabarit"));
  // Room for the largest shape drawn, with a border around it.
  PbPreview->setFixedSize(260, 380);
  PbPreview->OnPaint = [this](QPainter& p) { PbPreviewPaint(p); };
  right->addWidget(PbPreview);
  right->addSpacing(8);
  LblPreviewInfo = new QLabel(page);
  LblPreviewInfo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // As wide as the preview; a longer caption takes a second line.
  LblPreviewInfo->setWordWrap(true);
  LblPreviewInfo->setMinimumWidth(260);
  right->addWidget(LblPreviewInfo);
  right->addStretch(1);

  // Closes the window as its title bar's button does: nothing is applied.
  auto* closeRow = new QHBoxLayout(footer);
  closeRow->setContentsMargins(10, 0, 10, 10);
  closeRow->addStretch(1);
  BtnClose = new QPushButton(QStringLiteral("Fermer"), footer);
  SetLeastSize(BtnClose, {100, 32});
  BtnClose->setAutoDefault(false);
  connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
  closeRow->addWidget(BtnClose);

  GuardWheelUntilFocused(page);
}

void TFormTemplateManager::RefreshTemplateList() {
  FTemplates.LoadFromFolder(FFolder);
  // Refilling is no click of the user's: the form keeps what it shows.
  const QSignalBlocker quiet(LstTemplates);
  LstTemplates->clear();
  for (int i = 0; i < FTemplates.Count(); ++i) LstTemplates->addItem(FTemplates.NameAt(i));
  LstTemplates->setCurrentRow(-1);
}

void TFormTemplateManager::RefreshPreview() {
  const TCardShape shape = CardSize->Shape();
  const double widthMM = CardSize->SpnWidth->value();
  const double heightMM = IsEquilateral(shape) ? widthMM : CardSize->SpnHeight->value();
  const double radiusMM = CardSize->SpnRadius->value();
  if (widthMM <= 0 || heightMM <= 0) {
    LblPreviewInfo->clear();
    FPrevW = 0;
    FPrevH = 0;
    PbPreview->update();
    return;
  }
  // Each side is capped on its own, so a very large template loses its proportions.
  FPrevW = RoundWithin(widthMM * double(PxPerMM), 10, MAX_W);
  FPrevH = RoundWithin(heightMM * double(PxPerMM), 10, MAX_H);
  FPrevShape = shape;
  FPrevRadPx = HasCornerRadius(shape) ? float(FPrevW * (radiusMM / widthMM)) : 0.0f;
  const QLocale locale;
  LblPreviewInfo->setText(QStringLiteral("%1 x %2 mm (%3)")
                              .arg(locale.toString(widthMM, 'f', 1),
                                   locale.toString(heightMM, 'f', 1),
                                   QString::fromUtf8(CardShapeLabels[int(shape)])));
  PbPreview->update();
}

void TFormTemplateManager::LstTemplatesClick() {
  const QList<QListWidgetItem*> selected = LstTemplates->selectedItems();
  if (selected.isEmpty()) return;
  const QListWidgetItem* item = selected.first();
  const TCardTemplate* tpl = FTemplates.GetItem(item->text());
  if (!tpl) return;
  const TCardTemplate chosen = *tpl;
  FSelectedName = chosen.Name;
  EdtName->setText(chosen.Name);
  // The form is filled as a whole; the preview follows once.
  CardSize->ShowCard(chosen.Shape, chosen.WidthMM, chosen.HeightMM, chosen.CornerRadiusMM);
  RefreshPreview();
}

void TFormTemplateManager::PbPreviewPaint(QPainter& canvas) {
  canvas.fillRect(PbPreview->rect(), BACKGROUND_COLOUR);
  if (FPrevW < 1 || FPrevH < 1) return;
  const QImage mask = CreateShapeMask(FPrevW, FPrevH, FPrevShape, FPrevRadPx);
  QImage shape(FPrevW, FPrevH, QImage::Format_ARGB32);
  for (int y = 0; y < FPrevH; ++y) {
    const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
    auto* line = reinterpret_cast<QRgb*>(shape.scanLine(y));
    for (int x = 0; x < FPrevW; ++x)
      line[x] = qRgba(SHAPE_COLOUR.red(), SHAPE_COLOUR.green(), SHAPE_COLOUR.blue(), qAlpha(m[x]));
  }
  canvas.drawImage((PbPreview->width() - FPrevW) / 2, (PbPreview->height() - FPrevH) / 2, shape);
}

void TFormTemplateManager::ClearFormClick() {
  FSelectedName.clear();
  EdtName->setText(QStringLiteral("Nouveau gabarit"));
  CardSize->ShowCard(TCardShape::csRectangle, 63.5, 88.9, 3.5);
  RefreshPreview();
}

void TFormTemplateManager::ApplyClick() {
  if (!LstTemplates->selectedItems().isEmpty() && !FSelectedName.isEmpty()) {
    // The template as saved under that name; edits not saved are not applied.
    ResultName = FSelectedName;
    Applied = true;
    accept();
    return;
  }
  FDialogs.Show(QStringLiteral("Aucun gabarit sélectionné"),
                QStringLiteral("Sélectionnez un gabarit dans la liste avant d'appliquer."),
                TMsgIcon::Warning, {TMsgButton::Ok});
}

void TFormTemplateManager::SaveTplClick() {
  const QString name = EdtName->text().trimmed();
  if (name.isEmpty()) {
    FDialogs.Show(QStringLiteral("Gabarit invalide"),
                  QStringLiteral("Veuillez saisir un nom pour le gabarit."), TMsgIcon::Warning,
                  {TMsgButton::Ok});
    return;
  }
  const TCardShape shape = CardSize->Shape();
  const double w = CardSize->SpnWidth->value();
  const double h = IsEquilateral(shape) ? w : CardSize->SpnHeight->value();
  const double r = HasCornerRadius(shape) ? CardSize->SpnRadius->value() : 0.0;
  if (w <= 0 || h <= 0 || r < 0) {
    FDialogs.Show(
        QStringLiteral("Dimensions invalides"),
        QStringLiteral("Veuillez saisir des dimensions numériques valides (supérieures à 0)."),
        TMsgIcon::Warning, {TMsgButton::Ok});
    return;
  }
  // Saving under the edited template's own name replaces it without a question;
  // replacing another one needs the user's word.
  if (FTemplates.IndexOf(name) >= 0 && name.compare(FSelectedName, Qt::CaseInsensitive) != 0) {
    const TMsgButton answer = FDialogs.Show(
        QStringLiteral("Gabarit existant"),
        QStringLiteral("Un gabarit nommé \"%1\" existe déjà.\r\n\r\nVoulez-vous le remplacer "
                       "par ces nouvelles dimensions ?")
            .arg(name),
        TMsgIcon::Question, {TMsgButton::Yes, TMsgButton::No});
    if (answer != TMsgButton::Yes) return;
  }
  SaveTemplateToFolder(name, shape, w, h, r, FFolder);
  FDialogs.Show(QStringLiteral("Gabarit enregistré"),
                QStringLiteral("Le gabarit \"%1\" a été enregistré avec succès.").arg(name),
                TMsgIcon::Information, {TMsgButton::Ok});
  FSelectedName = name;
  RefreshTemplateList();
  const QList<QListWidgetItem*> found = LstTemplates->findItems(name, Qt::MatchFixedString);
  if (!found.isEmpty()) {
    const QSignalBlocker quiet(LstTemplates);
    LstTemplates->setCurrentItem(found.first());
  }
}

void TFormTemplateManager::DeleteClick() {
  if (FSelectedName.isEmpty()) return;
  const TMsgButton answer = FDialogs.Show(
      QStringLiteral("Supprimer le gabarit"),
      QStringLiteral("Voulez-vous vraiment supprimer le gabarit \"%1\" ?").arg(FSelectedName),
      TMsgIcon::Question, {TMsgButton::Yes, TMsgButton::No});
  if (answer != TMsgButton::Yes) return;
  // A file that stays is listed again by the refresh below; that is the only report.
  DeleteTemplateFile(FSelectedName, FFolder);
  FSelectedName.clear();
  RefreshTemplateList();
  ClearFormClick();
}
