// quillory-cli cut-test: one page of registration marks and small squares, with its cut
// file beside it, to try a cutter's registration before cutting a deck.
#include "cli_commands.h"
#include "cli_common.h"
#include "cli_usage.h"
#include "cuttestsheet.h"
#include "outputpaths.h"

int RunCutTestCommand(const QStringList& args) {
  const TCliArgs parsed = ParseCliArgs(QStringLiteral("cut-test"), args,
                                       {QStringLiteral("--marks"), QStringLiteral("--paper")},
                                       {QStringLiteral("--landscape")});
  if (parsed.Positional.size() != 1) throw TCliUsageError(CommandUsage(QStringLiteral("cut-test")));
  TDeckProject page;
  page.RegistrationMarks = TMarkSet::ThreePoint;
  ApplyMarksOption(parsed, page);
  if (page.RegistrationMarks == TMarkSet::None)
    throw TCliUsageError(QStringLiteral("la page de test de découpe a besoin de repères"));
  PaperOption(parsed, page.PaperWidthMM, page.PaperHeightMM);
  const QString pdf = parsed.Positional[0];
  RefuseOutput(OutputFileProblem(pdf, {}, true));
  // The cut file beside it: never a folder or a device.
  const QString svg = CutTestSvgPath(pdf);
  if (svg == pdf) throw TCliUsageError(CommandUsage(QStringLiteral("cut-test")));
  RefuseOutput(OutputFileProblem(svg, {}, false));
  WriteCutTestSheet(pdf, page);
  return 0;
}
