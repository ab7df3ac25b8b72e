// Card lists: every way of writing a line, the lists refused whole, matching names to a
// folder's images, the deck written back as a list; and backs paired with their faces.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "backpairing.h"
#include "cardlist.h"
#include "quilloryerror.h"
#include "testfiles.h"

namespace {
// Absolute form of a path, the form in which matching and pairing hand files back.
QString Abs(const QString& path) {
  return QFileInfo(path).absoluteFilePath();
}

// Empty files are enough: matching and pairing go by name, never by content.
void Touch(const QStringList& paths) {
  // Parent folders are made first, so a path may reach into subfolders.
  for (const QString& p : paths) {
    QDir().mkpath(QFileInfo(p).path());
    WriteBytes(p, "");
  }
}

// Runs f and returns the message of the QuilloryError it throws, or "(no error)" when it returns
// normally; any other exception passes through.
QString ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const QuilloryError& e) {
    return e.Message();
  }
  return QStringLiteral("(no error)");
}
}  // namespace

TEST(CardList, ReadsEveryFormOfALine) {
  struct Case {
    const char* line;
    const char* name;
    int count;
  } cases[] = {
      {"3 Dragon", "Dragon", 3},
      {"3x Dragon", "Dragon", 3},
      {"3X Dragon", "Dragon", 3},
      {"3 x Dragon rouge", "Dragon rouge", 3},
      {"  12   Dragon  ", "Dragon", 12},
      {"Dragon x3", "Dragon", 3},
      {"Dragon ×4", "Dragon", 4},
      {"Dragon", "Dragon", 1},
      {"3 dragon.png", "dragon.png", 3},
      {"Dragon;3", "Dragon", 3},
      {"Dragon ; 3", "Dragon", 3},
      {"3,Dragon", "Dragon", 3},
      {"3 ; Dragon", "Dragon", 3},
      {"Dragon\t2", "Dragon", 2},
      {"999 Dragon", "Dragon", 999},
      // A count written first is the count: a name that starts with a number is written
      // after one.
      {"1 3 dragon.png", "3 dragon.png", 1},
      {"1 7 Wonders", "7 Wonders", 1},
      // A name that only looks like a form stays whole.
      {"3 xylophone", "xylophone", 3},
      {"Dragon, le rouge", "Dragon, le rouge", 1},
      {"Boxer", "Boxer", 1},
      {"2001", "2001", 1},
      {"Élan x2", "Élan", 2},
  };
  // Each line must yield an entry; the line text is streamed after a failure so the failing case
  // is named.
  for (const Case& c : cases) {
    const auto entry = ParseCardListLine(QString::fromUtf8(c.line));
    ASSERT_TRUE(entry) << c.line;
    EXPECT_EQ(entry->Name, QString::fromUtf8(c.name)) << c.line;
    EXPECT_EQ(entry->Count, c.count) << c.line;
  }
}

// Blank lines, comment lines (# even after spaces, and //) and lines ending in a colon yield no
// entry rather than an error; "#3 Dragon" is a comment even though it holds a count.
TEST(CardList, SkipsBlankLinesCommentsAndHeadings) {
  for (const char* line :
       {"", "   ", "\t", "# Créatures", "  #3 Dragon", "// note", "Créatures :", "Sorts:"})
    EXPECT_FALSE(ParseCardListLine(QString::fromUtf8(line))) << line;
}

TEST(CardList, RefusesCountsOutOfRangeAndLongLines) {
  struct Case {
    QString line;
    const char* error;
  } cases[] = {
      {"0 Dragon", "nombre d'exemplaires hors limites : 0 (de 1 à 999)"},
      {"Dragon;0", "nombre d'exemplaires hors limites : 0 (de 1 à 999)"},
      {"1000 Dragon", "nombre d'exemplaires hors limites : 1000 (de 1 à 999)"},
      {"Dragon x99999999999999", "nombre d'exemplaires hors limites : 99999999999999 (de 1 à 999)"},
      {QString(1001, 'a'), "ligne trop longue : 1001 caractères (1000 au plus)"},
  };
  // A count of 0 or over 999 is refused with the number as written, even one too large for an int,
  // and a line of 1001 characters is refused.
  for (const Case& c : cases)
    EXPECT_EQ(ErrorOf([&] { ParseCardListLine(c.line); }), QString::fromUtf8(c.error))
        << c.line.left(40).toStdString();
  // Exactly 1000 characters is still accepted: the length limit is inclusive.
  EXPECT_TRUE(ParseCardListLine(QString(1000, 'a')));
}

TEST(CardList, ReadsAWholeListWithItsLineNumbers) {
  const QList<TCardListEntry> entries = ParseCardList(
      "\xef\xbb\xbf# Mon deck\r\nCr\xc3\xa9atures:\r\n3 Dragon\r\n\r\nGobelin x2\r\nOrc");
  const QList<TCardListEntry> expected = {{"Dragon", 3, 3}, {"Gobelin", 2, 5}, {"Orc", 1, 6}};
  EXPECT_EQ(entries, expected);

  // UTF-16 with its mark, and a Windows code page, read as the text they hold.
  QByteArray utf16("\xff\xfe");
  // Builds UTF-16 little-endian by hand after the FF FE mark: the low byte of each code unit, then
  // the high one.
  for (const QChar c : QString::fromUtf8("2 Élan\n"))
    utf16 += char(c.unicode() & 0xff), utf16 += char(c.unicode() >> 8);
  EXPECT_EQ(ParseCardList(utf16), (QList<TCardListEntry>{{QString::fromUtf8("Élan"), 2, 1}}));
  // The lone byte 0xC9 is not valid UTF-8, yet must come out as É.
  EXPECT_EQ(ParseCardList("2 \xc9lan\n"),
            (QList<TCardListEntry>{{QString::fromUtf8("Élan"), 2, 1}}));
}

TEST(CardList, RefusesABadListWholeNamingTheLine) {
  QByteArray tooMany;
  for (int i = 0; i < 100000; ++i) tooMany += "1 Dragon\n";
  QByteArray justEnough;
  for (int i = 0; i < CARD_LIST_MAX_LINES; ++i) justEnough += "1 Dragon\n";
  // CARD_LIST_MAX_LINES lines read in full, so the line limit is inclusive.
  EXPECT_EQ(ParseCardList(justEnough).size(), CARD_LIST_MAX_LINES);

  struct Case {
    QByteArray bytes;
    const char* error;
  } cases[] = {
      {QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
       "La liste n'est pas du texte : ce n'est pas une liste de cartes"},
      {QByteArray("3 Dragon\n\0\0", 11),
       "La liste n'est pas du texte : ce n'est pas une liste de cartes"},
      {"3 Dragon\n# fin\n0 Gobelin\n",
       "Ligne 3 : nombre d'exemplaires hors limites : 0 (de 1 à 999)"},
      {"3 Dragon\n" + QByteArray(2000, 'x') + "\n",
       "Ligne 2 : ligne trop longue : 2000 caractères (1000 au plus)"},
      {tooMany, "La liste a trop de lignes : 100000 (20000 au plus)"},
      {QByteArray("999 Dragon\n").repeated(101),
       "La liste donne trop de cartes : 100899 (100000 au plus)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ErrorOf([&] { ParseCardList(c.bytes); }), QString::fromUtf8(c.error));

  // Read from a file, the same fault carries the file name as given and a lowercase "ligne".
  WriteBytes("liste.txt", "1 Dragon\n1000 Orc\n");
  EXPECT_EQ(ErrorOf([] { ReadCardListFile("liste.txt"); }),
            QString::fromUtf8("« liste.txt », ligne 2 : nombre d'exemplaires hors limites : 1000 "
                              "(de 1 à 999)"));
}

TEST(CardList, NameKeysIgnoreCaseAccentsSeparatorsAndTheImageExtension) {
  const char* same[][2] = {
      {"Dragon rouge", "dragon_rouge.png"},
      {"DRAGON-ROUGE", "dragon  rouge"},
      {"Élan éthéré", "elan_ethere.JPG"},
      {"Cœur de chêne", "coeur-de-chene.tiff"},
      {"  Dragon  ", "dragon"},
      {"dragon__-rouge", "Dragon Rouge.jpeg"},
  };
  // Pairs differing in case, accents, the ligature œ, runs of spaces, underscores or hyphens,
  // surrounding blanks or an image extension must give one key.
  for (const auto& pair : same)
    EXPECT_EQ(CardNameKey(QString::fromUtf8(pair[0])), CardNameKey(QString::fromUtf8(pair[1])))
        << pair[0] << " / " << pair[1];
  // Yet a separator never vanishes entirely, a plural stays distinct, .txt is kept, and one name
  // is no prefix match for another.
  const char* different[][2] = {
      {"Dragon", "Dragons"},
      {"dragon rouge", "dragonrouge"},
      {"dragon.txt", "dragon"},  // only an image extension is taken off
      {"carte 1", "carte 11"},
  };
  for (const auto& pair : different)
    EXPECT_NE(CardNameKey(QString::fromUtf8(pair[0])), CardNameKey(QString::fromUtf8(pair[1])))
        << pair[0] << " / " << pair[1];
}

TEST(CardList, MatchesNamesToTheFolderAndItsSubfolders) {
  // Laid out so each hard case occurs once: one name in two subfolders, one name with two image
  // extensions, a file in a subfolder, and text files beside the images.
  Touch({"cartes/Dragon_Rouge.png", QString::fromUtf8("cartes/sorts/Éclair.jpg"),
         "cartes/gobelin.png", "cartes/a/orc.png", "cartes/b/orc.png", "cartes/troll.png",
         "cartes/troll.jpg", "cartes/notes.txt", "cartes/liste.txt"});
  const QList<TCardListEntry> entries = ParseCardList(
      "3 dragon rouge\n2 eclair\nGobelin\n2 Orc\ntroll.jpg\nNotes\nDragon blanc\nb/orc.png\n");
  // Lines are numbered 1 to 8 in the order of the text above; troll.jpg and b/orc.png pick one
  // file by giving the extension or the subfolder.
  const TCardListMatch match = MatchCardList(entries, "cartes");

  const QString dragon = Abs("cartes/Dragon_Rouge.png"),
                eclair = Abs(QString::fromUtf8("cartes/sorts/Éclair.jpg"));
  // Counts expand into repeated paths in list order: three dragons, two of Éclair found in the
  // sorts subfolder, then one each.
  EXPECT_EQ(match.Faces,
            (QStringList{dragon, dragon, dragon, eclair, eclair, Abs("cartes/gobelin.png"),
                         Abs("cartes/troll.jpg"), Abs("cartes/b/orc.png")}));
  // Five lines matched; Notes and Dragon blanc are unmatched and Orc is ambiguous, so it falls in
  // neither count and adds no face.
  EXPECT_EQ(match.MatchedLines, 5);
  ASSERT_EQ(match.Unmatched.size(), 2);  // a file that is no image is never a card
  EXPECT_EQ(match.Unmatched[0], (TCardListEntry{"Notes", 1, 6}));
  EXPECT_EQ(match.Unmatched[1].Name, "Dragon blanc");
  ASSERT_EQ(match.Ambiguous.size(), 1);
  EXPECT_EQ(match.Ambiguous[0].Entry, (TCardListEntry{"Orc", 2, 4}));
  EXPECT_EQ(match.Ambiguous[0].Files,
            (QStringList{Abs("cartes/a/orc.png"), Abs("cartes/b/orc.png")}));
  EXPECT_FALSE(match.Complete());

  // The summary counts 8 faces rather than 5 lines, and names the ambiguous files relative to the
  // folder.
  EXPECT_EQ(CardListMatchSummary(match, "cartes"),
            QString::fromUtf8("8 cartes trouvées ; 2 lignes sans image : Notes, Dragon blanc ; "
                              "1 nom ambigu : Orc (a/orc.png, b/orc.png)"));
}

// The deck written as a list and matched again is the same deck, names that only a folder
// tells apart included.
TEST(CardList, ADeckWrittenAsAListReadsBackTheSame) {
  Touch({"d/gobelin.png", "d/3 Dragon.png", "d/a/orc.png", "d/b/orc.png", "d/x;2.png",
         "d/gobelin_dos.png", "d/special.png"});
  const QString gobelin = Abs("d/gobelin.png"), dragon = Abs("d/3 Dragon.png"),
                orcA = Abs("d/a/orc.png"), orcB = Abs("d/b/orc.png"), odd = Abs("d/x;2.png");
  const QStringList deck = {gobelin, gobelin, gobelin, dragon, orcA, orcB, orcB, gobelin, odd};
  TBackOverrideDict backs;
  backs.SetValue(gobelin, Abs("d/gobelin_dos.png"));
  backs.SetValue(dragon, Abs("d/special.png"));

  // Only adjacent repeats merge, so the last gobelin is a new line; a back that pairs by name is
  // listed right after its face, one that does not becomes a comment; the count always comes
  // first, which keeps "3 Dragon" and "x;2" whole when read back.
  const QString text = CardListText(deck, Abs("d"), backs);
  EXPECT_EQ(text, QString("3 gobelin.png\n1 gobelin_dos.png\n1 3 Dragon.png\n"
                          "# dos de 3 Dragon.png : special.png\n1 a/orc.png\n2 b/orc.png\n"
                          "1 gobelin.png\n1 x;2.png\n"));
  // The text is parsed and matched against the same folder, the subfolder paths telling the two
  // orc files apart.
  const TCardListMatch match = MatchCardList(ParseCardList(text.toUtf8()), Abs("d"));
  EXPECT_TRUE(match.Complete());
  const TBackPairing pairing = PairBacksByName(match.Faces);
  // Pairing takes gobelin_dos.png back out of the faces, so the deck returns unchanged;
  // special.png travelled only as a comment, so it is not among the backs.
  EXPECT_EQ(pairing.Faces, deck);
  EXPECT_EQ(pairing.Backs, (QList<QPair<QString, QString>>{{gobelin, Abs("d/gobelin_dos.png")}}));
}

TEST(BackPairing, PairsEachBackSuffixWithItsFaceInTheSameFolder) {
  for (const char* suffix :
       {"_dos", "-dos", " dos", "_verso", "_back", "__back", "_DOS", " Verso"}) {
    // Each suffix is tried on a .jpg back for a .png face, so the extension need not match and
    // letter case does not count.
    const QString back = QStringLiteral("c/dragon%1.jpg").arg(QString::fromUtf8(suffix));
    const TBackPairing pairing = PairBacksByName({"c/dragon.png", back, "c/orc.png"});
    EXPECT_EQ(pairing.Faces, (QStringList{"c/dragon.png", "c/orc.png"})) << suffix;
    EXPECT_EQ(pairing.Backs, (QList<QPair<QString, QString>>{{"c/dragon.png", back}})) << suffix;
    // Every back here finds its face, so none is left over.
    EXPECT_TRUE(pairing.UnpairedBacks.isEmpty()) << suffix;
  }
}

TEST(BackPairing, KeepsAsFacesTheBacksWhoseFaceIsNotImported) {
  // Another folder's face, no face at all, a second back for one face, and "dos" alone.
  const TBackPairing pairing =
      PairBacksByName({"a/dragon.png", "b/dragon_dos.png", "a/orc_dos.png", "a/dragon_back.png",
                       "a/dragon_dos.png", "a/dos.png", "a/dragon.png"});
  // Unpaired backs stay in the face list at their places; a/dos.png, with nothing before "dos", is
  // a plain face and is not reported; both copies of a/dragon.png stay.
  EXPECT_EQ(pairing.Faces, (QStringList{"a/dragon.png", "b/dragon_dos.png", "a/orc_dos.png",
                                        "a/dragon_dos.png", "a/dos.png", "a/dragon.png"}));
  // Only a/dragon_back.png pairs; b/dragon_dos.png is in another folder, a/orc_dos.png has no
  // face, and a/dragon_dos.png is a second back for a face that already has one.
  EXPECT_EQ(pairing.Backs, (QList<QPair<QString, QString>>{{"a/dragon.png", "a/dragon_back.png"}}));
  EXPECT_EQ(pairing.UnpairedBacks,
            (QStringList{"b/dragon_dos.png", "a/orc_dos.png", "a/dragon_dos.png"}));
  // Six faces, the three unpaired backs among them; the singular "associé" follows the count of 1.
  EXPECT_EQ(BackPairingSummary(pairing), QString::fromUtf8("6 faces, 1 dos associé"));
  // File names only, without folders, so the two dragon_dos.png entries read alike.
  EXPECT_EQ(UnpairedBacksText(pairing),
            QString::fromUtf8("3 dos sans leur face, importés comme faces : dragon_dos.png, "
                              "orc_dos.png, dragon_dos.png"));
}

TEST(BackPairing, PairsFilesOfTheSameNameInRectoAndVersoFolders) {
  // Both a lowercase verso and a capitalised Verso folder sit beside recto, and k/back holds an
  // elfe_dos.png that the path list leaves out.
  Touch({"j/recto/Dragon.png", "j/Verso/dragon.jpg", "j/recto/orc.png", "j/verso/troll.png",
         "k/front/elfe.png", "k/back/elfe.png", "k/back/elfe_dos.png", "k/front/gnome.png",
         "k/back/gnome_back.png"});
  const QStringList paths = {Abs("j/recto/Dragon.png"), Abs("j/recto/orc.png"),
                             Abs("j/Verso/dragon.jpg"), Abs("j/verso/troll.png"),
                             Abs("k/front/elfe.png"),   Abs("k/back/elfe.png"),
                             Abs("k/front/gnome.png"),  Abs("k/back/gnome_back.png")};
  // A same-named file in the sibling folder pairs whatever its extension or letter case, and in
  // k/back the _back suffix pairs gnome as well.
  const TBackPairing pairing = PairBacksByName(paths);
  EXPECT_EQ(pairing.Faces, (QStringList{Abs("j/recto/Dragon.png"), Abs("j/recto/orc.png"),
                                        Abs("j/verso/troll.png"), Abs("k/front/elfe.png"),
                                        Abs("k/front/gnome.png")}));
  EXPECT_EQ(pairing.Backs, (QList<QPair<QString, QString>>{
                               {Abs("j/recto/Dragon.png"), Abs("j/Verso/dragon.jpg")},
                               {Abs("k/front/elfe.png"), Abs("k/back/elfe.png")},
                               {Abs("k/front/gnome.png"), Abs("k/back/gnome_back.png")}}));
  // troll.png sits in a verso folder with no recto file of that name, so it stays a face and is
  // reported.
  EXPECT_EQ(pairing.UnpairedBacks, QStringList{Abs("j/verso/troll.png")});
  // Plural form, for three backs.
  EXPECT_EQ(BackPairingSummary(pairing), QString::fromUtf8("5 faces, 3 dos associés"));

  // Without a folder of faces beside it, "verso" is only a name: its images are faces.
  Touch({"seul/verso/elfe.png"});
  const TBackPairing alone = PairBacksByName({Abs("seul/verso/elfe.png")});
  EXPECT_EQ(alone.Faces, QStringList{Abs("seul/verso/elfe.png")});
  // Nothing is counted unpaired either: the file is not taken for a back at all.
  EXPECT_TRUE(alone.UnpairedBacks.isEmpty());
}

// The faces of a list take their backs from the rest of its folder; the folder's other
// images never join the deck, and a back the list names itself goes behind its face.
TEST(BackPairing, FacesFindTheirBacksAmongImagesNotImported) {
  const QStringList others = {"c/gobelin.png", "c/gobelin_dos.png", "c/or.png",
                              "c/elfe.png",    "c/elfe_dos.png",    "c/troll.png",
                              "c/dragon_back.png", "c/orc_verso.png"};
  const struct {
    QStringList paths;
    QStringList faces;
    QList<QPair<QString, QString>> backs;
    QStringList unpaired;
  } cases[] = {
      {{"c/gobelin.png", "c/gobelin.png", "c/or.png"},
       {"c/gobelin.png", "c/gobelin.png", "c/or.png"},
       {{"c/gobelin.png", "c/gobelin_dos.png"}},
       {}},
      // Named in the list, the back is paired as without the folder.
      {{"c/orc.png", "c/orc_verso.png", "c/dragon.png"},
       {"c/orc.png", "c/dragon.png"},
       {{"c/orc.png", "c/orc_verso.png"}, {"c/dragon.png", "c/dragon_back.png"}},
       {}},
      // A listed back whose face is only in the folder stays a face: it is not taken away.
      {{"c/elfe_dos.png", "c/troll.png"}, {"c/elfe_dos.png", "c/troll.png"}, {}, {"c/elfe_dos.png"}},
      {{"c/or.png"}, {"c/or.png"}, {}, {}},
  };
  for (const auto& c : cases) {
    // The second argument holds images that may serve as backs but never add faces; a face listed
    // twice still gets one pair.
    const TBackPairing pairing = PairBacksByName(c.paths, others);
    EXPECT_EQ(pairing.Faces, c.faces) << c.paths.join(' ').toStdString();
    EXPECT_EQ(pairing.Backs, c.backs) << c.paths.join(' ').toStdString();
    EXPECT_EQ(pairing.UnpairedBacks, c.unpaired) << c.paths.join(' ').toStdString();
  }
}

TEST(CardList, AListImportMatchesItsFolderAndPairsTheBacksBesideItsFaces) {
  Touch({"jeu/gobelin.png", "jeu/gobelin_dos.png", "jeu/or.png", "jeu/autre.png"});
  WriteBytes("jeu/liste.txt", "4 gobelin\n12 or\n");
  // The import reads the list, matches it in the list's own folder and pairs backs from that
  // folder's other images; autre.png and liste.txt add nothing.
  const TCardListImport list = ReadCardListImport("jeu/liste.txt");
  EXPECT_EQ(list.Folder, Abs("jeu"));
  EXPECT_EQ(list.Entries.size(), 2);
  EXPECT_TRUE(list.Match.Complete());
  const QString gobelin = Abs("jeu/gobelin.png"), gold = Abs("jeu/or.png");
  QStringList faces;
  for (int i = 0; i < 4; ++i) faces << gobelin;
  for (int i = 0; i < 12; ++i) faces << gold;
  // Counts 4 and 12 expand in list order, 16 faces in all, as the summary below says.
  EXPECT_EQ(list.Pairing.Faces, faces);
  EXPECT_EQ(list.Pairing.Backs,
            (QList<QPair<QString, QString>>{{gobelin, Abs("jeu/gobelin_dos.png")}}));
  EXPECT_EQ(BackPairingSummary(list.Pairing), QString::fromUtf8("16 faces, 1 dos associé"));

  WriteBytes("jeu/mauvaise.txt", "4 gobelin\n0 or\n");
  // A bad count fails the whole import, naming the path as passed rather than made absolute.
  EXPECT_EQ(ErrorOf([] { ReadCardListImport("jeu/mauvaise.txt"); }),
            QString::fromUtf8("« jeu/mauvaise.txt », ligne 2 : nombre d'exemplaires hors limites : "
                              "0 (de 1 à 999)"));
}
