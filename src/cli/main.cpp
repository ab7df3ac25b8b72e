// quillory-cli: the deck engine without a window, for scripts and batch work.
#include <QCoreApplication>

#include "cli_commands.h"
#include "cli_common.h"
#include "quilloryerror.h"

namespace {
const char* const HELP =
    "Usage : quillory-cli COMMANDE [ARGUMENTS]\n"
    "\n"
    "Commandes :\n"
    "  new PROJET.json FACE... [--back IMAGE] [--force]\n"
    "      Cr\u00e9e un projet dont les cartes sont les images FACE, dans l'ordre donn\u00e9,\n"
    "      avec IMAGE comme dos commun. --force remplace un fichier existant.\n"
    "  --help\n"
    "      Affiche cette aide.\n"
    "\n"
    "Les erreurs s'affichent sur une ligne ; le code de sortie vaut 1 en cas d'\u00e9chec\n"
    "et 2 pour une ligne de commande incorrecte.\n";
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h") ||
      args.first() == QLatin1String("help")) {
    PrintOut(QString::fromUtf8(HELP));
    return args.isEmpty() ? EXIT_USAGE : 0;
  }
  const QString command = args.takeFirst();
  try {
    if (command == QLatin1String("new")) return RunNewCommand(args);
    PrintError(QStringLiteral("commande inconnue : %1 (voir quillory-cli --help)").arg(command));
    return EXIT_USAGE;
  } catch (const TCliUsageError& e) {
    PrintError(e.Message());
    return EXIT_USAGE;
  } catch (const QuilloryError& e) {
    PrintError(e.Message());
    return EXIT_FAILED;
  }
}
