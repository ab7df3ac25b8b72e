// quillory-cli pdf and png: the deck exports, with progress and Ctrl+C to stop.
#include "cli_commands.h"

#include <QDir>

#include "cli_common.h"
#include "cli_progress.h"
#include "exportlimits.h"
#include "pdfexport_exports.h"
#include "quilloryerror.h"
#include "unitimagecache.h"

namespace {
constexpr std::int64_t CLI_CACHE_BUDGET = std::int64_t(128) << 20;

TExportOptions OptionsFrom(const TCliArgs& args) {
  TExportOptions options;
  if (args.HasOption(QStringLiteral("--jobs"))) {
    bool ok = false;
    options.Jobs = args.Option(QStringLiteral("--jobs")).toInt(&ok);
    if (!ok || options.Jobs < 1 || options.Jobs > 256)
      throw TCliUsageError(QStringLiteral("--jobs attend un nombre de 1 à 256"));
  }
  options.Cancel = InstallCancelHandler();
  // A one-shot export reads each image file in deck order, so a large cache would only
  // hold bitmaps that are never asked for again and make memory grow with the deck.
  SetImageCacheBudget(std::min<std::int64_t>(ImageCacheBudget(), CLI_CACHE_BUDGET));
  return options;
}
}  // namespace

int RunPdfCommand(const QStringList& args) {
  const TCliArgs parsed = ParseCliArgs(args, {QStringLiteral("--jobs")}, {});
  if (parsed.Positional.size() != 2)
    throw TCliUsageError(
        QStringLiteral("usage : quillory-cli pdf PROJET.json SORTIE.pdf [--jobs N]"));
  const TExportOptions options = OptionsFrom(parsed);
  const TDeckProject project = LoadProjectForCli(parsed.Positional[0]);
  TCliProgress progress(QStringLiteral("PDF"));
  ExportProjectToPdf(
      project, parsed.Positional[1], [&](int done, int total) { progress.Update(done, total); },
      options);
  return 0;
}

int RunPngCommand(const QStringList& args) {
  const TCliArgs parsed =
      ParseCliArgs(args, {QStringLiteral("--jobs")}, {QStringLiteral("--backs")});
  if (parsed.Positional.size() != 2)
    throw TCliUsageError(
        QStringLiteral("usage : quillory-cli png PROJET.json DOSSIER [--backs] [--jobs N]"));
  const TExportOptions options = OptionsFrom(parsed);
  const TDeckProject project = LoadProjectForCli(parsed.Positional[0]);
  CheckExportLimits(project, TExportKind::Png);
  const QString folder = parsed.Positional[1];
  if (!QDir(folder).exists() && !QDir().mkpath(folder))
    throw QuilloryError(QStringLiteral("Impossible de créer le dossier %1").arg(folder));
  TCliProgress progress(QStringLiteral("PNG"));
  ExportProjectToPngFolder(
      project, folder, parsed.HasOption(QStringLiteral("--backs")),
      [&](int done, int total) { progress.Update(done, total); }, options);
  return 0;
}
