// quillory-cli calibrate: the duplex alignment test sheet, for a paper and flip mode.
#include "calibrationsheet.h"
#include "cli_commands.h"
#include "cli_common.h"
#include "outputpaths.h"

namespace {
const QString USAGE = QStringLiteral(
    "usage : quillory-cli calibrate SORTIE.pdf [--paper a4|a3|letter|legal] [--flip long|short]");
}  // namespace

int RunCalibrateCommand(const QStringList& args) {
  const TCliArgs parsed =
      ParseCliArgs(args, {QStringLiteral("--paper"), QStringLiteral("--flip")}, {});
  if (parsed.Positional.size() != 1) throw TCliUsageError(USAGE);

  const QString paper = parsed.HasOption(QStringLiteral("--paper"))
                            ? parsed.Option(QStringLiteral("--paper")).toLower()
                            : QStringLiteral("a4");
  const TPaperFormat* format = nullptr;
  for (const TPaperFormat& f : PAPER_FORMATS)
    if (paper == QLatin1String(f.Key)) format = &f;
  if (!format)
    throw TCliUsageError(
        QStringLiteral("format de papier inconnu : %1 (a4, a3, letter ou legal)").arg(paper));

  const QString flip = parsed.HasOption(QStringLiteral("--flip"))
                           ? parsed.Option(QStringLiteral("--flip")).toLower()
                           : QStringLiteral("long");
  if (flip != QLatin1String("long") && flip != QLatin1String("short"))
    throw TCliUsageError(
        QStringLiteral("mode de retournement inconnu : %1 (long ou short)").arg(flip));

  RefuseOutput(OutputFileProblem(parsed.Positional[0], {}, true));
  WriteCalibrationSheet(parsed.Positional[0], format->WidthMM, format->HeightMM,
                        flip == QLatin1String("short"));
  return 0;
}
