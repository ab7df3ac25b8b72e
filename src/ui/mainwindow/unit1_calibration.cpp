// "Imprimer une page de calibrage...": the duplex alignment test sheet for the project's
// paper and flip mode, saved where the user chooses and offered for opening.
#include <QUrl>

#include "calibrationsheet.h"
#include "outputpaths.h"
#include "quilloryerror.h"
#include "unit1.h"

void TForm1::MnuCalibrationClick() {
  HideHoverZoom();
  const QString target =
      FDialogs.SaveFile({QStringLiteral("Imprimer une page de calibrage"),
                         QStringLiteral("Document PDF (*.pdf)|*.pdf"), QString(), "pdf"});
  if (target.isEmpty()) return;
  try {
    if (const QString problem =
            OutputFileProblem(target, DeckInputFiles(FProject, FProject.ProjectPath), false);
        !problem.isEmpty())
      throw QuilloryError(problem);
    WriteCalibrationSheet(target, FProject.PaperWidthMM, FProject.PaperHeightMM,
                          FProject.FlipShortEdge);
  } catch (...) {
    FDialogs.Show(QStringLiteral("Erreur"),
                  QStringLiteral("Impossible de créer la page de calibrage :\r\n") +
                      CurrentErrorMessage(),
                  TMsgIcon::Error, {TMsgButton::Ok});
    return;
  }
  const QString text =
      QStringLiteral("La page de calibrage a été enregistrée sous :\r\n") + target +
      QStringLiteral("\r\n\r\nImprimez-la en recto verso, à taille réelle, puis suivez les "
                     "instructions du recto.\r\n\r\nVoulez-vous l'ouvrir maintenant ?");
  if (FDialogs.Show(QStringLiteral("Page de calibrage"), text, TMsgIcon::Information,
                    {TMsgButton::Yes, TMsgButton::No}) == TMsgButton::Yes)
    FDialogs.OpenUrl(QUrl::fromLocalFile(target));
}
