// quillory-cli check: what the PDF command would say about a deck, and whether it can
// be exported at all.
#include "cli_commands.h"

#include "cli_common.h"
#include "exportchecks.h"
#include "exportlimits.h"
#include "fileio.h"
#include "pdfexport_exports.h"
#include "pdfexport_layout.h"
#include "unitimagecache.h"

namespace {
QString ForTerminal(QString text) {
  return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Images the export would fail on: faces missing or unreadable, backs present but unreadable.
QStringList UnreadableImages(const TDeckProject& p) {
  QStringList bad;
  auto check = [&](const QString& path, bool mustExist) {
    if (!FileExists(path) ? mustExist : GetWorkingBitmap(path).isNull())
      bad << QStringLiteral("Image introuvable ou illisible : %1").arg(path);
  };
  for (const QString& face : p.FrontImages) check(face, true);
  check(p.BackImagePath, false);
  for (const auto& entry : p.BackImagesPerCard.Entries()) check(entry.second, false);
  bad.removeDuplicates();
  return bad;
}
}  // namespace

int RunCheckCommand(const QStringList& args) {
  const TCliArgs parsed = ParseCliArgs(args, {}, {});
  if (parsed.Positional.size() != 1)
    throw TCliUsageError(QStringLiteral("usage : quillory-cli check PROJET.json"));
  const TDeckProject project = LoadProjectForCli(parsed.Positional[0]);

  if (project.FrontImages.isEmpty()) {
    PrintOut(NoFacesMessage() + "\n");
    return EXIT_FAILED;
  }
  int cols = 0, rows = 0, perPage = 0;
  CalcLayout(project, cols, rows, perPage);
  if (perPage == 0) {
    PrintOut(
        QStringLiteral("Les dimensions de carte ou les marges sont trop grandes pour tenir sur "
                       "le format papier choisi.\n"));
    return EXIT_FAILED;
  }
  const QString beyondLimits = ExportLimitProblem(project, TExportKind::Pdf);
  if (!beyondLimits.isEmpty()) {
    PrintOut(beyondLimits + "\n");
    return EXIT_FAILED;
  }

  PrintOut(ForTerminal(PdfExportSummaryText(project, {})) + "\n");
  const QStringList lowRes = GetLowResolutionWarnings(project);
  if (!lowRes.isEmpty()) PrintOut("\n" + ForTerminal(LowResolutionMessage(lowRes)) + "\n");
  const QStringList missing = GetMissingFiles(project);
  if (!missing.isEmpty()) PrintOut("\n" + ForTerminal(MissingFilesMessage(missing)) + "\n");
  const QStringList unreadable = UnreadableImages(project);
  if (!unreadable.isEmpty()) PrintOut("\n" + unreadable.join('\n') + "\n");
  return unreadable.isEmpty() ? 0 : EXIT_FAILED;
}
