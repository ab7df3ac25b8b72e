// The print preview's frame: the sheet's side and the settings panel in a splitter, the
// panel arranging its sections, the window's first size; then the bindings that tie each
// setting to its member of the project and make each change a step of the history.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "cardbleed.h"
#include "cropmarks.h"
#include "dialogs.h"
#include "leastsize.h"
#include "panelsection.h"
#include "paintbox.h"
#include "paperlist.h"
#include "printmodes.h"
#include "screenfit.h"
#include "taborder.h"
#include "wheelguard.h"
#include "unitpdfpreview.h"
#include "unitpdfpreview_panel.h"

namespace {
// The first size on a screen large enough, before the window remembers one of its own.
constexpr QSize FIRST_SIZE(1180, 780);
constexpr int SHEET_SIDE_MIN_W = 320;

// The same gap both ways is no gap of its own: the rows then follow the columns' gap.
double RowGapValue(const TDeckProject& project, double gap) {
  return gap == project.Spacing ? -1 : gap;
}
}  // namespace

QPushButton* PreviewButton(const QString& caption, QWidget* parent, QSize least) {
  auto* b = new QPushButton(caption, parent);
  SetLeastSize(b, least);
  b->setAutoDefault(false);
  return b;
}

QHBoxLayout* PreviewPair(QWidget* first, QWidget* second) {
  auto* pair = new QHBoxLayout;
  pair->setSpacing(8);
  pair->addWidget(first, 1);
  pair->addWidget(second, 1);
  return pair;
}

void PreviewApplies(QWidget* control, bool applies, const QString& whyNot) {
  control->setEnabled(applies);
  control->setToolTip(applies ? QString() : whyNot);
}

void TFormPdfPreview::BuildUI() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  SplMain = new QSplitter(Qt::Horizontal, this);
  SplMain->setChildrenCollapsible(false);
  outer->addWidget(SplMain);
  QWidget* sheetSide = BuildSheetSide(SplMain);
  sheetSide->setMinimumWidth(SHEET_SIDE_MIN_W);
  SplMain->addWidget(sheetSide);

  // The settings: sections one under the other, scrolled up and down only. The panel
  // is as wide as its widest row needs, so nothing in it is ever cut or scrolled sideways.
  SbContent = new QScrollArea(SplMain);
  SbContent->setFrameShape(QFrame::NoFrame);
  SbContent->setWidgetResizable(true);
  SbContent->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* panel = new TPanelColumn;
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  SecPaper = BuildPaperSection(panel);
  SecDuplex = BuildDuplexSection(panel);
  SecCutting = BuildCuttingSection(panel);
  for (TPanelSection* section : {SecPaper, SecDuplex, SecCutting}) column->addWidget(section);
  column->addStretch(1);
  SbContent->setWidget(panel);
  // The wheel scrolls the panel; a list or a number box takes it once it has the focus.
  GuardWheelUntilFocused(panel);
  // Export and close stay in view under the scrolled sections.
  auto* side = new QWidget(SplMain);
  auto* sideColumn = new QVBoxLayout(side);
  sideColumn->setContentsMargins(0, 0, 0, 0);
  sideColumn->setSpacing(0);
  sideColumn->addWidget(SbContent, 1);
  SecExport = BuildExportSection(side);
  sideColumn->addWidget(SecExport);
  const int scrollBar = SbContent->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, SbContent);
  side->setMinimumWidth(std::max(panel->minimumSizeHint().width(), SecExport->minimumSizeHint().width()) +
                        scrollBar + 2);
  SplMain->addWidget(side);
  // A field reached with the keyboard scrolls into view.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now && SbContent->widget()->isAncestorOf(now)) SbContent->ensureWidgetVisible(now);
  });
  SplMain->setStretchFactor(0, 1);
  SplMain->setStretchFactor(1, 0);
  TabInLayoutOrder({sheetSide, side});
}

void TFormPdfPreview::FirstSize() {
  const QRect room = AvailableScreenArea(parentWidget());
  QSize size = RememberedSize.isValid() ? RememberedSize : FIRST_SIZE;
  size = size.expandedTo(minimumSize());
  if (room.isValid()) size = size.boundedTo(room.size());
  resize(size);
}

void TFormPdfPreview::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (FPanelPlaced) return;
  FPanelPlaced = true;
  // The panel as wide as last time, or as its rows need; the sheet takes the rest. Once
  // shown: a splitter not laid out yet shares its width out again.
  const int panelW = std::max(SplMain->widget(1)->minimumWidth(), RememberedPanelWidth);
  SplMain->setSizes({std::max(SHEET_SIDE_MIN_W, SplMain->width() - panelW), panelW});
}

void TFormPdfPreview::done(int result) {
  RememberedSize = size();
  RememberedPanelWidth = SplMain->sizes().value(1, -1);
  QDialog::done(result);
}

// The controls show the project before anything listens, so opening the window changes
// nothing in it. Then each setting that is one member of the project is tied to it.
void TFormPdfPreview::BindSettings() {
  FillPrinterProfiles();
  ShowProjectInControls();

  const auto spacing = [this] { SheetSpacingChanged(); };
  const auto bleed = [this] { BleedChanged(); };
  const auto backsMoved = [this] { PrinterCorrectionChanged(true); };
  const auto scaled = [this] { PrinterCorrectionChanged(false); };
  // Crop marks and the flip move no card, but a card they bring onto a registration
  // mark's clear paper frees its place.
  const auto replace = [this] { PlacesMayHaveChanged(); };
  const auto relayout = [this] { SheetLayoutChanged(); };
  Bind(SpnMarginX, &TDeckProject::MarginX, spacing);
  Bind(SpnMarginY, &TDeckProject::MarginY, spacing);
  Bind(SpnSpacing, &TDeckProject::Spacing, [this] { SpacingChanged(); });
  Bind(SpnSpacingY, [](TDeckProject& p, double gap) { p.SpacingYMM = RowGapValue(p, gap); },
       spacing);
  Bind(CkCropMarks, &TDeckProject::ShowCropMarks, [this] {
    ShowCropMarkStyle();
    PlacesMayHaveChanged();
  });
  // Longer or thicker marks may take a place beside a registration mark.
  const auto cropStyle = [this] {
    ShowCropMarkStyle();
    PlacesMayHaveChanged();
  };
  Bind(SpnCropLength, &TDeckProject::CropMarksLengthMM, cropStyle);
  Bind(SpnCropWidth, &TDeckProject::CropMarksWidthPt, cropStyle);
  Bind(CkCropToEdge, &TDeckProject::CropMarksToEdge, cropStyle);
  Bind(CkCropOnBacks, &TDeckProject::CropMarksOnBacks, cropStyle);
  connect(BtnCropColor, &QPushButton::clicked, this, [this] { CropColorClick(); });
  connect(BtnCropGrey, &QPushButton::clicked, this, [this] {
    FProject.CropMarksColor.clear();
    SettingWritten([this] { ShowCropMarkStyle(); PbCanvas->update(); });
  });
  Bind(SpnBackOffsetX, &TDeckProject::BackOffsetXMM, backsMoved);
  Bind(SpnBackOffsetY, &TDeckProject::BackOffsetYMM, backsMoved);
  Bind(SpnBackRotation, &TDeckProject::BackRotationDeg, backsMoved);
  BindCalibrationRow();
  Bind(SpnBleed, &TDeckProject::BleedMM, bleed);
  Bind(SpnSourceBleed, &TDeckProject::SourceBleedMM, bleed);
  // The grid moves and the backs mirror differently, but no card changes.
  Bind(CmbFlipMode, &TDeckProject::FlipShortEdge, {false, true}, replace);
  Bind(CkFillTurned, &TDeckProject::FillWithTurnedCards, relayout);
  Bind(CmbPrintMode, &TDeckProject::PrintMode, PrintModesInList(), [this] { PrintModeChanged(); });
  // The sheet on screen stays at true size; the PDF makes up for the printer.
  Bind(SpnScaleX, &TDeckProject::PrintScaleXPct, scaled);
  Bind(SpnScaleY, &TDeckProject::PrintScaleYPct, scaled);
  // Marks may free other places on a sheet; no card looks different.
  const auto marks = [this] {
    ShowMarksInRow();
    PlacesMayHaveChanged();
  };
  Bind(CmbRegistrationMarks, &TDeckProject::RegistrationMarks, MarkSetsInList(), marks);
  Bind(CmbMarkSide, &TDeckProject::RegistrationSide, MarkSidesInList(), marks);
  Bind(SpnMarkInset, &TDeckProject::RegistrationInsetMM, marks);
  Bind(SpnMarkArm, &TDeckProject::RegistrationArmMM, marks);
  Bind(SpnMarkLine, &TDeckProject::RegistrationLineMM, marks);
  Bind(SpnMarkSquare, &TDeckProject::RegistrationSquareMM, marks);

  connect(BtnRecto, &QPushButton::clicked, this, [this] { RectoClick(); });
  connect(BtnVerso, &QPushButton::clicked, this, [this] { VersoClick(); });
  connect(BtnPrevPage, &QPushButton::clicked, this, [this] { PrevPageClick(); });
  connect(BtnNextPage, &QPushButton::clicked, this, [this] { NextPageClick(); });
  connect(SpnPage, &QSpinBox::valueChanged, this, [this](int page) { GoToPage(page - 1); });
  connect(BtnFitZoom, &QPushButton::clicked, this, [this] { FitZoomClick(); });
  // Only a choice of the user's: the custom item opens a window, and choosing the item
  // already shown still applies it (a custom size can be changed again).
  connect(CmbPaperFormat, &QComboBox::activated, this, [this] { PaperFormatChange(); });
  connect(CkLandscape, &QCheckBox::toggled, this, [this] { LandscapeChange(); });
  connect(CmbPrinterProfile, &QComboBox::activated, this, [this] { PrinterProfileChange(); });
  connect(BtnSaveProfile, &QPushButton::clicked, this, [this] { SaveProfileClick(); });
  connect(BtnManageProfiles, &QPushButton::clicked, this, [this] { ManageProfilesClick(); });
  connect(BtnCalibrationSheet, &QPushButton::clicked, this, [this] {
    if (OnCalibrationSheet) OnCalibrationSheet();
  });
  connect(BtnCutTest, &QPushButton::clicked, this, [this] { CutTestClick(); });
  connect(BtnApplyFullerSheet, &QPushButton::clicked, this, [this] { ApplyFullerSheetClick(); });
  connect(EdtSheets, &QLineEdit::textChanged, this, [this] { SheetsChanged(); });
  connect(BtnExport, &QPushButton::clicked, this, [this] { ExportClick(); });
  connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormPdfPreview::ShowProjectInControls() {
  const QList<QWidget*> controls = findChildren<QWidget*>();
  std::vector<std::unique_ptr<QSignalBlocker>> quiet;
  for (QWidget* control : controls) quiet.push_back(std::make_unique<QSignalBlocker>(control));
  SpnMarginX->setValue(FProject.MarginX);
  SpnMarginY->setValue(FProject.MarginY);
  SpnSpacing->setValue(FProject.Spacing);
  SpnSpacingY->setValue(FProject.SpacingY());
  CkCropMarks->setChecked(FProject.ShowCropMarks);
  SpnBackOffsetX->setValue(FProject.BackOffsetXMM);
  SpnBackOffsetY->setValue(FProject.BackOffsetYMM);
  SpnBackRotation->setValue(FProject.BackRotationDeg);
  SpnBleed->setValue(FProject.BleedMM);
  SpnSourceBleed->setValue(FProject.SourceBleedMM);
  SpnScaleX->setValue(FProject.PrintScaleXPct);
  SpnScaleY->setValue(FProject.PrintScaleYPct);
  ShowPaperInList(CmbPaperFormat, CkLandscape, FProject);
  CmbFlipMode->setCurrentIndex(FProject.FlipShortEdge ? 1 : 0);
  CkFillTurned->setChecked(FProject.FillWithTurnedCards);
  CmbPrintMode->setCurrentIndex(PrintModeListIndex(FProject.PrintMode));
  CmbRegistrationMarks->setCurrentIndex(int(MarkSetsInList().indexOf(FProject.RegistrationMarks)));
  CmbMarkSide->setCurrentIndex(int(MarkSidesInList().indexOf(FProject.RegistrationSide)));
  SpnMarkInset->setValue(FProject.RegistrationInsetMM);
  SpnMarkArm->setValue(FProject.RegistrationArmMM);
  SpnMarkLine->setValue(FProject.RegistrationLineMM);
  SpnMarkSquare->setValue(FProject.RegistrationSquareMM);
  quiet.clear();
  UpdateBleedNote();
  UpdatePaperSize();
  ShowMarksInRow();
  ShowWhatAppliesToMode();
  UpdateFullerSheetLine();
  ShowCropMarkStyle();
}

void TFormPdfPreview::CropColorClick() {
  if (!Dialogs || !Dialogs->PickColor) return;
  const std::optional<QColor> chosen = Dialogs->PickColor(CropMarkStyle(FProject).Color);
  if (!chosen || !chosen->isValid()) return;
  FProject.CropMarksColor = chosen->name().toUpper();
  SettingWritten([this] {
    ShowCropMarkStyle();
    PbCanvas->update();
  });
}

void TFormPdfPreview::RecordChange(const QObject* run) {
  // The main window keeps the history: each change here is one step of it.
  if (OnChanged) OnChanged(run);
}

void TFormPdfPreview::SettingWritten(const std::function<void()>& after, const QObject* run) {
  FProject.IsDirty = true;
  // A page fitted to the cards grows and shrinks with the margins and gaps.
  FProject.FitPaperToCards();
  UpdatePaperSize();
  after();
  // The readings write three boxes for one change: they record it once themselves.
  if (!FWritingReadings) RecordChange(run);
}

void TFormPdfPreview::Bind(QDoubleSpinBox* box, double TDeckProject::*member,
                           const std::function<void()>& after) {
  Bind(box, [member](TDeckProject& p, double value) { p.*member = value; }, after);
}

void TFormPdfPreview::Bind(QDoubleSpinBox* box,
                           const std::function<void(TDeckProject&, double)>& write,
                           const std::function<void()>& after) {
  connect(box, &QDoubleSpinBox::valueChanged, this, [this, box, write, after](double value) {
    write(FProject, value);
    SettingWritten(after, box);
  });
  // Arrow and wheel steps of one box are one step of the history until editing ends.
  connect(box, &QDoubleSpinBox::editingFinished, this, [this, box] {
    if (OnEndRun) OnEndRun(box);
  });
}

void TFormPdfPreview::Bind(QCheckBox* box, bool TDeckProject::*member,
                           const std::function<void()>& after) {
  connect(box, &QCheckBox::toggled, this, [this, member, after](bool checked) {
    FProject.*member = checked;
    SettingWritten(after);
  });
}

template <typename T>
void TFormPdfPreview::Bind(QComboBox* box, T TDeckProject::*member, const QList<T>& choices,
                           const std::function<void()>& after) {
  connect(box, &QComboBox::currentIndexChanged, this, [this, member, choices, after](int index) {
    FProject.*member = choices.value(index, choices.value(0));
    SettingWritten(after);
  });
}

void TFormPdfPreview::ProjectReloaded() {
  // Another state of the whole project: every render and every control starts again.
  FSnapshot.reset();
  ClearPageCache();
  ClearBackCache();
  if (!PrintModeInfo(FProject.PrintMode).BacksOnOwnPages) FShowBack = false;
  ShowProjectInControls();
  FillPrinterProfiles();
  SheetsChanged();
  RebuildPageCards();
}
