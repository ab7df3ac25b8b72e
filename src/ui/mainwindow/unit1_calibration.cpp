// "Enregistrer une page de calibrage...": the duplex alignment test sheet for the project's
// paper, flip and print mode (a sheet fed back by hand says how), saved as a PDF where the
// user chooses and offered for opening: the user prints it from there.
#include <QUrl>

#include "calibrationsheet.h"
#include "outputpaths.h"
#include "quilloryerror.h"
#include "unit1.h"

void TForm1::MnuCalibrationClick() {
  HideHoverZoom();
  const QString target =
      FDialogs.SaveFile({QStringLiteral("Enregistrer une page de calibrage"),
                         QStringLiteral("Document PDF (*.pdf)|*.pdf"), QString(), "pdf"});
  if (target.isEmpty()) return;
  const TCalibrationMode mode = FProject.PrintMode == TPrintMode::Manual
                                    ? TCalibrationMode::Manual
                                    : TCalibrationMode::Duplex;
  try {
    if (const QString problem =
            OutputFileProblem(target, DeckInputFiles(FProject, FProject.ProjectPath), false);
        !problem.isEmpty())
      throw QuilloryError(problem);
    WriteCalibrationSheet(target, FProject.PaperWidthMM, FProject.PaperHeightMM,
                          FProject.FlipShortEdge, mode);
  } catch (...) {
    FDialogs.Show(QStringLiteral("Erreur"),
                  QStringLiteral("Impossible de créer la page de calibrage :\r\n") +
                      CurrentErrorMessage(),
                  TMsgIcon::Error, {TMsgButton::Ok});
    return;
  }
  const QString text =
      QStringLiteral("La page de calibrage a été enregistrée en PDF, à imprimer depuis votre "
                     "lecteur de PDF :\r\n") +
      target + QStringLiteral("\r\n\r\n") + CalibrationPrintAdvice(FProject.FlipShortEdge, mode) +
      QStringLiteral("\r\n\r\nVoulez-vous l'ouvrir maintenant ?");
  if (FDialogs.Show(QStringLiteral("Page de calibrage"), text, TMsgIcon::Information,
                    {TMsgButton::Yes, TMsgButton::No}) == TMsgButton::Yes)
    FDialogs.OpenUrl(QUrl::fromLocalFile(target));
}
