// quillory-cli run for real: "new" builds a project file the program reads back
// unchanged, and refuses bad input without writing anything.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "DeckDataModel.h"
#include "clirun.h"
#include "testfiles.h"

namespace {
// Resolves a relative path against the current directory, the same way the expected faces and back
// are built for comparison with what the program stored.
QString Abs(const QString& path) {
  return QFileInfo(path).absoluteFilePath();
}
}  // namespace

TEST(CliNew, WritesTheDefaultProjectWithAbsoluteFacesAndTheBack) {
  // A folder with an accented name and a face whose name holds a literal backslash, so the stored
  // paths must survive UTF-8 and JSON escaping.
  QDir().mkpath(QString::fromUtf8("imgs/été"));
  for (const char* f : {"imgs/b.png", "imgs/a.png", "imgs/été/c\\d.png", "back.jpg"})
    WriteBytes(QString::fromUtf8(f), "x");

  // b.png is given twice and before a.png; the expected list keeps both copies in the given order,
  // so "new" neither sorts nor removes duplicates.
  const CliRun run =
      RunCli({"new", "deck.json", "imgs/b.png", QString::fromUtf8("imgs/été/c\\d.png"),
              "imgs/a.png", "imgs/b.png", "--back", "back.jpg"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.err.isEmpty());

  TDeckProject loaded;
  loaded.LoadFromFile("deck.json");
  TDeckProject expected;
  expected.FrontImages = {Abs("imgs/b.png"), Abs(QString::fromUtf8("imgs/été/c\\d.png")),
                          Abs("imgs/a.png"), Abs("imgs/b.png")};
  expected.BackImagePath = Abs("back.jpg");
  // The comparison expects ProjectPath to be the path handed to LoadFromFile, not an absolute one.
  expected.ProjectPath = "deck.json";
  EXPECT_EQ(loaded, expected);
  // What the program writes for the loaded project is exactly the file.
  EXPECT_EQ(loaded.ToJSONString().toUtf8(), ReadBytes("deck.json"));
}

TEST(CliNew, RefusesBadInputWithOneLineAndWritesNothing) {
  WriteBytes("face.png", "x");
  WriteBytes("kept.json", "precious");
  QDir().mkdir("folder.png");
  // Exit code 1 marks a missing file or an existing output; exit code 2 marks a usage error such
  // as a missing value or an unknown option.
  struct Case {
    QStringList args;
    int exitCode;
    const char* error;
  } cases[] = {
      {{"new", "out.json", "face.png", "missing.png"},
       1,
       "quillory-cli: Fichier introuvable : missing.png\n"},
      {{"new", "out.json", "face.png", "--back", "nope.png"},
       1,
       "quillory-cli: Fichier introuvable : nope.png\n"},
      {{"new", "out.json", "folder.png"}, 1, "quillory-cli: Fichier introuvable : folder.png\n"},
      {{"new", "kept.json", "face.png"}, 1, "quillory-cli: kept.json existe déjà"},
      {{"new", "out.json"}, 2, "quillory-cli: usage : quillory-cli new"},
      {{"new", "out.json", "face.png", "--back"},
       2,
       "quillory-cli: l'option --back attend une valeur\n"},
      {{"new", "out.json", "face.png", "--bogus"}, 2, "quillory-cli: option inconnue : --bogus\n"},
      {{"frobnicate"}, 2, "quillory-cli: commande inconnue : frobnicate"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(RefusedWithOneLine(RunCli(c.args), QString::fromUtf8(c.error), c.exitCode))
        << c.args.join(' ').toStdString();
    // Checked after every case, so a failure points at the first case that wrote the output.
    EXPECT_FALSE(QFile::exists("out.json"));
  }
  // The existing file without --force must keep its bytes, not just still exist.
  EXPECT_EQ(ReadBytes("kept.json"), "precious");
}

// --force replaces a project and nothing else: an image named first by mistake (the
// shell's carte_*.png) stays an image.
TEST(CliNew, ForceReplacesOnlyAProject) {
  const QString a = Image("carte_a.png", 40, 56), b = Image("carte_b.png", 40, 56);
  WriteBytes("notes.json", "{\"title\": \"mes notes\"}");
  WriteBytes("list.json", "[\"front_images\"]");
  // None of the three is a project: an image, a JSON object without front_images, and an array
  // that only holds the text "front_images". Finding the key as text is therefore not enough to
  // pass as a project.
  for (const QString& other : {a, QStringLiteral("notes.json"), QStringLiteral("list.json")}) {
    const QByteArray before = ReadBytes(other);
    EXPECT_TRUE(RefusedWithOneLine(RunCli({"new", other, b, "--force"}),
                                   QString::fromUtf8("n'est pas un projet Quillory")))
        << other.toStdString();
    EXPECT_EQ(ReadBytes(other), before) << other.toStdString();
  }

  // A project, written with a byte-order mark by another program, is replaced.
  WriteBytes("deck.json", "\xEF\xBB\xBF{\"front_images\": [\"old.png\"]}");
  ASSERT_EQ(RunCli({"new", "deck.json", b, "--force"}).exitCode, 0);
  TDeckProject loaded;
  loaded.LoadFromFile("deck.json");
  // The old face is gone: the project is rewritten, not merged.
  EXPECT_EQ(loaded.FrontImages, QStringList{b});
}

TEST(CliNew, HelpListsTheCommands) {
  const CliRun run = RunCli({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  // The help text is in French; the second check also pins the two-space indent of each command
  // line.
  EXPECT_TRUE(run.out.contains("new PROJET.json (FACE... | --list LISTE.txt"));
  EXPECT_TRUE(run.out.contains("\n  list PROJET.json\n"));
}
