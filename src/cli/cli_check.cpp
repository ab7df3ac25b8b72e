// quillory-cli check: what the PDF command would say about a deck, and whether it can
// be exported at all.
#include "cli_commands.h"

#include "cli_common.h"
#include "cli_usage.h"
#include "exportchecks.h"
#include "exportlimits.h"
#include "pdfexport_exports.h"
#include "pdfexport_layout.h"
#include "registrationmarks.h"
#include "unitimagecache.h"

namespace {
// Messages may use CRLF line ends; a terminal gets plain newlines.
QString ForTerminal(QString text) {
  return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

int RunCheckCommand(const QStringList& args) {
  const TCliArgs parsed = ParseCliArgs(QStringLiteral("check"), args, {}, {});
  if (parsed.Positional.size() != 1) throw TCliUsageError(CommandUsage(QStringLiteral("check")));
  // The image cache is held to at most 128 MiB for this run.
  UseSmallImageCache();
  const TDeckProject project = LoadProjectForCli(parsed.Positional[0]);

  // Each refusal below prints to standard output and fails, in this order: no faces, bad geometry,
  // no place on the sheet, export limits.
  if (project.FrontImages.isEmpty()) {
    PrintOut(NoFacesMessage() + "\n");
    return EXIT_FAILED;
  }
  if (const QString problem = GeometryProblem(project); !problem.isEmpty()) {
    PrintOut(problem + "\n");
    return EXIT_FAILED;
  }
  int cols = 0, rows = 0, perPage = 0;
  CalcLayout(project, cols, rows, perPage);
  // Zero cards per page means nothing fits; when the registration marks are what take the room,
  // their own message is given instead.
  if (perPage == 0) {
    const QString marks = MarksLeaveNoPlaceMessage(project);
    PrintOut((!marks.isEmpty()
                  ? marks
                  : QStringLiteral("Les dimensions de carte ou les marges sont trop "
                                   "grandes pour tenir sur le format papier choisi.")) +
             "\n");
    return EXIT_FAILED;
  }
  const QString beyondLimits = ExportLimitProblem(project, TExportKind::Pdf);
  if (!beyondLimits.isEmpty()) {
    PrintOut(beyondLimits + "\n");
    return EXIT_FAILED;
  }

  // The summary comes only once nothing refuses the export; each following warning is set off by a
  // blank line.
  PrintOut(ForTerminal(PdfExportSummaryText(project, {})) + "\n");
  const QStringList lowRes = GetLowResolutionWarnings(project);
  if (!lowRes.isEmpty()) PrintOut("\n" + ForTerminal(LowResolutionMessage(lowRes)) + "\n");
  const QStringList missing = GetMissingFiles(project);
  if (!missing.isEmpty()) PrintOut("\n" + ForTerminal(MissingFilesMessage(missing)) + "\n");
  const TDeckImageProblems problems = CheckDeckImages(project);
  // Unprintable and damaged images are listed together, one per line, though only the first kind
  // fails the check.
  const QStringList named = problems.Unprintable + problems.Damaged;
  if (!named.isEmpty()) PrintOut("\n" + named.join('\n') + "\n");
  // A damaged image still prints; only what would stop the export fails the check.
  return problems.Unprintable.isEmpty() ? 0 : EXIT_FAILED;
}
