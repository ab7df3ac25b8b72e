// quillory-cli pdf and png: the deck exports, with progress and Ctrl+C to stop.
#include "cli_commands.h"

#include "cli_common.h"
#include "cli_progress.h"
#include "cli_signals.h"
#include "cli_usage.h"
#include "cli_warnings.h"
#include "exportlimits.h"
#include "outputpaths.h"
#include "pdfexport_exports.h"
#include "quilloryerror.h"
#include "unitimagecache.h"

// Reads --jobs into the export options, attaches the cancel flag that Ctrl+C sets, and switches to
// the small image cache, so every command that calls it gets all three. Text that is not a whole
// number ("abc") gets the plain usage line, while "0" or "300" reads but fails the range check and
// gets the out-of-range message.
TExportOptions OptionsFrom(const TCliArgs& args) {
  TExportOptions options;
  if (args.HasOption(QStringLiteral("--jobs"))) {
    bool ok = false;
    const QString text = args.Option(QStringLiteral("--jobs"));
    options.Jobs = text.toInt(&ok);
    if (!ok) throw TCliUsageError(QStringLiteral("--jobs attend un nombre de 1 à 256"));
    if (options.Jobs < 1 || options.Jobs > 256)
      throw OutOfRange(QStringLiteral("--jobs"), text, QStringLiteral("de 1 à 256"));
  }
  options.Cancel = CancelOnSignal();
  UseSmallImageCache();
  return options;
}

int RunPdfCommand(const QStringList& args) {
  // Options are read before the project is loaded, so a bad --jobs fails before any file is
  // opened.
  const TCliArgs parsed = ParseCliArgs(
      QStringLiteral("pdf"), args,
      {QStringLiteral("--jobs"), QStringLiteral("--printer"), QStringLiteral("--marks"),
       QStringLiteral("--fit"), QStringLiteral("--sheets")},
      {});
  if (parsed.Positional.size() != 2) throw TCliUsageError(CommandUsage(QStringLiteral("pdf")));
  TExportOptions options = OptionsFrom(parsed);
  TDeckProject project = LoadProjectForCli(parsed.Positional[0]);
  // Printer, marks and fit change the project before SheetsOption runs, so the sheet numbers are
  // checked against the layout that will be written.
  ApplyPrinterOption(parsed, project);
  ApplyMarksOption(parsed, project);
  ApplyFitOption(parsed, project);
  options.Sheets = SheetsOption(parsed, project);
  RefuseOutput(OutputFileProblem(parsed.Positional[1],
                                 DeckInputFiles(project, parsed.Positional[0]), true));
  // The second argument is true for every print mode except Single.
  CheckDeckBeforeExport(project, project.PrintMode != TPrintMode::Single);
  TCliProgress progress(QStringLiteral("PDF"));
  ExportProjectToPdf(
      project, parsed.Positional[1], [&](int done, int total) { progress.Update(done, total); },
      options);
  return 0;
}

int RunPngCommand(const QStringList& args) {
  const TCliArgs parsed =
      ParseCliArgs(QStringLiteral("png"), args,
                   {QStringLiteral("--jobs"), QStringLiteral("--bleed"), QStringLiteral("--sheets")},
                   {QStringLiteral("--backs")});
  if (parsed.Positional.size() != 2) throw TCliUsageError(CommandUsage(QStringLiteral("png")));
  // Without --bleed the value is -1, which is passed unchanged to the PNG export.
  const double bleed = parsed.HasOption(QStringLiteral("--bleed")) ? BleedOption(parsed) : -1;
  TExportOptions options = OptionsFrom(parsed);
  const TDeckProject project = LoadProjectForCli(parsed.Positional[0]);
  options.Sheets = SheetsOption(parsed, project);
  CheckExportLimits(project, TExportKind::Png);
  const QString folder = parsed.Positional[1];
  RefuseOutput(OutputFolderProblem(folder, DeckInputFiles(project, parsed.Positional[0]),
                                   IsPngExportFileName));
  CheckDeckBeforeExport(project, parsed.HasOption(QStringLiteral("--backs")));
  // The folder is made only after every refusal and check above, and Keep() follows the export, so
  // a refused, failed or cancelled run leaves no folder of its own.
  TOutputFolder output(folder);
  TCliProgress progress(QStringLiteral("PNG"));
  ExportProjectToPngFolder(
      project, folder, parsed.HasOption(QStringLiteral("--backs")),
      [&](int done, int total) { progress.Update(done, total); }, options, bleed);
  output.Keep();
  return 0;
}
