/*
 * Keeps every command's help in one table and builds three texts from it. The whole help sets each
 * synopsis 2 columns in and each description 6 columns in, then adds the general options. A
 * command's own help puts its synopsis on one usage line above its description. A usage error
 * gives that one line alone. Every lookup is a linear search by name, so the table's order only
 * sets the order of the whole help.
 */
#include "cli_usage.h"

#include <QStringList>

namespace {
// One command's help: its name as typed, a synopsis whose wrapped lines carry their own leading
// spaces, and a description whose lines each end in a newline.
struct TCommandHelp {
  const char* Name;
  const char* Synopsis;  // may be wrapped; a usage error joins it on one line
  const char* Text;
};

// A name missing from this table gets an empty CommandHelp, and its bare name as its usage line.
const TCommandHelp COMMANDS[] = {
    {"new",
     "new PROJET.json (FACE... | --list LISTE.txt [--images DOSSIER] [--partial])\n"
     "    [--back IMAGE] [--force]",
     "Crée un projet dont les cartes sont les images FACE, dans l'ordre donné,\n"
     "avec IMAGE comme dos commun. --force remplace un projet existant (jamais\n"
     "un autre fichier). Une image nommée comme une autre suivie de _dos, -dos,\n"
     "_verso, _back… (ou rangée dans verso/ à côté de recto/, back/ à côté de\n"
     "front/) devient le dos de cette carte.\n"
     "--list lit une liste de cartes, une par ligne (« 3 Dragon »,\n"
     "« Dragon x3 », « Dragon;3 », « dragon.png »…), et cherche chaque nom parmi\n"
     "les images du dossier de la liste (ou de --images) et de ses sous-dossiers,\n"
     "sans tenir compte des majuscules, des accents, des espaces, « _ » et « - ».\n"
     "Chaque ligne sans image est signalée ; rien n'est écrit sauf avec\n"
     "--partial.\n"},
    {"pdf",
     "pdf PROJET.json SORTIE.pdf [--jobs N] [--printer NOM]\n"
     "    [--marks 3-marks|4-marks|4-marks-6mm|none] [--fit CxR] [--sheets 1-3,5]",
     "Exporte le deck en PDF recto verso (chaque page de recto suivie de sa page\n"
     "de verso). --jobs fixe le nombre de cœurs utilisés (tous par défaut) ;\n"
     "--printer applique les corrections d'un profil d'imprimante enregistré ;\n"
     "--marks remplace les repères de découpe du projet (none : aucun) ;\n"
     "--fit donne une page ajustée aux cartes : C colonnes et R rangées avec\n"
     "leurs écarts et les marges ; --sheets n'exporte que ces feuilles (rectos\n"
     "et versos), par exemple pour réimprimer une feuille coincée.\n"},
    {"png", "png PROJET.json DOSSIER [--backs] [--bleed MM] [--jobs N] [--sheets 1-3,5]",
     "Exporte chaque carte en PNG à 300 ppp dans DOSSIER (créé si besoin) ;\n"
     "--backs ajoute les dos (dos.png, dos_NOM.png). --bleed (0 à 6 mm) donne\n"
     "pour un imprimeur la carte et son fond perdu, opaque, et le dos de chaque\n"
     "carte à côté d'elle (carte_07.png, carte_07_dos.png). --sheets n'écrit que\n"
     "les cartes de ces feuilles, à côté des fichiers déjà là.\n"},
    {"shop",
     "shop PROJET.json SORTIE.pdf [--bleed MM] [--order alternate|fronts-then-backs]\n"
     "     [--no-backs] [--jobs N]",
     "Exporte le PDF pour imprimeur : une page par face de carte, la carte et son\n"
     "fond perdu (3 mm par défaut, de 0 à 6 mm), à angles droits, le TrimBox sur\n"
     "la coupe ; chaque recto suivi de son verso, ou tous les rectos puis tous les\n"
     "versos ; --no-backs laisse les versos de côté.\n"},
    {"list", "list PROJET.json",
     "Affiche le deck comme une liste de cartes (« 3 gobelin.png »), que\n"
     "new --list relit pour refaire le même deck.\n"},
    {"extract",
     "extract JEU.pdf DOSSIER [--pages 1-8] [--backs none|alternate|after|PAGE]\n"
     "        [--grid CxR] [--card LxH] [--origin X,Y] [--gap GX,GY] [--dpi 300|600]\n"
     "        [--project PROJET.json] [--jobs N]",
     "Sort les cartes d'un PDF à imprimer et jouer dans DOSSIER (créé si besoin) :\n"
     "carte_001.jpg… et dos_001.png…, un fichier par dos différent. Une carte que la\n"
     "page dessine comme une image est prise telle quelle (un JPEG octet pour\n"
     "octet) ; sinon la page est rendue à 300 ppp (--dpi 600) et la grille trouvée\n"
     "par les repères de coupe ou les espaces entre les cartes. --grid, --card,\n"
     "--origin et --gap (en mm) donnent la grille ou ce qu'il en manque. La taille\n"
     "trouvée se cale sur un gabarit à 1 mm près ; un fond perdu dans les images\n"
     "est gardé. --backs : alternate (une page de cartes, puis sa page de dos en\n"
     "miroir), after (toutes les cartes, puis tous les dos), ou le numéro de la page\n"
     "du dos commun. --project écrit aussi un projet qui utilise ces cartes.\n"},
    {"check", "check PROJET.json",
     "Affiche le résumé d'export, les images en résolution insuffisante et les\n"
     "fichiers manquants ; code de sortie 1 si le deck ne peut pas être exporté.\n"},
    {"cut",
     "cut PROJET.json DOSSIER [--dxf] [--printer NOM]\n"
     "    [--marks 3-marks|4-marks|4-marks-6mm|none] [--sheets 1-3,5]",
     "Écrit les lignes de coupe de chaque feuille dans DOSSIER (créé si besoin) :\n"
     "decoupe_1.svg, decoupe_2.svg… pour les machines de découpe ; --dxf ajoute\n"
     "decoupe_1.dxf…. Le nouvel ensemble remplace tout l'ancien. Avec des repères\n"
     "(ceux du projet, ou --marks), chaque fichier les dessine aussi (groupe\n"
     "« reperes » du SVG, calque REPERES du DXF), là où le PDF les imprime.\n"
     "--sheets n'écrit que ces\n"
     "feuilles, à côté des fichiers déjà là.\n"},
    {"cut-test",
     "cut-test SORTIE.pdf [--marks 3-marks|4-marks|4-marks-6mm]\n"
     "         [--paper a4|a3|a5|letter|legal|LxH] [--landscape]",
     "Écrit la page de test de découpe : les repères (3-marks par défaut) et neuf\n"
     "carrés de 10 mm au trait fin, avec son fichier de découpe à côté (même nom,\n"
     ".svg), pour essayer la lecture des repères sans gâcher d'encre ni de carte.\n"},
    {"calibrate",
     "calibrate SORTIE.pdf [--paper a4|a3|a5|letter|legal|LxH] [--landscape]\n"
     "          [--flip long|short] [--mode duplex|manual]",
     "Écrit la page de calibrage recto verso (A4 et bord long par défaut ; LxH en\n"
     "mm, par exemple 330x480 ou 210,5x297 ; --landscape met le grand côté en\n"
     "largeur) : à imprimer en recto verso pour mesurer le décalage et la rotation\n"
     "du verso à saisir dans l'aperçu avant export. --mode manual (sans unité recto\n"
     "verso) : la page 1 s'imprime seule, la feuille est remise dans le bac pour\n"
     "le retournement choisi, puis la page 2 ; la page le dit, avec un schéma.\n"},
};

// An exact, case-sensitive match on the name; null when no entry matches.
const TCommandHelp* Find(const QString& command) {
  for (const TCommandHelp& c : COMMANDS)
    if (command == QLatin1String(c.Name)) return &c;
  return nullptr;
}

// Each line of `text` moved right by `spaces`.
QString Indented(const QString& text, int spaces) {
  QString out;
  // SkipEmptyParts drops the empty piece after each text's final newline, so no blank line is
  // added. A synopsis's own leading spaces add to the indent: new's "    [--back IMAGE]" line ends
  // up 2 + 4 = 6 columns in.
  for (const QString& line : text.split('\n', Qt::SkipEmptyParts))
    out += QString(spaces, ' ') + line + '\n';
  return out;
}
}  // namespace

// Entries follow one another with no blank line between commands; the help, version and argument
// rules use the same 2- and 6-column layout.
QString ProgramHelp() {
  QString help = QStringLiteral("Usage : quillory-cli COMMANDE [ARGUMENTS]\n\nCommandes :\n");
  for (const TCommandHelp& c : COMMANDS)
    help += Indented(QString::fromUtf8(c.Synopsis), 2) + Indented(QString::fromUtf8(c.Text), 6);
  help += QStringLiteral(
      "  COMMANDE --help\n"
      "      Affiche l'aide d'une commande.\n"
      "  --help\n"
      "      Affiche cette aide.\n"
      "  --version\n"
      "      Affiche la version du programme.\n"
      "\n"
      "Un argument qui commence par « - » est une option ; après « -- », les\n"
      "arguments sont des noms de fichiers. --nom=valeur vaut --nom valeur. Les\n"
      "erreurs s'affichent sur une ligne ; le code de sortie vaut 1 en cas\n"
      "d'échec et 2 pour une ligne de commande incorrecte.\n");
  return help;
}

// For a name not in the table the caller gets an empty string to test.
QString CommandHelp(const QString& command) {
  const TCommandHelp* c = Find(command);
  if (!c) return {};
  // simplified() turns the newline and the continuation's spaces into single spaces, so a wrapped
  // synopsis such as new's becomes one line; the description keeps its line breaks.
  return QStringLiteral("Usage : quillory-cli ") + QString::fromUtf8(c->Synopsis).simplified() +
         "\n\n" + QString::fromUtf8(c->Text);
}

// The same one-line synopsis behind a lower-case prefix. An unknown name follows the prefix as it
// stands, giving "usage : quillory-cli foo".
QString CommandUsage(const QString& command) {
  const TCommandHelp* c = Find(command);
  return QStringLiteral("usage : quillory-cli ") +
         (c ? QString::fromUtf8(c->Synopsis).simplified() : command);
}
