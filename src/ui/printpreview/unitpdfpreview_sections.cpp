// The print preview's settings panel, section by section: the paper and the layout of the
// cards on it, the backs (recto verso), cutting, and the export.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>

#include "cardbleed.h"
#include "cropmarks.h"
#include "exportchecks.h"
#include "leastsize.h"
#include "localdecimals.h"
#include "numberbox.h"
#include "panelsection.h"
#include "paperlist.h"
#include "printmodes.h"
#include "registrationmarks.h"
#include "unitpdfpreview.h"
#include "unitpdfpreview_panel.h"
#include "wrapcheckbox.h"

namespace {
// Every number field built through `Number` gets this same least width.
constexpr int NUMBER_W = 90;

// A note under the fields: wrapped to the panel's width, never widening it.
QLabel* Note(QWidget* parent) {
  auto* note = new QLabel(parent);
  note->setWordWrap(true);
  // With a horizontal policy of Ignored, the layout does not take the label's text width into
  // account, so a long message wraps instead of pushing the panel wider.
  note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  return note;
}

// All numeric fields of the sections are made here: a range from `lo` to `hi`, a step and a count
// of decimals, plus the shared least width. For example, the margins use `Number(0, 40, 0.5, 1,
// ...)`.
TNumberBox* Number(double lo, double hi, double step, int decimals, QWidget* parent) {
  TNumberBox* box = NewNumberBox(lo, hi, step, decimals, parent);
  SetLeastWidth(box, NUMBER_W);
  return box;
}
}  // namespace

// Creates the widgets and stores them in the form's members, which later code such as
// `UpdatePaperSize` reads. No signals are connected here.
TPanelSection* TFormPdfPreview::BuildPaperSection(QWidget* parent) {
  auto* section = new TPanelSection(QStringLiteral("Papier et disposition"), parent);
  CmbPaperFormat = new QComboBox(section);
  FillPaperList(CmbPaperFormat);
  // Wide enough for a custom size's caption too.
  CmbPaperFormat->setMinimumContentsLength(26);
  // The combo grows to fit its longest item, with the 26-character minimum as a floor.
  CmbPaperFormat->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  section->AddField(QStringLiteral("Papier"), CmbPaperFormat);
  CkLandscape = new QCheckBox(QStringLiteral("Paysage"), section);
  section->AddWide(CkLandscape);
  LblPaperSize = new QLabel(section);
  // Selectable so the size shown can be copied.
  LblPaperSize->setTextInteractionFlags(Qt::TextSelectableByMouse);
  section->AddField(QStringLiteral("Taille de la feuille"), LblPaperSize);
  // Both margins run from 0 to 40 mm and step by half a millimetre.
  SpnMarginX = Number(0, 40, 0.5, 1, section);
  SpnMarginY = Number(0, 40, 0.5, 1, section);
  SpnSpacing = Number(0, 20, 0.5, 1, section);
  SpnSpacingY = Number(0, SPACING_Y_MAX_MM, 0.5, 1, section);
  section->AddField(QStringLiteral("Marge X (mm)"), SpnMarginX);
  section->AddField(QStringLiteral("Marge Y (mm)"), SpnMarginY);
  section->AddField(QStringLiteral("Écart horizontal (mm)"), SpnSpacing);
  section->AddField(QStringLiteral("Écart vertical (mm)"), SpnSpacingY);
  CkFillTurned =
      new TWrapCheckBox(QStringLiteral("Remplir la feuille avec des cartes tournées"), section);
  section->AddWide(CkFillTurned);
  section->AddWide(BuildFullerSheetRow(section));
  return section;
}

// Builds the duplex section and stores each control in its member. The print-mode combo gets one
// item per `PRINT_MODES` entry, in table order, so the combo's index is a position in that table.
TPanelSection* TFormPdfPreview::BuildDuplexSection(QWidget* parent) {
  // How the backs are printed, and the printer's own corrections, kept as named profiles:
  // home duplex printers rarely put the back exactly behind the front.
  auto* section = new TPanelSection(QStringLiteral("Recto verso"), parent);
  CmbPrintMode = new QComboBox(section);
  for (const TPrintModeInfo& mode : PRINT_MODES) CmbPrintMode->addItem(QString::fromUtf8(mode.Label));
  section->AddField(QStringLiteral("Mode d'impression"), CmbPrintMode);
  CmbFlipMode = new QComboBox(section);
  // Two items: index 0 is the long edge and index 1 is the short edge.
  CmbFlipMode->addItems({QStringLiteral("Bord long (standard)"),
                         QStringLiteral("Bord court (calendrier)")});
  section->AddField(QStringLiteral("Retournement"), CmbFlipMode);
  // Left empty here. `FillPrinterProfiles` fills it later, with "Aucun" at index 0 and the saved
  // profiles after it.
  CmbPrinterProfile = new QComboBox(section);
  CmbPrinterProfile->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  CmbPrinterProfile->setMinimumContentsLength(12);
  section->AddField(QStringLiteral("Profil d'imprimante"), CmbPrinterProfile);
  BtnSaveProfile = PreviewButton(QStringLiteral("Enregistrer le profil..."), section);
  BtnManageProfiles = PreviewButton(QStringLiteral("Gérer les profils..."), section);
  section->AddWide(PreviewPair(BtnSaveProfile, BtnManageProfiles));
  // The offsets are symmetric around zero, so the back can be moved either way.
  SpnBackOffsetX = Number(-BACK_OFFSET_MAX_MM, BACK_OFFSET_MAX_MM, 0.1, 1, section);
  SpnBackOffsetY = Number(-BACK_OFFSET_MAX_MM, BACK_OFFSET_MAX_MM, 0.1, 1, section);
  // Two decimals are needed so that a step of 0.05° shows in the box.
  SpnBackRotation = Number(-BACK_ROTATION_MAX_DEG, BACK_ROTATION_MAX_DEG, 0.05, 2, section);
  section->AddField(QStringLiteral("Décalage du verso X (mm)"), SpnBackOffsetX);
  section->AddField(QStringLiteral("Décalage du verso Y (mm)"), SpnBackOffsetY);
  section->AddField(QStringLiteral("Rotation du verso (°)"), SpnBackRotation);
  section->AddWide(BuildCalibrationGroup(section));
  SpnScaleX = Number(PRINT_SCALE_MIN_PCT, PRINT_SCALE_MAX_PCT, 0.05, 2, section);
  SpnScaleY = Number(PRINT_SCALE_MIN_PCT, PRINT_SCALE_MAX_PCT, 0.05, 2, section);
  section->AddField(QStringLiteral("Échelle X (%)"), SpnScaleX);
  section->AddField(QStringLiteral("Échelle Y (%)"), SpnScaleY);
  BtnCalibrationSheet = PreviewButton(QStringLiteral("Page de calibrage..."), section);
  // The stretch after the button keeps it at its own width on the left instead of letting it span
  // the panel.
  auto* calibration = new QHBoxLayout;
  calibration->addWidget(BtnCalibrationSheet);
  calibration->addStretch(1);
  section->AddWide(calibration);
  return section;
}

// Builds the cutting section. Its controls are filled from the project later, for instance by
// `ShowCropMarkStyle`.
TPanelSection* TFormPdfPreview::BuildCuttingSection(QWidget* parent) {
  // Crop marks for scissors and trimmers, bleed past the cut line, and registration marks
  // for a cutter that prints then cuts, with what to type into its software.
  auto* section = new TPanelSection(QStringLiteral("Découpe"), parent);
  CkCropMarks = new QCheckBox(QStringLiteral("Repères de coupe"), section);
  section->AddWide(CkCropMarks);
  // The length is in millimetres, while the width is in points, as the captions say.
  SpnCropLength = Number(CROP_MARK_LENGTH_MIN_MM, CROP_MARK_LENGTH_MAX_MM, 0.5, 1, section);
  SpnCropWidth = Number(CROP_MARK_WIDTH_MIN_PT, CROP_MARK_WIDTH_MAX_PT, 0.1, 1, section);
  section->AddField(QStringLiteral("Longueur des traits (mm)"), SpnCropLength);
  section->AddField(QStringLiteral("Épaisseur des traits (pt)"), SpnCropWidth);
  // Created without text: `ShowCropMarkStyle` gives it either the colour's code or "Gris", plus a
  // swatch.
  BtnCropColor = PreviewButton(QString(), section);
  BtnCropGrey = PreviewButton(QStringLiteral("Gris"), section);
  BtnCropGrey->setToolTip(QStringLiteral("La couleur d'origine des repères"));
  section->AddField(QStringLiteral("Couleur des traits"), PreviewPair(BtnCropColor, BtnCropGrey),
                    BtnCropColor);
  // The button's text is a colour code or "Gris", so it gets a fixed accessible name instead.
  BtnCropColor->setAccessibleName(QStringLiteral("Couleur des traits"));
  CkCropToEdge = new TWrapCheckBox(
      QStringLiteral("Traits jusqu'au bord de la feuille (massicot, rogneuse)"), section);
  section->AddWide(CkCropToEdge);
  CkCropOnBacks = new TWrapCheckBox(QStringLiteral("Traits au verso aussi"), section);
  section->AddWide(CkCropOnBacks);
  SpnBleed = Number(0, BLEED_MAX_MM, 0.5, 1, section);
  SpnSourceBleed = Number(0, SOURCE_BLEED_MAX_MM, 0.5, 1, section);
  section->AddField(QStringLiteral("Fond perdu (mm)"), SpnBleed);
  section->AddField(QStringLiteral("Fond perdu des images (mm)"), SpnSourceBleed);
  LblBleedNote = Note(section);
  section->AddWide(LblBleedNote);
  CmbRegistrationMarks = new QComboBox(section);
  // The "no marks" item sits at index 0, so the entry at position i of `MARK_SETS` is item i + 1.
  CmbRegistrationMarks->addItem(QString::fromUtf8(NO_MARKS_LABEL));
  for (const TMarkSetInfo& set : MARK_SETS) CmbRegistrationMarks->addItem(QString::fromUtf8(set.Label));
  CmbRegistrationMarks->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  section->AddField(QStringLiteral("Repères pour machine de découpe"), CmbRegistrationMarks);
  CmbMarkSide = new QComboBox(section);
  for (const char* side : MarkSideLabels) CmbMarkSide->addItem(QString::fromUtf8(side));
  section->AddField(QStringLiteral("Côté"), CmbMarkSide);
  SpnMarkInset = Number(MARK_INSET_MIN_MM, MARK_INSET_MAX_MM, 0.5, 1, section);
  SpnMarkArm = Number(MARK_ARM_MIN_MM, MARK_ARM_MAX_MM, 0.5, 1, section);
  SpnMarkLine = Number(MARK_LINE_MIN_MM, MARK_LINE_MAX_MM, 0.1, 1, section);
  SpnMarkSquare = Number(MARK_SQUARE_MIN_MM, MARK_SQUARE_MAX_MM, 0.5, 1, section);
  section->AddField(QStringLiteral("Distance au bord (mm)"), SpnMarkInset);
  section->AddField(QStringLiteral("Longueur (mm)"), SpnMarkArm);
  section->AddField(QStringLiteral("Épaisseur (mm)"), SpnMarkLine);
  section->AddField(QStringLiteral("Carré (mm)"), SpnMarkSquare);
  BtnCutTest = PreviewButton(QStringLiteral("Page de test de découpe..."), section);
  auto* cutTest = new QHBoxLayout;
  cutTest->addWidget(BtnCutTest);
  cutTest->addStretch(1);
  section->AddWide(cutTest);
  LblCutterSettings = Note(section);
  // Selectable so the settings shown can be copied into the cutter's software.
  LblCutterSettings->setTextInteractionFlags(Qt::TextSelectableByMouse);
  section->AddWide(LblCutterSettings);
  return section;
}

// Builds the export section. The sheet field is parsed by `SheetsChanged`, which shows the note
// and enables the export button.
TPanelSection* TFormPdfPreview::BuildExportSection(QWidget* parent) {
  auto* section = new TPanelSection(QStringLiteral("Export"), parent);
  EdtSheets = new QLineEdit(section);
  // Empty: every sheet; "7" or "1-3,5" to print some again (a jammed sheet).
  EdtSheets->setPlaceholderText(QStringLiteral("toutes"));
  EdtSheets->setClearButtonEnabled(true);
  section->AddField(QStringLiteral("Feuilles"), EdtSheets);
  LblSheetsNote = Note(section);
  // Stays hidden until `SheetsChanged` has a problem to report.
  LblSheetsNote->hide();
  section->AddWide(LblSheetsNote);
  BtnExport = PreviewButton(QStringLiteral("Exporter..."), section, {104, 32});
  QFont bold = BtnExport->font();
  bold.setBold(true);
  BtnExport->setFont(bold);
  SetLeastSize(BtnExport, {104, 32});
  BtnClose = PreviewButton(QStringLiteral("Fermer"), section, {104, 32});
  section->AddWide(PreviewPair(BtnExport, BtnClose));
  return section;
}

// Only displays the project's current width and height, with one decimal. It does not compute
// them.
void TFormPdfPreview::UpdatePaperSize() {
  // Worked out for a paper fitted to the cards; said for every paper, in French numbers.
  LblPaperSize->setText(FrenchDecimal(FProject.PaperWidthMM, 1) + QStringLiteral(" × ") +
                        FrenchDecimal(FProject.PaperHeightMM, 1) + QStringLiteral(" mm"));
}

// Copies the project's crop-mark style into the cutting controls, then marks which of those
// controls apply.
void TFormPdfPreview::ShowCropMarkStyle() {
  const TCropMarkStyle style = CropMarkStyle(FProject);
  {
    // With signals blocked, setting these values does not reach any change handler. The blockers
    // are released at the end of this block.
    const QSignalBlocker quietLength(SpnCropLength), quietWidth(SpnCropWidth),
        quietEdge(CkCropToEdge), quietBacks(CkCropOnBacks);
    SpnCropLength->setValue(style.LengthMM);
    SpnCropWidth->setValue(style.WidthPt);
    CkCropToEdge->setChecked(style.ToEdge);
    CkCropOnBacks->setChecked(style.OnBacks);
  }
  // `QColor::name()` gives "#rrggbb", so a red of one's own shows as "#FF0000". The swatch is
  // always filled with `style.Color`, the grey one included.
  BtnCropColor->setText(style.OwnColor ? style.Color.name().toUpper() : QStringLiteral("Gris"));
  QPixmap swatch(14, 14);
  swatch.fill(style.Color);
  BtnCropColor->setIcon(QIcon(swatch));
  const QString off = QStringLiteral("Sans effet : repères de coupe désactivés.");
  const bool on = FProject.ShowCropMarks;
  for (QWidget* control : std::initializer_list<QWidget*>{SpnCropLength, SpnCropWidth,
                                                          BtnCropColor, CkCropToEdge})
    PreviewApplies(control, on, off);
  // The grey button only does something when the marks are on and have a colour of their own.
  PreviewApplies(BtnCropGrey, on && style.OwnColor,
                 on ? QStringLiteral("Les repères sont déjà gris.") : off);
  // The backs' corner marks are always drawn: what the box adds is the guides, on a page
  // of backs of its own.
  const bool backsPage = PrintModeInfo(FProject.PrintMode).BacksOnOwnPages;
  // The reasons are checked in order: marks off, then not drawn to the edge, then no backs page.
  // For example, marks on and drawn to the edge in fold mode gives "les dos n'ont pas de page à
  // eux".
  PreviewApplies(CkCropOnBacks, on && style.ToEdge && backsPage,
                 !on              ? off
                 : !style.ToEdge ? QStringLiteral("Sans effet sans les traits jusqu'au bord.")
                                 : QStringLiteral("Sans effet : les dos n'ont pas de page à eux."));
}
