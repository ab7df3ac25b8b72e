// quillory-cli cut run for real: the files it writes, and its errors.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "DeckDataModel.h"
#include "clirun.h"
#include "testfiles.h"

// Seven cards come out as two sheets, six paths in the first SVG and one in the second, so each
// card is drawn as one path and a sheet holds six.
TEST(CliCut, WritesOneSvgPerSheetAndDxfOnRequest) {
  TDeckProject p;
  for (int i = 0; i < 7; ++i)
    p.FrontImages << QString("/cards/%1.png").arg(i);  // images not needed
  p.CardShape = TCardShape::csOctagon;
  p.SaveToFile("deck.json");

  // --dxf asks for a DXF beside each sheet's SVG, so two sheets give four files, listed in name
  // order.
  const CliRun run = RunCli({"cut", "deck.json", "cut/out", "--dxf"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(QDir("cut/out").entryList(QDir::Files),
            (QStringList{"decoupe_1.dxf", "decoupe_1.svg", "decoupe_2.dxf", "decoupe_2.svg"}));
  EXPECT_EQ(ReadBytes("cut/out/decoupe_1.svg").count("<path "), 6);
  EXPECT_EQ(ReadBytes("cut/out/decoupe_2.svg").count("<path "), 1);

  // The same deck without --dxf writes only the two SVGs, into a folder the command makes itself.
  ASSERT_EQ(RunCli({"cut", "deck.json", "svgonly"}).exitCode, 0);
  EXPECT_EQ(QDir("svgonly").entryList(QDir::Files),
            (QStringList{"decoupe_1.svg", "decoupe_2.svg"}));
}

// A second export into the folder replaces the first one's set as a whole: a cutter
// given the folder never finds the older deck's sheets beside the new ones.
TEST(CliCut, ANewSetReplacesTheWholeEarlierSet) {
  // Builds a project holding `cards` fronts and returns its name, so one export can overwrite
  // another deck's set in the same folder.
  const auto deck = [](const QString& name, int cards) {
    return Deck(name, {}, [cards](TDeckProject& p) {
      for (int i = 0; i < cards; ++i) p.FrontImages << QString("/cards/%1.png").arg(i);
    });
  };
  ASSERT_EQ(RunCli({"cut", deck("two.json", 7), "set", "--dxf"}).exitCode, 0);
  // Neither file comes from the export; decoupe_notes.svg shares the sheets' prefix, yet it
  // survives below, so only the earlier set's numbered sheets are removed.
  WriteBytes("set/notes.txt", "mine");
  WriteBytes("set/decoupe_notes.svg", "mine too");

  const CliRun run = RunCli({"cut", deck("one.json", 3), "set"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  // Hidden entries are listed too, so a temporary file left behind by the replacement would fail
  // the test: decoupe_2.svg and both DXF files are gone.
  EXPECT_EQ(QDir("set").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{"decoupe_1.svg", "decoupe_notes.svg", "notes.txt"}));
  // Three cards fit on one sheet, so the new set is a single SVG with three paths.
  EXPECT_EQ(ReadBytes("set/decoupe_1.svg").count("<path "), 3);
  EXPECT_EQ(ReadBytes("set/notes.txt"), "mine");
}

TEST(CliCut, ErrorsAreOneLineAndLeaveNoFile) {
  TDeckProject empty;
  empty.SaveToFile("empty.json");
  struct Case {
    QStringList args;
    int exitCode;
    QString error;
  } cases[] = {
      {{"cut", "empty.json", "out"}, 1, "quillory-cli: Aucune carte (recto) n'a été importée.\n"},
      {{"cut", "missing.json", "out"}, 1, "quillory-cli: Erreur lors du chargement du projet : "},
      {{"cut", "empty.json"},
       2,
       "quillory-cli: usage : quillory-cli cut PROJET.json DOSSIER [--dxf] [--printer NOM] "
       "[--marks 3-marks|4-marks|4-marks-6mm|none] [--sheets 1-3,5]\n"},
      {{"cut", "empty.json", "out", "--svg"}, 2, "quillory-cli: option inconnue : --svg\n"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(RefusedWithOneLine(RunCli(c.args), c.error, c.exitCode))
        << c.args.join(' ').toStdString();
    // No case may leave a file in "out", including the usage and option errors that are refused
    // before the project is read.
    EXPECT_TRUE(QDir("out").entryList(QDir::Files).isEmpty());
  }
}
