// The print preview's printing: the print mode and what applies in it, and the printer
// profiles that keep a printer's corrections (saved, applied, renamed, deleted).
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalBlocker>

#include "dialogs.h"
#include "paintbox.h"
#include "printerprofiles.h"
#include "printmodes.h"
#include "quilloryerror.h"
#include "unitpdfpreview.h"
#include "unitpdfpreview_panel.h"

namespace {
const QString NO_PROFILE = QStringLiteral("Aucun");
}  // namespace

bool TFormPdfPreview::ShowsFronts() const {
  return !FShowBack || FProject.PrintMode == TPrintMode::Fold;
}

bool TFormPdfPreview::ShowsBacks() const {
  if (!PrintModeInfo(FProject.PrintMode).PrintsBacks) return false;
  return FShowBack || FProject.PrintMode == TPrintMode::Fold;
}

void TFormPdfPreview::PrintModeChanged() {
  // A fold sheet holds both sides on one page; single-sided has no backs to show.
  const bool backsPage = PrintModeInfo(FProject.PrintMode).BacksOnOwnPages;
  if (!backsPage) FShowBack = false;
  ShowMarksInRow();
  ShowWhatAppliesToMode();
  SheetLayoutChanged();
}

void TFormPdfPreview::ShowWhatAppliesToMode() {
  // The backs' offset and rotation move a backs page; fold and single-sided sheets have
  // none (a fold sheet's backs are on the fronts' page, cut and folded together).
  const TPrintModeInfo& mode = PrintModeInfo(FProject.PrintMode);
  const QString noBacksPage =
      mode.PrintsBacks
          ? QStringLiteral("Sans effet en mode « %1 » : les dos sont sur la page des faces.")
                .arg(QString::fromUtf8(mode.Label))
          : QStringLiteral("Sans effet en mode « %1 » : aucun dos n'est imprimé.")
                .arg(QString::fromUtf8(mode.Label));
  for (QWidget* control : std::initializer_list<QWidget*>{
           BtnVerso, SpnBackOffsetX, SpnBackOffsetY, SpnBackRotation,
           SpnReadTopX->parentWidget(), SpnReadTopX, SpnReadBottomX, SpnReadY,
           BtnCalibrationSheet})
    PreviewApplies(control, mode.BacksOnOwnPages, noBacksPage);
  // The flip turns the backs page over an edge; one page or none has nothing to turn.
  PreviewApplies(CmbFlipMode, mode.BacksOnOwnPages, noBacksPage);
}

void TFormPdfPreview::FillPrinterProfiles() {
  const std::vector<TPrinterProfile> profiles = LoadPrinterProfiles();
  const QSignalBlocker quiet(CmbPrinterProfile);
  CmbPrinterProfile->clear();
  CmbPrinterProfile->addItem(NO_PROFILE);
  int shown = 0;
  for (const TPrinterProfile& profile : profiles) {
    CmbPrinterProfile->addItem(profile.Name);
    if (shown == 0 && profile == PrinterProfileFromProject(profile.Name, FProject))
      shown = CmbPrinterProfile->count() - 1;
  }
  CmbPrinterProfile->setCurrentIndex(shown);
  BtnManageProfiles->setEnabled(!profiles.empty());
}

void TFormPdfPreview::PrinterProfileChange() {
  if (CmbPrinterProfile->currentIndex() <= 0) return;  // "Aucun" changes nothing
  const std::vector<TPrinterProfile> profiles = LoadPrinterProfiles();
  const TPrinterProfile* profile = FindPrinterProfile(profiles, CmbPrinterProfile->currentText());
  if (!profile) return FillPrinterProfiles();
  ApplyPrinterProfile(FProject, *profile);
  FProject.IsDirty = true;
  // The boxes show the profile's values; their own handlers find nothing more to change.
  for (QDoubleSpinBox* spin :
       {SpnBackOffsetX, SpnBackOffsetY, SpnBackRotation, SpnScaleX, SpnScaleY}) {
    const QSignalBlocker quiet(spin);
    if (spin == SpnBackOffsetX) spin->setValue(profile->BackOffsetXMM);
    if (spin == SpnBackOffsetY) spin->setValue(profile->BackOffsetYMM);
    if (spin == SpnBackRotation) spin->setValue(profile->BackRotationDeg);
    if (spin == SpnScaleX) spin->setValue(profile->ScaleXPct);
    if (spin == SpnScaleY) spin->setValue(profile->ScaleYPct);
  }
  ShowReadings();
  PbCanvas->update();
  RecordChange();
}

void TFormPdfPreview::SaveProfileClick() {
  if (!Dialogs || !Dialogs->AskText) return;
  const std::optional<QString> typed = Dialogs->AskText(
      QStringLiteral("Enregistrer le profil"),
      QStringLiteral("Nom du profil (décalage et rotation du verso, échelle de cette imprimante) :"));
  if (!typed) return;
  const QString name = typed->trimmed();
  if (!IsValidPrinterProfileName(name)) {
    Dialogs->Show(QStringLiteral("Profil d'imprimante"),
                  QStringLiteral("Nom de profil invalide : il ne peut être vide ni contenir « ; »."),
                  TMsgIcon::Warning, {TMsgButton::Ok});
    return;
  }
  std::vector<TPrinterProfile> profiles = LoadPrinterProfiles();
  const TPrinterProfile made = PrinterProfileFromProject(name, FProject);
  bool replaced = false;
  for (TPrinterProfile& profile : profiles) {
    if (profile.Name != name) continue;
    if (Dialogs->Show(QStringLiteral("Profil d'imprimante"),
                      QStringLiteral("Le profil « %1 » existe déjà. Le remplacer ?").arg(name),
                      TMsgIcon::Question, {TMsgButton::Yes, TMsgButton::No}) != TMsgButton::Yes)
      return;
    profile = made;
    replaced = true;
  }
  if (!replaced) profiles.push_back(made);
  try {
    SavePrinterProfiles(profiles);
  } catch (...) {
    Dialogs->Show(QStringLiteral("Erreur"),
                  QStringLiteral("Impossible d'enregistrer le profil :\r\n") + CurrentErrorMessage(),
                  TMsgIcon::Error, {TMsgButton::Ok});
    return;
  }
  FillPrinterProfiles();
}

void TFormPdfPreview::ManageProfilesClick() {
  if (!Dialogs || !Dialogs->ManagePrinterProfiles) return;
  std::vector<TPrinterProfile> profiles = LoadPrinterProfiles();
  QStringList names;
  for (const TPrinterProfile& profile : profiles) names << profile.Name;
  const std::optional<QList<TProfileRename>> kept = Dialogs->ManagePrinterProfiles(names);
  if (!kept) return;
  // Only what the user kept, under the names given; the values stay each profile's own.
  std::vector<TPrinterProfile> result;
  for (const TProfileRename& entry : *kept)
    if (const TPrinterProfile* profile = FindPrinterProfile(profiles, entry.From)) {
      result.push_back(*profile);
      result.back().Name = entry.To;
    }
  try {
    SavePrinterProfiles(result);
  } catch (...) {
    Dialogs->Show(QStringLiteral("Erreur"),
                  QStringLiteral("Impossible d'enregistrer les profils :\r\n") +
                      CurrentErrorMessage(),
                  TMsgIcon::Error, {TMsgButton::Ok});
  }
  FillPrinterProfiles();
}
