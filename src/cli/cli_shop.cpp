// quillory-cli shop: the print-shop PDF, one page per card side with its bleed.
#include "cli_commands.h"

#include "cli_progress.h"
#include "cli_usage.h"
#include "cli_warnings.h"
#include "outputpaths.h"
#include "printshop.h"

// Reads --bleed in millimetres and accepts a decimal comma, so "2,5" and "2.5" both give 2.5; text
// that is not a number is a usage error.
double BleedOption(const TCliArgs& args) {
  const QString text = args.Option(QStringLiteral("--bleed"));
  bool ok = false;
  const double mm = QString(text).replace(u',', u'.').toDouble(&ok);
  if (!ok) throw TCliUsageError(QStringLiteral("--bleed attend un nombre de millimètres de 0 à 6"));
  // The negated test also rejects NaN, since both comparisons are false for it.
  if (!(mm >= 0 && mm <= PRINT_SHOP_BLEED_MAX_MM))
    throw OutOfRange(QStringLiteral("--bleed"), text, QStringLiteral("de 0 à 6 mm"));
  return mm;
}

// Takes the project and the output paths, in that order. It parses the options, loads the project
// and checks the output and the deck, all before the progress bar first draws.
int RunShopCommand(const QStringList& args) {
  const TCliArgs parsed = ParseCliArgs(
      QStringLiteral("shop"), args,
      {QStringLiteral("--jobs"), QStringLiteral("--bleed"), QStringLiteral("--order")},
      {QStringLiteral("--no-backs")});
  if (parsed.Positional.size() != 2) throw TCliUsageError(CommandUsage(QStringLiteral("shop")));
  TPrintShopOptions shop;
  if (parsed.HasOption(QStringLiteral("--bleed"))) shop.BleedMM = BleedOption(parsed);
  // "alternate" leaves shop.Order as TPrintShopOptions sets it; any other value is a usage error.
  if (parsed.HasOption(QStringLiteral("--order"))) {
    const QString order = parsed.Option(QStringLiteral("--order"));
    if (order == QLatin1String("fronts-then-backs"))
      shop.Order = TPrintShopOrder::FrontsThenBacks;
    else if (order != QLatin1String("alternate"))
      throw TCliUsageError(QStringLiteral("--order attend alternate ou fronts-then-backs"));
  }
  shop.IncludeBacks = !parsed.HasOption(QStringLiteral("--no-backs"));
  const TExportOptions options = OptionsFrom(parsed);
  const TDeckProject project = LoadProjectForCli(parsed.Positional[0]);
  RefuseOutput(
      OutputFileProblem(parsed.Positional[1], DeckInputFiles(project, parsed.Positional[0]), true));
  CheckDeckBeforeExport(project, shop.IncludeBacks);
  // The bar lives until return, so its destructor ends the bar's line after the export.
  TCliProgress progress(QStringLiteral("PDF"));
  ExportProjectForPrintShop(
      project, parsed.Positional[1], shop,
      [&](int done, int total) { progress.Update(done, total); }, options);
  return 0;
}
