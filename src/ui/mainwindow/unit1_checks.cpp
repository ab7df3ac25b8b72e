// The reports shown after a project is opened or recovered: what the program corrected
// in it, image files that are gone, images too coarse for a sharp print, and images a
// stretched deck distorts. They inform; they block nothing.
#include "exportchecks.h"
#include "imagefit.h"
#include "projectcorrections.h"
#include "unit1.h"

bool TForm1::CheckForProjectCorrections() {
  // A newer format has its own box.
  const QString text = ProjectCorrectionsMessage(ProjectCorrections(FProject, false));
  if (text.isEmpty()) return false;
  FDialogs.Show(QStringLiteral("Valeurs corrigées"), text, TMsgIcon::Warning, {TMsgButton::Ok});
  return true;
}

bool TForm1::CheckForMissingFiles() {
  const QString text = MissingFilesMessage(GetMissingFiles(FProject));
  if (text.isEmpty()) return false;
  FDialogs.Show(QStringLiteral("Fichiers manquants"), text, TMsgIcon::Warning, {TMsgButton::Ok});
  return true;
}

bool TForm1::CheckForLowResolutionImages() {
  const QString text = LowResolutionMessage(GetLowResolutionWarnings(FProject));
  if (text.isEmpty()) return false;
  FDialogs.Show(QStringLiteral("Résolution insuffisante"), text, TMsgIcon::Warning,
                {TMsgButton::Ok});
  return true;
}

bool TForm1::CheckForDistortedImages() {
  const QString list = DistortedImagesText(GetDistortedImages(FProject));
  if (list.isEmpty()) return false;
  FDialogs.Show(QStringLiteral("Images déformées"),
                list + QStringLiteral("\r\n\r\nPour les garder sans déformation, choisissez "
                                      "« Remplir (rogner) » dans « Ajustement de l'image ».")
                , TMsgIcon::Warning, {TMsgButton::Ok});
  return true;
}
