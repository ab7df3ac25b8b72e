// quillory-cli cut: the cut files of a deck's sheets, for cutting machines.
#include "cli_commands.h"

#include <QDir>

#include "cli_common.h"
#include "cutfiles.h"
#include "outputpaths.h"
#include "quilloryerror.h"

int RunCutCommand(const QStringList& args) {
  const TCliArgs parsed =
      ParseCliArgs(args, {QStringLiteral("--printer")}, {QStringLiteral("--dxf")});
  if (parsed.Positional.size() != 2)
    throw TCliUsageError(
        QStringLiteral("usage : quillory-cli cut PROJET.json DOSSIER [--dxf] [--printer NOM]"));
  TDeckProject project = LoadProjectForCli(parsed.Positional[0]);
  // The cut lines are at true size whatever the printer: the profile is checked only.
  ApplyPrinterOption(parsed, project);
  const QString folder = parsed.Positional[1];
  RefuseOutput(
      OutputFolderProblem(folder, DeckInputFiles(project, parsed.Positional[0]), IsCutFileName));
  const bool made = MakeOutputFolder(folder);
  try {
    ExportCutFiles(project, folder, parsed.HasOption(QStringLiteral("--dxf")));
  } catch (...) {
    // A failed command leaves no folder of its own behind.
    if (made) QDir(folder).removeRecursively();
    throw;
  }
  return 0;
}
