// The reports shown after a project is opened or recovered: image files that are
// gone, and images too coarse for a sharp print. They inform; they block nothing.
#include "exportchecks.h"
#include "unit1.h"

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
