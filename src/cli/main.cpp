// quillory-cli: the deck engine without a window, for scripts and batch work.
#include <QGuiApplication>

#include "appinfo.h"
#include "cli_commands.h"
#include "cli_common.h"
#include "cli_signals.h"
#include "cli_usage.h"
#include "quilloryerror.h"
#include "systemmemory.h"

namespace {
// Qt's own notices (fonts, runtime folders) are not for the users of a command-line tool.
void DropQtNotices(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) PrintError(message);
}

int RunCommand(const QString& command, const QStringList& args) {
  if (command == QLatin1String("new")) return RunNewCommand(args);
  if (command == QLatin1String("pdf")) return RunPdfCommand(args);
  if (command == QLatin1String("png")) return RunPngCommand(args);
  if (command == QLatin1String("check")) return RunCheckCommand(args);
  if (command == QLatin1String("cut")) return RunCutCommand(args);
  if (command == QLatin1String("calibrate")) return RunCalibrateCommand(args);
  if (command == QLatin1String("shop")) return RunShopCommand(args);
  if (command == QLatin1String("cut-test")) return RunCutTestCommand(args);
  if (command == QLatin1String("list")) return RunListCommand(args);
  if (command == QLatin1String("extract")) return RunExtractCommand(args);
  if (command.startsWith('-'))
    throw TCliUsageError(
        QStringLiteral("option inconnue : %1 (voir quillory-cli --help)").arg(command));
  throw TCliUsageError(
      QStringLiteral("commande inconnue : %1 (voir quillory-cli --help)").arg(command));
}
}  // namespace

int main(int argc, char** argv) {
  StartSignalWatch();
  KeepFreedImageMemoryForReuse();
  // Cards are drawn off screen: no display is needed, and none is used.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(DropQtNotices);
  QGuiApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  if (args.isEmpty() || args.first() == QLatin1String("--help") ||
      args.first() == QLatin1String("-h") || args.first() == QLatin1String("help")) {
    PrintOut(ProgramHelp());
    return args.isEmpty() ? EXIT_USAGE : 0;
  }
  if (args.first() == QLatin1String("--version")) {
    PrintOut(QStringLiteral("quillory-cli %1\n").arg(QLatin1String(APP_VERSION)));
    return 0;
  }
  const QString command = args.takeFirst();
  int status = EXIT_FAILED;
  try {
    status = RunCommand(command, args);
  } catch (const TCliHelpAsked& help) {
    PrintOut(help.Message());
    status = 0;
  } catch (const TCliUsageError& e) {
    PrintError(e.Message());
    status = EXIT_USAGE;
  } catch (...) {
    // Whatever went wrong, including memory running out, is one line and exit 1.
    PrintError(CurrentErrorMessage());
    status = EXIT_FAILED;
  }
  // A second signal during the clean-up ends the program by that signal once it is done.
  LeaveUnlessEndingBySignal();
  return status;
}
