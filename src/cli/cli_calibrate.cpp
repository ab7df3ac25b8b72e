// quillory-cli calibrate: the duplex alignment test sheet, for a paper, a flip mode and the
// way it is printed (duplex, or fed back by hand).
#include "calibrationsheet.h"
#include "cli_commands.h"
#include "cli_common.h"
#include "cli_usage.h"
#include "outputpaths.h"

// Takes exactly one positional argument, the sheet's output file; --paper, --flip and --mode take
// values and --landscape is a flag.
int RunCalibrateCommand(const QStringList& args) {
  const TCliArgs parsed = ParseCliArgs(QStringLiteral("calibrate"), args,
                                       {QStringLiteral("--paper"), QStringLiteral("--flip"),
                                        QStringLiteral("--mode")},
                                       {QStringLiteral("--landscape")});
  if (parsed.Positional.size() != 1)
    throw TCliUsageError(CommandUsage(QStringLiteral("calibrate")));

  double width = 0, height = 0;
  // Width and height in millimetres, A4 unless --paper names a format or a size, the longer side
  // across with --landscape.
  PaperOption(parsed, width, height);

  // Values are lowercased before the check, so "SHORT" is accepted; without --flip the long edge
  // is used.
  const QString flip = parsed.HasOption(QStringLiteral("--flip"))
                           ? parsed.Option(QStringLiteral("--flip")).toLower()
                           : QStringLiteral("long");
  if (flip != QLatin1String("long") && flip != QLatin1String("short"))
    throw TCliUsageError(
        QStringLiteral("mode de retournement inconnu : %1 (long ou short)").arg(flip));

  // Without --mode the sheet is for a duplex printer.
  const QString mode = parsed.HasOption(QStringLiteral("--mode"))
                           ? parsed.Option(QStringLiteral("--mode")).toLower()
                           : QStringLiteral("duplex");
  if (mode != QLatin1String("duplex") && mode != QLatin1String("manual"))
    throw TCliUsageError(
        QStringLiteral("mode d'impression inconnu : %1 (duplex ou manual)").arg(mode));

  // The sheet reads no deck, so there are no input files to keep the output from overwriting.
  RefuseOutput(OutputFileProblem(parsed.Positional[0], {}, true));
  // The checks above leave only two values each, so "short" and "manual" alone choose the other
  // case.
  WriteCalibrationSheet(parsed.Positional[0], width, height, flip == QLatin1String("short"),
                        mode == QLatin1String("manual") ? TCalibrationMode::Manual
                                                        : TCalibrationMode::Duplex);
  return 0;
}
