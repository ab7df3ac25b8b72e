// quillory-cli new --list and list run for real: a card list becomes a deck, a deck
// becomes a list that gives it back, and backs named after their faces become their backs.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "DeckDataModel.h"
#include "clirun.h"
#include "testfiles.h"

namespace {
QString Abs(const QString& path) {
  return QFileInfo(path).absoluteFilePath();
}

// A tiny picture at `path` (its folders made); returns its absolute path.
QString ImageAt(const QString& path) {
  // Makes the folders, then moves a fresh 4 x 6 picture to `path`, since Image() writes under the
  // name it is given.
  QDir().mkpath(QFileInfo(path).path());
  const QString made = Image(QStringLiteral("made.png"), 4, 6);
  QFile::rename(made, path);
  return Abs(path);
}

// Load errors are ignored; a failed load leaves a default project, which the comparisons then
// catch.
TDeckProject Loaded(const QString& path) {
  TDeckProject p;
  p.LoadFromFile(path);
  return p;
}
}  // namespace

TEST(CliLists, NewFromAListTakesEachNamedImageWithItsCopiesAndPairsBacks) {
  // Dragon_Rouge.png is matched by "dragon rouge" despite case and underscore, and Éclair.jpg in a
  // subfolder by "eclair" without the accent.
  const QString dragon = ImageAt("cartes/Dragon_Rouge.png"),
                eclair = ImageAt(QString::fromUtf8("cartes/sorts/Éclair.jpg")),
                gobelin = ImageAt("cartes/gobelin.png"),
                gobelinBack = ImageAt("cartes/gobelin_dos.png"), back = ImageAt("dos.png");
  // The literal is split after the hex escapes so that the 'a' of "atures" is not read as one more
  // hex digit; the "#" and "//" lines and the "Créatures :" heading add no card and raise no
  // error.
  WriteBytes("cartes/liste.txt",
             "# Mon deck\nCr\xc3\xa9"
             "atures :\n3 dragon rouge\nGobelin x2\n\n"
             "// sorts\neclair;1\ngobelin-dos\n");
  const CliRun run =
      RunCli({"new", "cartes.json", "--list", "cartes/liste.txt", "--back", "dos.png"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, QString::fromUtf8("6 faces, 1 dos associé\n"));
  const TDeckProject deck = Loaded("cartes.json");
  // Copies follow in list order, whether written "3 name", "name x2" or "name;1"; gobelin-dos adds
  // no face.
  EXPECT_EQ(deck.FrontImages, (QStringList{dragon, dragon, dragon, gobelin, gobelin, eclair}));
  // gobelin-dos is taken as gobelin's back, so gobelin is the only card with one.
  EXPECT_EQ(deck.BackImagesPerCard.GetValue(gobelin), gobelinBack);
  EXPECT_EQ(deck.BackImagesPerCard.Count(), 1);
  EXPECT_EQ(deck.BackImagePath, back);

  // --images looks elsewhere than the list's folder.
  WriteBytes("autre.txt", "2 Eclair\n");
  // --images makes the search start from "cartes"; the file is found in its subfolder "sorts".
  ASSERT_EQ(RunCli({"new", "eclairs.json", "--list", "autre.txt", "--images", "cartes"}).exitCode,
            0);
  EXPECT_EQ(Loaded("eclairs.json").FrontImages, (QStringList{eclair, eclair}));
}

TEST(CliLists, EveryLineWithoutItsImageIsToldAndOnlyPartialWritesTheRest) {
  const QString orc = ImageAt("c/orc.png");
  ImageAt("c/a/troll.png");
  ImageAt("c/b/troll.png");
  // Orc has one image, Dragon rouge and Elfe have none, and Troll has two, one in each subfolder.
  WriteBytes("c/liste.txt", "Orc x2\nDragon rouge\n3 Troll\nElfe\n");

  const CliRun refused = RunCli({"new", "partielle.json", "--list", "c/liste.txt"});
  EXPECT_EQ(refused.exitCode, 1);
  // Every failing line is reported with its line number and its candidates, relative to the list's
  // folder, before the summary line.
  EXPECT_EQ(refused.err,
            QString::fromUtf8(
                "quillory-cli: « c/liste.txt », ligne 2 : aucune image pour « Dragon rouge »\n"
                "quillory-cli: « c/liste.txt », ligne 3 : plusieurs images pour « Troll » : "
                "a/troll.png, b/troll.png\n"
                "quillory-cli: « c/liste.txt », ligne 4 : aucune image pour « Elfe »\n"
                "quillory-cli: « c/liste.txt » : 3 lignes sans image ; rien n'est écrit "
                "(--partial pour créer le projet avec les autres cartes)\n"));
  EXPECT_FALSE(QFile::exists("partielle.json"));

  // --partial turns the three errors into warnings and keeps Orc's two copies.
  const CliRun partial = RunCli({"new", "partielle.json", "--list", "c/liste.txt", "--partial"});
  EXPECT_EQ(partial.exitCode, 0);
  EXPECT_EQ(
      partial.err.count(QStringLiteral("quillory-cli: avertissement : « c/liste.txt », ligne ")), 3)
      << partial.err.toStdString();
  EXPECT_EQ(partial.err.count('\n'), 3);
  EXPECT_EQ(Loaded("partielle.json").FrontImages, (QStringList{orc, orc}));
}

// What list prints, kept beside the project and read by new --list, is the same deck.
TEST(CliLists, AListOfADeckMakesTheSameDeckAgain) {
  const QString gobelin = ImageAt("d/gobelin.png"), dragon = ImageAt("d/3 Dragon.png"),
                orcA = ImageAt("d/a/orc.png"), orcB = ImageAt("d/b/orc.png"),
                back = ImageAt("d/gobelin_verso.jpg");
  const QString project =
      Deck("d/deck.json", {gobelin, gobelin, dragon, orcB, orcA, orcA, gobelin},
           [&](TDeckProject& p) { p.BackImagesPerCard.SetValue(gobelin, back); });
  // Consecutive copies become one counted line; the back follows the first run of its face only;
  // orc.png, found in two folders, keeps its folder; "3 Dragon.png" keeps its own leading number
  // after the count.
  const CliRun listed = RunCli({"list", project});
  ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
  EXPECT_EQ(listed.out, QString("2 gobelin.png\n1 gobelin_verso.jpg\n1 3 Dragon.png\n1 b/orc.png\n"
                                "2 a/orc.png\n1 gobelin.png\n"));
  WriteBytes("d/liste.txt", listed.out.toUtf8());

  // Read back, the list gives the same fronts, order and backs.
  ASSERT_EQ(RunCli({"new", "copie.json", "--list", "d/liste.txt"}).exitCode, 0);
  const TDeckProject original = Loaded(project), copy = Loaded("copie.json");
  EXPECT_EQ(copy.FrontImages, original.FrontImages);
  EXPECT_EQ(copy.BackImagesPerCard, original.BackImagesPerCard);
}

TEST(CliLists, NewPairsBacksAmongTheFacesItIsGiven) {
  const QString a = ImageAt("a.png"), aBack = ImageAt("a_back.png"), b = ImageAt("b.png"),
                lone = ImageAt("z_dos.png"), recto = ImageAt("recto/c.png"),
                verso = ImageAt("verso/c.png");
  // a_back.png pairs with a.png and verso/c.png with recto/c.png, given before its face; z_dos.png
  // has no face, so it stays a face: 5 faces, 2 backs.
  const CliRun run = RunCli({"new", "paires.json", "a.png", "z_dos.png", "a_back.png", "b.png",
                             "a.png", "verso/c.png", "recto/c.png"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, QString::fromUtf8("5 faces, 2 dos associés\n1 dos sans sa face, importé comme "
                                       "face : z_dos.png\n"));
  const TDeckProject deck = Loaded("paires.json");
  EXPECT_EQ(deck.FrontImages, (QStringList{a, lone, b, a, recto}));
  EXPECT_EQ(deck.BackImagesPerCard.GetValue(a), aBack);
  EXPECT_EQ(deck.BackImagesPerCard.GetValue(recto), verso);
}

TEST(CliLists, RefusesBadListsWithOneLineAndWritesNothing) {
  ImageAt("dragon.png");
  // A PNG under a .txt name, so the list is refused as not text.
  QFile::copy("dragon.png", "image.txt");
  WriteBytes("zero.txt", "2 Dragon\n0 Dragon\n");
  WriteBytes("mille.txt", "Dragon x1000\n");
  // "1 " plus 1500 characters makes the 1502 reported, over the 1000 limit.
  WriteBytes("longue.txt", "1 " + QByteArray(1500, 'a') + "\n");
  WriteBytes("vide.txt", "# rien\n\n");
  QByteArray many;
  // 100000 lines against a limit of 20000, refused before any image is looked for.
  for (int i = 0; i < 100000; ++i) many += "Dragon\n";
  WriteBytes("enorme.txt", many);
  WriteBytes("ok.txt", "Dragon\n");
  ASSERT_EQ(mkfifo("fifo.txt", 0600), 0);  // a list that is a FIFO never makes it wait
  struct Case {
    QStringList args;
    int exitCode;
    const char* error;
  } cases[] = {
      {{"--list", "image.txt"},
       1,
       "quillory-cli: « image.txt » n'est pas du texte : ce n'est pas une liste de cartes\n"},
      {{"--list", "zero.txt"},
       1,
       "quillory-cli: « zero.txt », ligne 2 : nombre d'exemplaires hors limites : 0 (de 1 à "
       "999)\n"},
      {{"--list", "mille.txt"},
       1,
       "ligne 1 : nombre d'exemplaires hors limites : 1000 (de 1 à 999)"},
      {{"--list", "longue.txt"}, 1, "ligne 1 : ligne trop longue : 1502 caractères (1000 au plus)"},
      {{"--list", "enorme.txt"},
       1,
       "quillory-cli: « enorme.txt » a trop de lignes : 100000 (20000 au plus)\n"},
      {{"--list", "vide.txt"}, 1, "quillory-cli: « vide.txt » : aucune carte à importer\n"},
      {{"--list", "absente.txt"}, 1, "Impossible d'ouvrir « absente.txt »"},
      {{"--list", "fifo.txt"},
       1,
       "Impossible de lire « fifo.txt » : ce n'est pas un fichier ordinaire"},
      {{"--list", "ok.txt", "--images", "nulle-part"},
       1,
       "quillory-cli: Dossier introuvable : nulle-part\n"},
      {{"--list", "ok.txt", "dragon.png"},
       2,
       "quillory-cli: --list remplace les images FACE : l'un ou l'autre\n"},
      {{"dragon.png", "--partial"}, 2, "quillory-cli: --images et --partial vont avec --list\n"},
  };
  for (const Case& c : cases) {
    // Each case runs "new out.json" with its own arguments and must leave no project.
    EXPECT_TRUE(RefusedWithOneLine(RunCli(QStringList{"new", "out.json"} + c.args),
                                   QString::fromUtf8(c.error), c.exitCode))
        << c.args.join(' ').toStdString();
    EXPECT_FALSE(QFile::exists("out.json")) << c.args.join(' ').toStdString();
  }
  EXPECT_TRUE(RefusedWithOneLine(RunCli({"list"}), "quillory-cli: usage : quillory-cli list", 2));
  // A missing project for list fails with a line naming it.
  EXPECT_TRUE(RefusedWithOneLine(RunCli({"list", "absent.json"}), "absent.json"));
}
