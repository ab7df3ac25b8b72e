// quillory-cli color-test: one page that shows how the deck's colour prints, to choose
// the values that look right before printing a whole deck.
#include "cli_commands.h"
#include "cli_common.h"
#include "cli_usage.h"
#include "colorlut.h"
#include "colortestsheet.h"
#include "outputpaths.h"

int RunColorTestCommand(const QStringList& args) {
  const TCliArgs parsed =
      ParseCliArgs(QStringLiteral("color-test"), args, {QStringLiteral("--printer")}, {});
  if (parsed.Positional.size() != 2)
    throw TCliUsageError(CommandUsage(QStringLiteral("color-test")));
  UseSmallImageCache();
  TDeckProject project = LoadProjectForCli(parsed.Positional[0]);
  ApplyPrinterOption(parsed, project);
  RefuseOutput(OutputFileProblem(parsed.Positional[1],
                                 DeckInputFiles(project, parsed.Positional[0]), true));
  // A table that is missing or broken is said, as for an export.
  if (const QString lut = ColorLutProblem(project.ColorLutPath); !lut.isEmpty())
    PrintError(QStringLiteral("avertissement : ") + lut);
  WriteColorTestSheet(parsed.Positional[1], project);
  return 0;
}
