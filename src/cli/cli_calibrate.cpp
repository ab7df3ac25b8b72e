// quillory-cli calibrate: the duplex alignment test sheet, for a paper and flip mode.
#include "calibrationsheet.h"
#include "cli_commands.h"
#include "cli_common.h"
#include "cli_usage.h"
#include "outputpaths.h"

namespace {
// "330x480", "330.5x480" or "330,5x480" (millimetres, with the decimal point or the
// French comma): the paper's width and height; false otherwise.
bool ParsePaperSize(QString text, double& width, double& height) {
  const QStringList parts =
      text.replace(QLatin1Char(','), QLatin1Char('.')).split(QLatin1Char('x'));
  if (parts.size() != 2) return false;
  bool okW = false, okH = false;
  width = parts[0].trimmed().toDouble(&okW);
  height = parts[1].trimmed().toDouble(&okH);
  return okW && okH && width > 0 && height > 0;
}
}  // namespace

int RunCalibrateCommand(const QStringList& args) {
  const TCliArgs parsed = ParseCliArgs(QStringLiteral("calibrate"), args,
                                       {QStringLiteral("--paper"), QStringLiteral("--flip")},
                                       {QStringLiteral("--landscape")});
  if (parsed.Positional.size() != 1)
    throw TCliUsageError(CommandUsage(QStringLiteral("calibrate")));

  const QString paper = parsed.HasOption(QStringLiteral("--paper"))
                            ? parsed.Option(QStringLiteral("--paper")).toLower()
                            : QStringLiteral("a4");
  double width = 0, height = 0;
  if (const TPaperFormat* format = PaperFormatNamed(paper)) {
    width = format->WidthMM, height = format->HeightMM;
  } else if (!ParsePaperSize(paper, width, height)) {
    throw TCliUsageError(
        QStringLiteral("format de papier inconnu : %1 (a4, a3, a5, letter, legal ou LxH en mm, "
                       "par exemple 330x480)")
            .arg(paper));
  }
  // Landscape: the longer side across.
  if (parsed.HasOption(QStringLiteral("--landscape")) && width < height) std::swap(width, height);

  const QString flip = parsed.HasOption(QStringLiteral("--flip"))
                           ? parsed.Option(QStringLiteral("--flip")).toLower()
                           : QStringLiteral("long");
  if (flip != QLatin1String("long") && flip != QLatin1String("short"))
    throw TCliUsageError(
        QStringLiteral("mode de retournement inconnu : %1 (long ou short)").arg(flip));

  RefuseOutput(OutputFileProblem(parsed.Positional[0], {}, true));
  WriteCalibrationSheet(parsed.Positional[0], width, height,
                        flip == QLatin1String("short"));
  return 0;
}
