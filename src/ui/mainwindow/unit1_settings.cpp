// The deck settings column: fills its controls from the project, keeps their enabled
// state in line with the cards, and writes every change back: most controls are bound
// to one project member, the template and paper lists have handlers of their own.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

#include "cardsizefields.h"
#include "paperformats.h"
#include "paperlist.h"
#include "pdfexport.h"
#include "unit1.h"
#include "unittemplatemanager.h"

namespace {

const QString NUMBER_TEXT_COLOR_DEFAULT = QStringLiteral("#ffffff");
const QString NUMBER_BG_COLOR_DEFAULT = QStringLiteral("#000000");
const QString HOVER_ZOOM_COLOR_DEFAULT = QStringLiteral("#2563eb");
// Shown in the template list while the card's size or shape is no template's.
const QString CUSTOM_TEMPLATE_CAPTION = QStringLiteral("Personnalisé");

// What each list's items set, in the list's order.
const QList<TImageFit> IMAGE_FIT_CHOICES{TImageFit::Stretch, TImageFit::Fill};
const QList<QString> NUMBER_STYLE_CHOICES{QStringLiteral("x/total"), QStringLiteral("x")};
const QList<bool> FLIP_CHOICES{false, true};  // long edge, short edge

// The list item showing a project value; the first one for a value no item sets.
template <typename T>
int ChoiceIndex(const QList<T>& choices, const T& value) {
  return std::max(0, int(choices.indexOf(value)));
}

bool Same(double a, double b) {
  return std::abs(a - b) < 1e-9;
}

// Whether the card still has the template's size and shape.
bool CardMatches(const TDeckProject& p, const TCardTemplate& t) {
  return p.CardShape == t.Shape && Same(p.CardWidth, t.WidthMM) && Same(p.CardHeight, t.HeightMM);
}

// Writing into a control raises its change signal at once; while this lives, the
// handlers see FUpdatingUI and leave the project alone. It ends false on every path.
class TUpdatingUIScope {
 public:
  explicit TUpdatingUIScope(bool& flag) : FFlag(flag) { FFlag = true; }
  ~TUpdatingUIScope() { FFlag = false; }
  TUpdatingUIScope(const TUpdatingUIScope&) = delete;
  TUpdatingUIScope& operator=(const TUpdatingUIScope&) = delete;

 private:
  bool& FFlag;
};

}  // namespace

void TForm1::PopulateTemplateCombo() {
  CmbTemplate->clear();
  for (int i = 0; i < FTemplates.Count(); ++i) CmbTemplate->addItem(FTemplates.NameAt(i));
  if (CmbTemplate->count() == 0) return;
  RefreshTemplateChoice();
}

void TForm1::RefreshTemplateChoice() {
  // Showing the card's template is no choice of the user's.
  const QSignalBlocker quiet(CmbTemplate);
  const int custom = CmbTemplate->findText(CUSTOM_TEMPLATE_CAPTION, Qt::MatchExactly);
  if (custom >= 0 && !FTemplates.GetItem(CUSTOM_TEMPLATE_CAPTION)) CmbTemplate->removeItem(custom);
  // Template names ignore letter case, as the template list does. A card whose size or
  // shape is not (or no longer) its template's shows "Personnalisé".
  const TCardTemplate* tpl = FTemplates.GetItem(FProject.TemplateName);
  const int idx = CmbTemplate->findText(FProject.TemplateName, Qt::MatchFixedString);
  if (tpl && idx >= 0 && CardMatches(FProject, *tpl)) {
    CmbTemplate->setCurrentIndex(idx);
    return;
  }
  CmbTemplate->addItem(CUSTOM_TEMPLATE_CAPTION);
  CmbTemplate->setCurrentIndex(CmbTemplate->count() - 1);
}

void TForm1::SyncSettingsUI() {
  const TUpdatingUIScope updating(FUpdatingUI);
  if (CmbTemplate->count() > 0) RefreshTemplateChoice();
  CardSize->ShowCard(FProject.CardShape, FProject.CardWidth, FProject.CardHeight,
                     FProject.CornerRadius);
  CmbImageFit->setCurrentIndex(ChoiceIndex(IMAGE_FIT_CHOICES, FProject.ImageFit));
  CkNumbers->setChecked(FProject.ShowCardNumbers);
  SpnNumPosX->setValue(FProject.NumberPosX);
  SpnNumFontSize->setValue(FProject.NumberFontSize);
  CmbNumStyle->setCurrentIndex(ChoiceIndex(NUMBER_STYLE_CHOICES, FProject.NumberStyle));
  CkNumBg->setChecked(FProject.ShowNumberBg);
  RefreshControlsEnabled();
  ShowPaperSettings();
  CmbFlipMode->setCurrentIndex(ChoiceIndex(FLIP_CHOICES, FProject.FlipShortEdge));
  ShowColorSettings();
}

void TForm1::ShowPaperSettings() {
  ShowPaperInList(CmbPaperFormat, CkLandscape, FProject);
  const QSignalBlocker quiet(CkFillTurned);
  CkFillTurned->setChecked(FProject.FillWithTurnedCards);
}

void TForm1::RefreshControlsEnabled() {
  const bool hasCards = !FProject.FrontImages.isEmpty();
  // Moving cards needs the whole list in view, so a search filter blocks it.
  const bool filterActive = !EdtSearch->text().trimmed().isEmpty();
  CmbTemplate->setEnabled(hasCards);
  CardSize->SetEditable(hasCards);
  CmbImageFit->setEnabled(hasCards);
  BtnMoveUp->setEnabled(hasCards && !filterActive);
  BtnMoveDown->setEnabled(hasCards && !filterActive);
  for (QPushButton* b : {BtnDuplicate, BtnRemove, BtnExportPdf, BtnPdfPreview})
    b->setEnabled(hasCards);
  MnuExportPng->setEnabled(hasCards);
  MnuExportPrintShop->setEnabled(hasCards);
  MnuExportPngPrintShop->setEnabled(hasCards);
  MnuExportCutFiles->setEnabled(hasCards);
  RefreshNumberingControlsEnabled();
}

void TForm1::RefreshNumberingControlsEnabled() {
  const bool hasCards = !FProject.FrontImages.isEmpty();
  const bool numOn = hasCards && CkNumbers->isChecked();
  CkNumbers->setEnabled(hasCards);
  SpnNumPosX->setEnabled(numOn);
  SpnNumFontSize->setEnabled(numOn);
  CmbNumStyle->setEnabled(numOn);
  BtnNumTextColor->setEnabled(numOn);
  CkNumBg->setEnabled(numOn);
  BtnNumBgColor->setEnabled(numOn && CkNumBg->isChecked());
}

void TForm1::CmbTemplateChange() {
  if (FUpdatingUI || CmbTemplate->currentIndex() < 0) return;
  const TCardTemplate* tpl = FTemplates.GetItem(CmbTemplate->currentText());
  if (!tpl) return;
  FProject.TemplateName = tpl->Name;
  FProject.CardShape = tpl->Shape;
  FProject.CardWidth = tpl->WidthMM;
  FProject.CardHeight = tpl->HeightMM;
  FProject.CornerRadius = tpl->CornerRadiusMM;
  ProjectChanged();
  SyncSettingsUI();
  UpdatePreview();
}

void TForm1::OpenTemplateManagerClick() {
  HideHoverZoom();
  TFormTemplateManager manager(this, FDialogs, FTemplatesFolder);
  manager.exec();
  if (!manager.Applied || manager.ResultName.isEmpty()) return;
  // Templates saved, changed or deleted in the manager are current from here on.
  FTemplates.LoadFromFolder(FTemplatesFolder);
  PopulateTemplateComboQuietly();
  const int idx = CmbTemplate->findText(manager.ResultName, Qt::MatchFixedString);
  if (idx < 0) return;
  {
    // Selecting it is not yet applying it: that is done once, just below.
    const QSignalBlocker quiet(CmbTemplate);
    CmbTemplate->setCurrentIndex(idx);
  }
  CmbTemplateChange();
}

void TForm1::CmbPaperFormatChange() {
  if (FUpdatingUI) return;
  if (ApplyPaperListChoice(CmbPaperFormat->currentIndex(), CkLandscape->isChecked(), FProject,
                           &FDialogs)) {
    ProjectChanged();
    UpdatePreview();
  }
  // A cancelled custom size goes back to the paper in use; a custom one shows its size.
  ShowPaperSettings();
}

void TForm1::CkLandscapeChange() {
  if (FUpdatingUI) return;
  if (TurnPaper(FProject, CkLandscape->isChecked())) {
    ProjectChanged();
    UpdatePreview();
  }
  ShowPaperSettings();
}

void TForm1::BindSettings() {
  const auto refreshTemplate = [this] { RefreshTemplateChoice(); };
  const auto refreshNumbering = [this] { RefreshNumberingControlsEnabled(); };
  QList<TCardShape> shapes;
  for (int i = 0; i < CARD_SHAPE_COUNT; ++i) shapes.append(TCardShape(i));
  BindToProject(CardSize->CmbShape, &TDeckProject::CardShape, shapes, refreshTemplate);
  BindToProject(CardSize->SpnWidth, &TDeckProject::CardWidth, refreshTemplate);
  BindToProject(CardSize->SpnHeight, &TDeckProject::CardHeight, refreshTemplate);
  BindToProject(CardSize->SpnRadius, &TDeckProject::CornerRadius);
  BindToProject(CmbImageFit, &TDeckProject::ImageFit, IMAGE_FIT_CHOICES);
  BindToProject(CkNumbers, &TDeckProject::ShowCardNumbers, refreshNumbering);
  BindToProject(SpnNumPosX, &TDeckProject::NumberPosX);
  BindToProject(SpnNumFontSize, &TDeckProject::NumberFontSize);
  BindToProject(CmbNumStyle, &TDeckProject::NumberStyle, NUMBER_STYLE_CHOICES);
  BindToProject(CkNumBg, &TDeckProject::ShowNumberBg, refreshNumbering);
  BindToProject(CmbFlipMode, &TDeckProject::FlipShortEdge, FLIP_CHOICES);
  BindToProject(CkFillTurned, &TDeckProject::FillWithTurnedCards);

  const auto redrawPreview = [this] { UpdatePreview(); };
  BindColourToProject(BtnNumTextColor, BtnNumTextColorReset, &TDeckProject::NumberTextColor,
                      NUMBER_TEXT_COLOR_DEFAULT, redrawPreview);
  BindColourToProject(BtnNumBgColor, BtnNumBgColorReset, &TDeckProject::NumberBgColor,
                      NUMBER_BG_COLOR_DEFAULT, redrawPreview);
  // The hover colour only shows in the hover window, the next time it paints: the preview
  // is not rendered again, but the title still tells that there are unsaved changes.
  BindColourToProject(BtnZoomColor, BtnZoomColorReset, &TDeckProject::HoverZoomColor,
                      HOVER_ZOOM_COLOR_DEFAULT, [this] { UpdateWindowTitle(); });
}

void TForm1::SettingWritten(const QObject* run, const std::function<void()>& after,
                            bool redraw) {
  ProjectChanged(run);
  if (after) after();
  if (redraw) UpdatePreview();
}

void TForm1::BindToProject(QDoubleSpinBox* box, double TDeckProject::*member,
                           const std::function<void()>& after) {
  connect(box, &QDoubleSpinBox::valueChanged, this, [this, box, member, after](double value) {
    if (FUpdatingUI) return;
    FProject.*member = value;
    SettingWritten(box, after);
  });
  // A typed value ends with Enter or when the box loses the focus: the next change of
  // that box is another undo step; arrow-key and wheel steps until then are one.
  connect(box, &QDoubleSpinBox::editingFinished, this, [this, box] { EndUndoRun(box); });
}

void TForm1::BindToProject(QCheckBox* box, bool TDeckProject::*member,
                           const std::function<void()>& after) {
  connect(box, &QCheckBox::toggled, this, [this, member, after](bool checked) {
    if (FUpdatingUI) return;
    FProject.*member = checked;
    SettingWritten(nullptr, after);
  });
}

template <typename T>
void TForm1::BindToProject(QComboBox* box, T TDeckProject::*member, const QList<T>& choices,
                           const std::function<void()>& after) {
  connect(box, &QComboBox::currentIndexChanged, this, [this, member, choices, after](int index) {
    // A list being emptied or refilled has no choice to write.
    if (FUpdatingUI || index < 0 || index >= choices.size()) return;
    FProject.*member = choices[index];
    SettingWritten(nullptr, after);
  });
}

void TForm1::BindColourToProject(QPushButton* pick, QPushButton* reset,
                                 QString TDeckProject::*member, const QString& defaultColour,
                                 const std::function<void()>& shown) {
  connect(pick, &QPushButton::clicked, this, [this, member, shown] {
    // Nothing floats over the dialog.
    HideHoverZoom();
    const std::optional<QColor> chosen = FDialogs.PickColor(HexToTColor(FProject.*member));
    if (!chosen) return;
    FProject.*member = TColorToHexStr(*chosen);
    SettingWritten(nullptr, shown, false);
  });
  connect(reset, &QPushButton::clicked, this, [this, member, defaultColour, shown] {
    FProject.*member = defaultColour;
    SettingWritten(nullptr, shown, false);
  });
}

QColor HexToTColor(const QString& hex) {
  // One parser for colour strings, so the window and the printed cards agree.
  return QColor(HexColorToBGRA(hex));
}

QString TColorToHexStr(const QColor& c) {
  const QColor rgb = c.toRgb();
  return QString::asprintf("#%02X%02X%02X", rgb.red(), rgb.green(), rgb.blue());
}
