// "Exporter les lignes de coupe...": the cut files of the deck's sheets, written into a
// folder the user chooses, for a Cricut or Silhouette to cut the printed cards.
#include <QDir>
#include <QUrl>

#include "cutfiles.h"
#include "outputpaths.h"
#include "quilloryerror.h"
#include "unit1.h"

void TForm1::MnuExportCutFilesClick() {
  if (FProject.FrontImages.isEmpty()) return;
  HideHoverZoom();
  // SVG suits Cricut Design Space and most programs; Silhouette Studio's free edition
  // reads only DXF. Asked before the folder: the folder dialog creates a folder typed
  // there, which an "Annuler" here would leave behind empty.
  const TMsgButton dxf =
      FDialogs.Show(QStringLiteral("Lignes de coupe"),
                    QStringLiteral("Écrire aussi les fichiers DXF (pour Silhouette Studio) ?"),
                    TMsgIcon::Question, {TMsgButton::Yes, TMsgButton::No, TMsgButton::Cancel});
  if (dxf == TMsgButton::Cancel) return;
  const QString folder = FDialogs.SelectFolder(
      QStringLiteral("Choisir le dossier des lignes de coupe"), ExportStartDir(TRememberedFolders::CutFiles));
  if (folder.isEmpty()) return;
  FExportFolders.Remember(TRememberedFolders::CutFiles, folder);
  QStringList written;
  try {
    if (const QString problem = OutputFolderProblem(
            folder, DeckInputFiles(FProject, FProject.ProjectPath), IsCutFileName);
        !problem.isEmpty())
      throw QuilloryError(problem);
    written = ExportCutFiles(FProject, folder, dxf == TMsgButton::Yes);
  } catch (...) {
    FDialogs.Show(
        QStringLiteral("Erreur"),
        QStringLiteral("Erreur lors de l'export des lignes de coupe : ") + CurrentErrorMessage(),
        TMsgIcon::Error, {TMsgButton::Ok});
    return;
  }
  const QString text = QStringLiteral(
                           "%1 fichier(s) de lignes de coupe écrit(s) dans :\r\n%2\r\n\r\n"
                           "Ouvrir le dossier ?")
                           .arg(written.size())
                           .arg(QDir::toNativeSeparators(folder));
  if (FDialogs.Show(QStringLiteral("Export terminé"), text, TMsgIcon::Information,
                    {TMsgButton::Yes, TMsgButton::No}) == TMsgButton::Yes)
    FDialogs.OpenUrl(QUrl::fromLocalFile(folder));
}
