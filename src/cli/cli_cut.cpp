// quillory-cli cut: the cut files of a deck's sheets, for cutting machines, with Ctrl+C
// to stop.
#include "cli_commands.h"

#include "cli_common.h"
#include "cli_signals.h"
#include "cli_usage.h"
#include "cutfiles.h"
#include "outputpaths.h"
#include "quilloryerror.h"

int RunCutCommand(const QStringList& args) {
  const TCliArgs parsed = ParseCliArgs(QStringLiteral("cut"), args,
                                       {QStringLiteral("--printer"), QStringLiteral("--marks"),
                                        QStringLiteral("--sheets")},
                                       {QStringLiteral("--dxf")});
  if (parsed.Positional.size() != 2) throw TCliUsageError(CommandUsage(QStringLiteral("cut")));
  TDeckProject project = LoadProjectForCli(parsed.Positional[0]);
  // The cut lines are at true size whatever the printer: the profile is checked only.
  ApplyPrinterOption(parsed, project);
  ApplyMarksOption(parsed, project);
  const QList<int> sheets = SheetsOption(parsed, project);
  const QString folder = parsed.Positional[1];
  RefuseOutput(
      OutputFolderProblem(folder, DeckInputFiles(project, parsed.Positional[0]), IsCutFileName));
  const std::atomic_bool* cancel = CancelOnSignal();
  TOutputFolder output(folder);
  ExportCutFiles(project, folder, parsed.HasOption(QStringLiteral("--dxf")), cancel, sheets);
  output.Keep();
  return 0;
}
