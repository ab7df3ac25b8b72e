// The deck settings column: fills its controls from the project, keeps their enabled
// state in line with the cards and the shape, and writes every change back.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <array>
#include <cmath>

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

void TForm1::PopulateShapeCombo() {
  // Filling the list selects its first item; that is no choice of the user's.
  const QSignalBlocker quiet(CmbShape);
  CmbShape->clear();
  for (const char* label : CardShapeLabels) CmbShape->addItem(QString::fromUtf8(label));
}

void TForm1::SyncSettingsUI() {
  const TUpdatingUIScope updating(FUpdatingUI);
  if (CmbTemplate->count() > 0) RefreshTemplateChoice();
  SpnWidth->setValue(FProject.CardWidth);
  SpnHeight->setValue(FProject.CardHeight);
  SpnRadius->setValue(FProject.CornerRadius);
  CmbShape->setCurrentIndex(int(FProject.CardShape));
  CmbImageFit->setCurrentIndex(FProject.ImageFit == TImageFit::Fill ? 1 : 0);
  ApplyShapeUIState(FProject.CardShape);
  CkNumbers->setChecked(FProject.ShowCardNumbers);
  SpnNumPosX->setValue(FProject.NumberPosX);
  SpnNumFontSize->setValue(FProject.NumberFontSize);
  CmbNumStyle->setCurrentIndex(FProject.NumberStyle == QStringLiteral("x") ? 1 : 0);
  CkNumBg->setChecked(FProject.ShowNumberBg);
  RefreshNumberingControlsEnabled();
  ShowPaperSettings();
  CmbFlipMode->setCurrentIndex(FProject.FlipShortEdge ? 1 : 0);
}

void TForm1::ShowPaperSettings() {
  ShowPaperInList(CmbPaperFormat, CkLandscape, FProject);
  const QSignalBlocker quiet(CkFillTurned);
  CkFillTurned->setChecked(FProject.FillWithTurnedCards);
}

void TForm1::ApplyShapeUIState(TCardShape shape) {
  // Only what the shape uses is editable; the other values stay in the project.
  LblWidth->setText(ShapeWidthCaption(shape));
  FShapeAllowsHeight = !IsEquilateral(shape);
  FShapeAllowsRadius = HasCornerRadius(shape);
  RefreshControlsEnabled();
}

void TForm1::RefreshControlsEnabled() {
  const bool hasCards = !FProject.FrontImages.isEmpty();
  // Moving cards needs the whole list in view, so a search filter blocks it.
  const bool filterActive = !EdtSearch->text().trimmed().isEmpty();
  CmbTemplate->setEnabled(hasCards);
  CmbShape->setEnabled(hasCards);
  CmbImageFit->setEnabled(hasCards);
  SpnWidth->setEnabled(hasCards);
  SpnHeight->setEnabled(hasCards && FShapeAllowsHeight);
  SpnRadius->setEnabled(hasCards && FShapeAllowsRadius);
  BtnMoveUp->setEnabled(hasCards && !filterActive);
  BtnMoveDown->setEnabled(hasCards && !filterActive);
  for (QPushButton* b : {BtnDuplicate, BtnRemove, BtnExportPdf, BtnPdfPreview})
    b->setEnabled(hasCards);
  MnuExportPng->setEnabled(hasCards);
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

int TForm1::PaperFormatIndexFromProject() const {
  return ::PaperFormatIndexFromProject(FProject);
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
  FProject.IsDirty = true;
  RecordUndoStep();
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

void TForm1::CmbShapeChange() {
  if (FUpdatingUI) return;
  const int idx = CmbShape->currentIndex();
  if (idx < 0 || idx >= CARD_SHAPE_COUNT) return;
  FProject.CardShape = TCardShape(idx);
  FProject.IsDirty = true;
  RecordUndoStep();
  ApplyShapeUIState(FProject.CardShape);
  RefreshTemplateChoice();
  UpdatePreview();
}

void TForm1::CmbImageFitChange() {
  if (FUpdatingUI) return;
  FProject.ImageFit = CmbImageFit->currentIndex() == 1 ? TImageFit::Fill : TImageFit::Stretch;
  FProject.IsDirty = true;
  RecordUndoStep();
  UpdatePreview();
}

void TForm1::SpnWidthChange() {
  if (FUpdatingUI) return;
  FProject.CardWidth = SpnWidth->value();
  FProject.IsDirty = true;
  RecordUndoStep(SpnWidth);
  RefreshTemplateChoice();
  UpdatePreview();
}

void TForm1::SpnHeightChange() {
  if (FUpdatingUI) return;
  FProject.CardHeight = SpnHeight->value();
  FProject.IsDirty = true;
  RecordUndoStep(SpnHeight);
  RefreshTemplateChoice();
  UpdatePreview();
}

void TForm1::CkNumbersChange() {
  if (FUpdatingUI) return;
  FProject.ShowCardNumbers = CkNumbers->isChecked();
  FProject.IsDirty = true;
  RecordUndoStep();
  RefreshNumberingControlsEnabled();
  UpdatePreview();
}

void TForm1::CmbNumStyleChange() {
  if (FUpdatingUI) return;
  FProject.NumberStyle =
      CmbNumStyle->currentIndex() == 1 ? QStringLiteral("x") : QStringLiteral("x/total");
  FProject.IsDirty = true;
  RecordUndoStep();
  UpdatePreview();
}

void TForm1::CkNumBgChange() {
  if (FUpdatingUI) return;
  FProject.ShowNumberBg = CkNumBg->isChecked();
  FProject.IsDirty = true;
  RecordUndoStep();
  RefreshNumberingControlsEnabled();
  UpdatePreview();
}

// The colour dialog on one of the project's colour strings; false when cancelled.
static bool PickProjectColour(TForm1& form, QString& colour) {
  // Nothing floats over the dialog.
  form.HideHoverZoom();
  const std::optional<QColor> chosen = form.FDialogs.PickColor(HexToTColor(colour));
  if (!chosen) return false;
  colour = TColorToHexStr(*chosen);
  form.FProject.IsDirty = true;
  form.RecordUndoStep();
  return true;
}

void TForm1::BtnNumTextColorClick() {
  if (PickProjectColour(*this, FProject.NumberTextColor)) UpdatePreview();
}

void TForm1::BtnNumBgColorClick() {
  if (PickProjectColour(*this, FProject.NumberBgColor)) UpdatePreview();
}

void TForm1::BtnNumTextColorResetClick() {
  FProject.NumberTextColor = NUMBER_TEXT_COLOR_DEFAULT;
  FProject.IsDirty = true;
  RecordUndoStep();
  UpdatePreview();
}

void TForm1::BtnNumBgColorResetClick() {
  FProject.NumberBgColor = NUMBER_BG_COLOR_DEFAULT;
  FProject.IsDirty = true;
  RecordUndoStep();
  UpdatePreview();
}

// The hover colour only shows in the hover window, the next time it paints: the preview
// is not rendered again, but the title still tells that there are unsaved changes.
void TForm1::BtnZoomColorClick() {
  if (PickProjectColour(*this, FProject.HoverZoomColor)) UpdateWindowTitle();
}

void TForm1::BtnZoomColorResetClick() {
  FProject.HoverZoomColor = HOVER_ZOOM_COLOR_DEFAULT;
  FProject.IsDirty = true;
  RecordUndoStep();
  UpdateWindowTitle();
}

void TForm1::CmbPaperFormatChange() {
  if (FUpdatingUI) return;
  const std::optional<QSizeF> paper = PaperForListChoice(
      CmbPaperFormat->currentIndex(), CkLandscape->isChecked(), FProject, &FDialogs);
  if (paper) {
    FProject.PaperWidthMM = paper->width();
    FProject.PaperHeightMM = paper->height();
    FProject.IsDirty = true;
    RecordUndoStep();
    UpdatePreview();
  }
  // A cancelled custom size goes back to the paper in use; a custom one shows its size.
  ShowPaperSettings();
}

void TForm1::CkLandscapeChange() {
  if (FUpdatingUI) return;
  if (TurnPaper(FProject, CkLandscape->isChecked())) {
    FProject.IsDirty = true;
    RecordUndoStep();
    UpdatePreview();
  }
  ShowPaperSettings();
}

void TForm1::BindToProject(QDoubleSpinBox* box, double TDeckProject::*member) {
  connect(box, &QDoubleSpinBox::valueChanged, this, [this, box, member](double value) {
    if (FUpdatingUI) return;
    FProject.*member = value;
    FProject.IsDirty = true;
    RecordUndoStep(box);
    UpdatePreview();
  });
}

void TForm1::BindToProject(QCheckBox* box, bool TDeckProject::*member) {
  connect(box, &QCheckBox::toggled, this, [this, member](bool checked) {
    if (FUpdatingUI) return;
    FProject.*member = checked;
    FProject.IsDirty = true;
    RecordUndoStep();
    UpdatePreview();
  });
}

void TForm1::CmbFlipModeChange() {
  if (FUpdatingUI) return;
  FProject.FlipShortEdge = CmbFlipMode->currentIndex() == 1;
  FProject.IsDirty = true;
  RecordUndoStep();
  UpdatePreview();
}

QColor HexToTColor(const QString& hex) {
  // One parser for colour strings, so the window and the printed cards agree.
  return QColor(HexColorToBGRA(hex));
}

QString TColorToHexStr(const QColor& c) {
  const QColor rgb = c.toRgb();
  return QString::asprintf("#%02X%02X%02X", rgb.red(), rgb.green(), rgb.blue());
}
