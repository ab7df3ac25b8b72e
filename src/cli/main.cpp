// quillory-cli: the deck engine without a window, for scripts and batch work.
#include <QGuiApplication>

#include "cli_commands.h"
#include "cli_common.h"
#include "quilloryerror.h"
#include "systemmemory.h"

namespace {
const char* const HELP =
    "Usage : quillory-cli COMMANDE [ARGUMENTS]\n"
    "\n"
    "Commandes :\n"
    "  new PROJET.json FACE... [--back IMAGE] [--force]\n"
    "      Crée un projet dont les cartes sont les images FACE, dans l'ordre donné,\n"
    "      avec IMAGE comme dos commun. --force remplace un fichier existant.\n"
    "  pdf PROJET.json SORTIE.pdf [--jobs N] [--printer NOM]\n"
    "      Exporte le deck en PDF recto verso (chaque page de recto suivie de sa page\n"
    "      de verso). --jobs fixe le nombre de cœurs utilisés (tous par défaut) ;\n"
    "      --printer applique les corrections d'un profil d'imprimante enregistré.\n"
    "  png PROJET.json DOSSIER [--backs] [--bleed MM] [--jobs N]\n"
    "      Exporte chaque carte en PNG à 300 ppp dans DOSSIER (créé si besoin) ;\n"
    "      --backs ajoute les dos (dos.png, dos_NOM.png). --bleed (0 à 6 mm) donne\n"
    "      pour un imprimeur la carte et son fond perdu, opaque, et le dos de chaque\n"
    "      carte à côté d'elle (carte_07.png, carte_07_dos.png).\n"
    "  shop PROJET.json SORTIE.pdf [--bleed MM] [--order alternate|fronts-then-backs]\n"
    "       [--no-backs] [--jobs N]\n"
    "      Exporte le PDF pour imprimeur : une page par face de carte, la carte et son\n"
    "      fond perdu (3 mm par défaut, de 0 à 6 mm), à angles droits, le TrimBox sur\n"
    "      la coupe ; chaque recto suivi de son verso, ou tous les rectos puis tous les\n"
    "      versos ; --no-backs laisse les versos de côté.\n"
    "  check PROJET.json\n"
    "      Affiche le résumé d'export, les images en résolution insuffisante et "
    "les\n"
    "      fichiers manquants ; code de sortie 1 si le deck ne peut pas être exporté.\n"
    "  cut PROJET.json DOSSIER [--dxf] [--printer NOM]\n"
    "      Écrit les lignes de coupe de chaque feuille dans DOSSIER (créé si besoin) :\n"
    "      decoupe_1.svg, decoupe_2.svg… pour les machines de découpe ; --dxf ajoute\n"
    "      decoupe_1.dxf….\n"
    "  calibrate SORTIE.pdf [--paper a4|a3|letter|legal|LxH] [--landscape]\n"
    "            [--flip long|short]\n"
    "      Écrit la page de calibrage recto verso (A4 et bord long par défaut ; LxH en\n"
    "      mm, par exemple 330x480 ; --landscape met le grand côté en largeur) : à\n"
    "      imprimer en recto verso pour mesurer le décalage du verso à saisir dans\n"
    "      l'aperçu avant export.\n"
    "  --help\n"
    "      Affiche cette aide.\n"
    "\n"
    "Les erreurs s'affichent sur une ligne ; le code de sortie vaut 1 en cas d'échec\n"
    "et 2 pour une ligne de commande incorrecte.\n";
// Qt's own notices (fonts, runtime folders) are not for the users of a command-line tool.
void DropQtNotices(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) PrintError(message);
}
}  // namespace

int main(int argc, char** argv) {
  KeepFreedImageMemoryForReuse();
  // Cards are drawn off screen: no display is needed, and none is used.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(DropQtNotices);
  QGuiApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  if (args.isEmpty() || args.first() == QLatin1String("--help") ||
      args.first() == QLatin1String("-h") || args.first() == QLatin1String("help")) {
    PrintOut(QString::fromUtf8(HELP));
    return args.isEmpty() ? EXIT_USAGE : 0;
  }
  const QString command = args.takeFirst();
  try {
    if (command == QLatin1String("new")) return RunNewCommand(args);
    if (command == QLatin1String("pdf")) return RunPdfCommand(args);
    if (command == QLatin1String("png")) return RunPngCommand(args);
    if (command == QLatin1String("check")) return RunCheckCommand(args);
    if (command == QLatin1String("cut")) return RunCutCommand(args);
    if (command == QLatin1String("calibrate")) return RunCalibrateCommand(args);
    if (command == QLatin1String("shop")) return RunShopCommand(args);
    PrintError(QStringLiteral("commande inconnue : %1 (voir quillory-cli --help)").arg(command));
    return EXIT_USAGE;
  } catch (const TCliUsageError& e) {
    PrintError(e.Message());
    return EXIT_USAGE;
  } catch (...) {
    // Whatever went wrong, including memory running out, is one line and exit 1.
    PrintError(CurrentErrorMessage());
    return EXIT_FAILED;
  }
}
