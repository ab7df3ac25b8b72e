// The print preview's printing row: cards turned to fill the sheet, the print mode, the
// printer's scale, and the printer profiles that keep a printer's corrections.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>

#include "dialogs.h"
#include "paintbox.h"
#include "printerprofiles.h"
#include "printmodes.h"
#include "quilloryerror.h"
#include "unitpdfpreview.h"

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
  BtnVerso->setEnabled(backsPage);
  ShowMarksInRow();
  SheetLayoutChanged();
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
  KeepBarsWhole();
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
