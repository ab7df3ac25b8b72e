// The print preview's bars, built with layouts so that they fit any font, scale and
// translation, and the bindings that tie each setting to its member of the project.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "cardbleed.h"
#include "exportchecks.h"
#include "leastsize.h"
#include "numberbox.h"
#include "paintbox.h"
#include "paperlist.h"
#include "printmodes.h"
#include "unitpdfpreview.h"
#include "unitpdfpreview_bars.h"

namespace {
constexpr int CLIENT_W = 920;
constexpr int CLIENT_H = 620;
// The bars' heights at the usual font size; a larger font makes them taller.
constexpr int TOP_BAR_H = 46;
constexpr int ROW_H = 52;  // the back's offset and bleed; the printing row
constexpr int BOTTOM_BAR_H = 68;
constexpr int CANVAS_MIN_H = 160;
constexpr int PROFILE_LIST_W = 150;

// The same gap both ways is no gap of its own: the rows then follow the columns' gap.
double RowGapValue(const TDeckProject& project, double gap) {
  return gap == project.Spacing ? -1 : gap;
}

}  // namespace

QHBoxLayout* PreviewBar(QWidget* bar, int height, QMargins margins) {
  bar->setMinimumHeight(height);
  bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(margins);
  row->setSpacing(0);
  return row;
}

void AddCaptioned(QHBoxLayout* row, const QString& caption, QWidget* field, int minWidth) {
  auto* column = new QVBoxLayout;
  column->setSpacing(2);
  auto* label = new QLabel(caption, field->parentWidget());
  label->setBuddy(field);
  SetLeastWidth(field, minWidth);
  column->addWidget(label);
  column->addWidget(field);
  row->addLayout(column);
}

QPushButton* PreviewButton(const char* caption, QWidget* parent, QSize least) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  SetLeastSize(b, least);
  b->setAutoDefault(false);
  return b;
}

namespace {
// The short names this file builds its bars with.
constexpr auto Bar = &PreviewBar;
constexpr auto Button = &PreviewButton;
}  // namespace

void TFormPdfPreview::BuildUI() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  SbContent = new QScrollArea(this);
  SbContent->setFrameShape(QFrame::NoFrame);
  SbContent->setWidgetResizable(true);
  outer->addWidget(SbContent);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // The top bar: the side shown, the page, the paper and the flip mode.
  auto* top = new QWidget(content);
  QHBoxLayout* topRow = Bar(top, TOP_BAR_H, {8, 8, 30, 8});
  BtnRecto = Button("Recto", top, {90, 30});
  BtnVerso = Button("Verso", top, {90, 30});
  BtnPrevPage = Button("<", top, {34, 30});
  LblPage = new QLabel(QStringLiteral("Page 1 / 1"), top);
  // Room for the longest page count, so ">" stays put from page to page.
  LblPage->setMinimumWidth(std::max(LblPage->fontMetrics().horizontalAdvance("Page 8888 / 8888"),
                                    LblPage->fontMetrics().horizontalAdvance("Aucune carte")));
  BtnNextPage = Button(">", top, {34, 30});
  // The arrows keep their narrow buttons (a text button's usual width is far wider).
  for (QPushButton* arrow : {BtnPrevPage, BtnNextPage})
    arrow->setFixedWidth(std::max(34, arrow->fontMetrics().horizontalAdvance(QChar('>')) + 20));
  // The side shown stays pressed.
  for (QPushButton* side : {BtnRecto, BtnVerso}) side->setCheckable(true);
  auto* sides = new QButtonGroup(this);
  sides->addButton(BtnRecto);
  sides->addButton(BtnVerso);
  BtnRecto->setChecked(true);
  // Each list is at least as wide as its longest caption, so none is cut.
  CmbPaperFormat = new QComboBox(top);
  FillPaperList(CmbPaperFormat);
  // Wide enough for a custom size's caption too.
  CmbPaperFormat->setMinimumContentsLength(26);
  CmbPaperFormat->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  SetLeastWidth(CmbPaperFormat, 140);
  CkLandscape = new QCheckBox(QStringLiteral("Paysage"), top);
  CmbFlipMode = new QComboBox(top);
  CmbFlipMode->addItems({QStringLiteral("Bord long (standard)"),
                         QStringLiteral("Bord court (calendrier)")});
  CmbFlipMode->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  SetLeastWidth(CmbFlipMode, 190);
  auto* paperLabel = new QLabel(QStringLiteral("Papier"), top);
  paperLabel->setBuddy(CmbPaperFormat);
  auto* flipLabel = new QLabel(QStringLiteral("Retournement"), top);
  flipLabel->setBuddy(CmbFlipMode);
  for (QWidget* w : {static_cast<QWidget*>(CmbPaperFormat), static_cast<QWidget*>(CmbFlipMode)})
    w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  topRow->addWidget(BtnRecto);
  topRow->addSpacing(4);
  topRow->addWidget(BtnVerso);
  topRow->addSpacing(38);
  topRow->addWidget(BtnPrevPage);
  topRow->addSpacing(8);
  topRow->addWidget(LblPage);
  topRow->addWidget(BtnNextPage);
  topRow->addSpacing(18);
  topRow->addWidget(paperLabel);
  topRow->addSpacing(6);
  topRow->addWidget(CmbPaperFormat);
  topRow->addSpacing(10);
  topRow->addWidget(CkLandscape);
  topRow->addSpacing(17);
  topRow->addWidget(flipLabel);
  topRow->addSpacing(9);
  topRow->addWidget(CmbFlipMode);
  topRow->addStretch(1);
  column->addWidget(top);

  PbCanvas = new TPaintBox(content);
  PbCanvas->setAccessibleName(QStringLiteral("Aperçu de la feuille"));
  PbCanvas->setMinimumHeight(CANVAS_MIN_H);
  PbCanvas->OnPaint = [this](QPainter& canvas) { PbCanvasPaint(canvas); };
  column->addWidget(PbCanvas, 1);
  column->addWidget(BuildFullerSheetRow(content));

  // Outside the scrolled part: "Exporter..." and "Fermer" are always in view, and the
  // fields beside them scroll sideways on their own when the window is too narrow.
  auto* bottom = new QWidget(this);
  PnlBottom = bottom;
  QHBoxLayout* bottomBar = Bar(bottom, BOTTOM_BAR_H, {0, 0, 8, 0});
  auto* fieldsScroll = new QScrollArea(bottom);
  fieldsScroll->setFrameShape(QFrame::NoFrame);
  fieldsScroll->setWidgetResizable(true);
  fieldsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* fields = new QWidget;
  PnlBottomFields = fields;
  auto* bottomRow = new QHBoxLayout(fields);
  bottomRow->setContentsMargins(10, 4, 12, 4);
  bottomRow->setSpacing(12);
  SpnMarginX = NewNumberBox(0, 40, 0.5, 1, fields);
  SpnMarginY = NewNumberBox(0, 40, 0.5, 1, fields);
  SpnSpacing = NewNumberBox(0, 20, 0.5, 1, fields);
  SpnSpacingY = NewNumberBox(0, SPACING_Y_MAX_MM, 0.5, 1, fields);
  AddCaptioned(bottomRow, QStringLiteral("Marge X (mm)"), SpnMarginX, 100);
  AddCaptioned(bottomRow, QStringLiteral("Marge Y (mm)"), SpnMarginY, 100);
  AddCaptioned(bottomRow, QStringLiteral("Écart horizontal (mm)"), SpnSpacing, 100);
  AddCaptioned(bottomRow, QStringLiteral("Écart vertical (mm)"), SpnSpacingY, 100);
  CkCropMarks = new QCheckBox(QStringLiteral("Repères de coupe"), fields);
  bottomRow->addWidget(CkCropMarks, 0, Qt::AlignBottom);
  bottomRow->addStretch(1);
  fieldsScroll->setWidget(fields);
  // Tall enough for the fields and, when they scroll, the scroll bar under them.
  fieldsScroll->setMinimumHeight(bottomRow->minimumSize().height() +
                                 fieldsScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  bottomBar->addWidget(fieldsScroll, 1);
  BtnExport = Button("Exporter...", bottom, {104, 32});
  QFont bold = BtnExport->font();
  bold.setBold(true);
  BtnExport->setFont(bold);
  SetLeastSize(BtnExport, {104, 32});
  BtnClose = Button("Fermer", bottom, {104, 32});
  bottomBar->addWidget(BtnExport);
  bottomBar->addSpacing(8);
  bottomBar->addWidget(BtnClose);
  outer->addWidget(bottom);

  // Home duplex printers rarely put the back exactly behind the front: the shift read
  // on the calibration sheet moves every back. Bleed prints picture past the cut line.
  // Each box is as wide as its caption.
  auto* duplex = new QWidget(content);
  QHBoxLayout* duplexRow = Bar(duplex, ROW_H, {10, 6, 10, 2});
  duplexRow->setSpacing(12);
  SpnBackOffsetX = NewNumberBox(-BACK_OFFSET_MAX_MM, BACK_OFFSET_MAX_MM, 0.1, 1, duplex);
  SpnBackOffsetY = NewNumberBox(-BACK_OFFSET_MAX_MM, BACK_OFFSET_MAX_MM, 0.1, 1, duplex);
  SpnBleed = NewNumberBox(0, BLEED_MAX_MM, 0.5, 1, duplex);
  SpnSourceBleed = NewNumberBox(0, SOURCE_BLEED_MAX_MM, 0.5, 1, duplex);
  AddCaptioned(duplexRow, QStringLiteral("Décalage du verso X (mm)"), SpnBackOffsetX, 100);
  AddCaptioned(duplexRow, QStringLiteral("Décalage du verso Y (mm)"), SpnBackOffsetY, 100);
  SpnBackRotation = NewNumberBox(-BACK_ROTATION_MAX_DEG, BACK_ROTATION_MAX_DEG, 0.05, 2, duplex);
  AddCaptioned(duplexRow, QStringLiteral("Rotation du verso (°)"), SpnBackRotation, 100);
  duplexRow->addSpacing(12);
  AddCaptioned(duplexRow, QStringLiteral("Fond perdu (mm)"), SpnBleed, 100);
  AddCaptioned(duplexRow, QStringLiteral("Fond perdu des images (mm)"), SpnSourceBleed, 100);
  LblBleedNote = new QLabel(duplex);
  // Room for the note, so that it never widens the row when it appears.
  LblBleedNote->setMinimumWidth(
      LblBleedNote->fontMetrics().horizontalAdvance("Réduit à 88,8 mm par l'écart entre les cartes"));
  duplexRow->addWidget(LblBleedNote, 0, Qt::AlignBottom);
  duplexRow->addStretch(1);
  column->addWidget(duplex);
  column->addWidget(BuildCalibrationRow(content));

  // How the sheets are printed: turned cards, the print mode, and the printer's own
  // corrections, kept as named profiles.
  auto* printing = new QWidget(content);
  QHBoxLayout* printingRow = Bar(printing, ROW_H, {10, 6, 10, 2});
  printingRow->setSpacing(12);
  CmbPrintMode = new QComboBox(printing);
  for (const TPrintModeInfo& mode : PRINT_MODES) CmbPrintMode->addItem(QString::fromUtf8(mode.Label));
  CmbPrintMode->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  AddCaptioned(printingRow, QStringLiteral("Mode d'impression"), CmbPrintMode, 170);
  SpnScaleX = NewNumberBox(PRINT_SCALE_MIN_PCT, PRINT_SCALE_MAX_PCT, 0.05, 2, printing);
  SpnScaleY = NewNumberBox(PRINT_SCALE_MIN_PCT, PRINT_SCALE_MAX_PCT, 0.05, 2, printing);
  AddCaptioned(printingRow, QStringLiteral("Échelle X (%)"), SpnScaleX, 100);
  AddCaptioned(printingRow, QStringLiteral("Échelle Y (%)"), SpnScaleY, 100);
  CmbPrinterProfile = new QComboBox(printing);
  CmbPrinterProfile->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  AddCaptioned(printingRow, QStringLiteral("Profil d'imprimante"), CmbPrinterProfile, 0);
  BtnSaveProfile = Button("Enregistrer le profil...", printing, {0, 28});
  printingRow->addSpacing(8 - printingRow->spacing());
  printingRow->addWidget(BtnSaveProfile, 0, Qt::AlignBottom);
  printingRow->addSpacing(2);
  CkFillTurned = new QCheckBox(QStringLiteral("Remplir la feuille avec des cartes tournées"), printing);
  printingRow->addWidget(CkFillTurned, 0, Qt::AlignBottom);
  printingRow->addStretch(1);
  column->addWidget(printing);
  column->addWidget(BuildMarksRow(content));
  SbContent->setWidget(content);
  FillPrinterProfiles();
}

QWidget* TFormPdfPreview::BuildMarksRow(QWidget* parent) {
  // Registration marks for a cutter that prints then cuts: the set, the side, the sizes
  // the set leaves to the user, the cut test sheet; under them, what to type into the
  // cutter's software.
  auto* marks = new QWidget(parent);
  marks->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* rows = new QVBoxLayout(marks);
  rows->setContentsMargins(10, 6, 10, 4);
  rows->setSpacing(4);
  auto* fieldsRow = new QHBoxLayout;
  fieldsRow->setSpacing(12);
  rows->addLayout(fieldsRow);
  CmbRegistrationMarks = new QComboBox(marks);
  CmbRegistrationMarks->addItem(QString::fromUtf8(NO_MARKS_LABEL));
  for (const TMarkSetInfo& set : MARK_SETS) CmbRegistrationMarks->addItem(QString::fromUtf8(set.Label));
  CmbRegistrationMarks->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  AddCaptioned(fieldsRow, QStringLiteral("Repères de découpe"), CmbRegistrationMarks, 170);
  CmbMarkSide = new QComboBox(marks);
  for (const char* side : MarkSideLabels) CmbMarkSide->addItem(QString::fromUtf8(side));
  CmbMarkSide->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  AddCaptioned(fieldsRow, QStringLiteral("Côté"), CmbMarkSide, 90);
  SpnMarkInset = NewNumberBox(MARK_INSET_MIN_MM, MARK_INSET_MAX_MM, 0.5, 1, marks);
  SpnMarkArm = NewNumberBox(MARK_ARM_MIN_MM, MARK_ARM_MAX_MM, 0.5, 1, marks);
  SpnMarkLine = NewNumberBox(MARK_LINE_MIN_MM, MARK_LINE_MAX_MM, 0.1, 1, marks);
  SpnMarkSquare = NewNumberBox(MARK_SQUARE_MIN_MM, MARK_SQUARE_MAX_MM, 0.5, 1, marks);
  AddCaptioned(fieldsRow, QStringLiteral("Décalage (mm)"), SpnMarkInset, 90);
  AddCaptioned(fieldsRow, QStringLiteral("Longueur (mm)"), SpnMarkArm, 90);
  AddCaptioned(fieldsRow, QStringLiteral("Épaisseur (mm)"), SpnMarkLine, 90);
  AddCaptioned(fieldsRow, QStringLiteral("Carré (mm)"), SpnMarkSquare, 90);
  BtnCutTest = Button("Page de test de découpe...", marks, {0, 28});
  fieldsRow->addSpacing(8 - fieldsRow->spacing());
  fieldsRow->addWidget(BtnCutTest, 0, Qt::AlignBottom);
  fieldsRow->addStretch(1);
  LblCutterSettings = new QLabel(marks);
  // Its room is kept while it is hidden, so the sheet does not move when marks are chosen.
  QSizePolicy kept = LblCutterSettings->sizePolicy();
  kept.setRetainSizeWhenHidden(true);
  LblCutterSettings->setSizePolicy(kept);
  LblCutterSettings->setTextInteractionFlags(Qt::TextSelectableByMouse);
  rows->addWidget(LblCutterSettings);
  return marks;
}

void TFormPdfPreview::KeepBarsWhole() {
  // A longer profile name widens its list, and the bars with it.
  SetLeastWidth(CmbPrinterProfile, PROFILE_LIST_W);
  // Never narrower than what the bars need: past that, the bars scroll.
  QWidget* content = SbContent->widget();
  const QSize needed = content->layout()->minimumSize();
  content->setMinimumSize(std::max(CLIENT_W, needed.width()), needed.height());
}

// The controls show the project before anything listens, so opening the window changes
// nothing in it. Then each setting that is one member of the project is tied to it.
void TFormPdfPreview::BindSettings() {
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
  UpdateBleedNote();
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
  ShowMarksInRow();
  UpdateFullerSheetLine();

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
  Bind(CkCropMarks, &TDeckProject::ShowCropMarks, replace);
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
  // Only a choice of the user's: the custom item opens a window, and choosing the item
  // already shown still applies it (a custom size can be changed again).
  connect(CmbPaperFormat, &QComboBox::activated, this, [this] { PaperFormatChange(); });
  connect(CkLandscape, &QCheckBox::toggled, this, [this] { LandscapeChange(); });
  connect(CmbPrinterProfile, &QComboBox::activated, this, [this] { PrinterProfileChange(); });
  connect(BtnSaveProfile, &QPushButton::clicked, this, [this] { SaveProfileClick(); });
  connect(BtnCutTest, &QPushButton::clicked, this, [this] { CutTestClick(); });
  connect(BtnApplyFullerSheet, &QPushButton::clicked, this, [this] { ApplyFullerSheetClick(); });
  connect(BtnExport, &QPushButton::clicked, this, [this] { ExportClick(); });
  connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormPdfPreview::SettingWritten(const std::function<void()>& after) {
  // The main window takes everything changed here as one undo step when the window closes.
  FProject.IsDirty = true;
  // A page fitted to the cards grows and shrinks with the margins and gaps.
  FProject.FitPaperToCards();
  after();
}

void TFormPdfPreview::Bind(QDoubleSpinBox* box, double TDeckProject::*member,
                           const std::function<void()>& after) {
  Bind(box, [member](TDeckProject& p, double value) { p.*member = value; }, after);
}

void TFormPdfPreview::Bind(QDoubleSpinBox* box,
                           const std::function<void(TDeckProject&, double)>& write,
                           const std::function<void()>& after) {
  connect(box, &QDoubleSpinBox::valueChanged, this, [this, write, after](double value) {
    write(FProject, value);
    SettingWritten(after);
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

void TFormPdfPreview::ResizeToBars() {
  // Wide enough for the whole top bar, whose lists are as wide as their captions.
  // The sheet area keeps its first size whatever rows were added under it.
  const QSize content = SbContent->widget()->minimumSize();
  const int marksRow = LblCutterSettings->parentWidget()->sizeHint().height();
  // Rows of a fixed least height take at least that.
  const auto height = [](const QWidget* row) {
    return row->sizeHint().expandedTo(row->minimumSize()).height();
  };
  const int calibrationRow = height(SpnReadY->parentWidget());
  const QWidget* fuller = LblFullerSheet->parentWidget();
  const int fullerRow = fuller->isVisibleTo(this) ? height(fuller) : 0;
  resize(std::max(CLIENT_W, content.width()),
         std::max(CLIENT_H + 2 * ROW_H + marksRow + calibrationRow + fullerRow,
                  content.height() + PnlBottom->sizeHint().height()));
}
