// quillory-cli with registration marks: --marks on pdf and cut, and the cut test sheet.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "clirun.h"
#include "pdftools.h"
#include "testfiles.h"

TEST(CliMarks, MarksOptionOverridesTheProjects) {
  const QString face = Image("face.png", 100, 140);
  // Margins of 5 mm: 9 places, of which the 3-point marks take 3 on an A4 sheet.
  Deck("marked.json", {face, face, face, face, face, face, face}, [](TDeckProject& p) {
    p.MarginX = p.MarginY = 5;
    p.RegistrationMarks = TMarkSet::FourCorner;
  });
  struct Case {
    QStringList marks;
    int fills;  // filled marks on page 1
    int pages;
    int svgPaths;
  } cases[] = {
      {{}, 4, 4, 5 + 4},  // the project's 4 corner marks take 4 places: 5 a sheet
      {{"--marks", "3-marks"}, 3, 4, 6 + 3},
      {{"--marks", "4-marks-6mm"}, 4, 4, 5 + 4},
      {{"--marks", "none"}, 0, 2, 7},
  };
  for (const Case& c : cases) {
    const std::string what = c.marks.join(' ').toStdString();
    QFile::remove("marked.pdf");
    const CliRun pdf = RunCli(QStringList{"pdf", "marked.json", "marked.pdf"} + c.marks);
    ASSERT_EQ(pdf.exitCode, 0) << what << pdf.err.toStdString();
    ASSERT_TRUE(QpdfAccepts("marked.pdf")) << what;
    const QByteArray bytes = ReadBytes("marked.pdf");
    EXPECT_EQ(bytes.count("/Type /Page "), c.pages) << what;
    EXPECT_EQ(bytes.count(" h f Q"), c.fills * c.pages / 2) << what;  // fronts pages only

    QDir("cut").removeRecursively();
    const CliRun cut = RunCli(QStringList{"cut", "marked.json", "cut"} + c.marks);
    ASSERT_EQ(cut.exitCode, 0) << what << cut.err.toStdString();
    const QByteArray svg = ReadBytes("cut/decoupe_1.svg");
    EXPECT_EQ(svg.count("<path "), c.svgPaths) << what;
    EXPECT_EQ(svg.contains("<g id=\"reperes\""), c.fills > 0) << what;
  }
  EXPECT_TRUE(RefusedWithOneLine(RunCli({"pdf", "marked.json", "x.pdf", "--marks", "5-marks"}),
                                 "quillory-cli: repères inconnus : 5-marks", 2));
  EXPECT_TRUE(RefusedWithOneLine(RunCli({"cut", "marked.json", "x", "--marks"}), "--marks", 2));
  EXPECT_FALSE(QFile::exists("x.pdf"));
  EXPECT_FALSE(QFile::exists("x"));
}

// A sheet whose marks take every place says so in pdf, cut and check; without the marks
// the card prints, and a card too large for the paper anyway keeps the size's message.
TEST(CliMarks, MarksThatLeaveNoPlaceSaySo) {
  const QString face = Image("face.png", 100, 140);
  // 100 x 130 mm with margins of 5 mm: one place, which the marks of every set reach.
  const auto smallPaper = [](TDeckProject& p) {
    p.PaperWidthMM = 100, p.PaperHeightMM = 130;
    p.MarginX = p.MarginY = 5;
    p.RegistrationMarks = TMarkSet::FourCorner;
  };
  Deck("marked.json", {face}, smallPaper);
  Deck("wide.json", {face}, [&](TDeckProject& p) {
    smallPaper(p);
    p.CardWidth = 120;
  });
  const QString noPlace = QString::fromUtf8(
      "Les repères de découpe ne laissent de place pour aucune carte sur le format papier "
      "choisi.\n");
  for (const QStringList& args : {QStringList{"pdf", "marked.json", "x.pdf"},
                                  QStringList{"pdf", "marked.json", "x.pdf", "--marks", "3-marks"},
                                  QStringList{"cut", "marked.json", "x"}})
    EXPECT_TRUE(RefusedWithOneLine(RunCli(args), "quillory-cli: " + noPlace))
        << args.join(' ').toStdString();
  const CliRun check = RunCli({"check", "marked.json"});
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_EQ(check.out, noPlace);
  EXPECT_FALSE(QFile::exists("x.pdf") || QFile::exists("x"));
  EXPECT_EQ(RunCli({"pdf", "marked.json", "plain.pdf", "--marks", "none"}).exitCode, 0);
  const CliRun wide = RunCli({"pdf", "wide.json", "x.pdf"});
  EXPECT_TRUE(RefusedWithOneLine(wide, "trop grandes pour tenir")) << wide.err.toStdString();
}

TEST(CliMarks, CutTestWritesThePageAndItsCutFile) {
  struct Case {
    QStringList args;
    const char* mediaBox;
    int fills;
  } cases[] = {
      {{"cut-test", "a4.pdf"}, "[0 0 595.276 841.89]", 3},
      {{"cut-test", "letter.pdf", "--paper", "letter", "--landscape", "--marks", "4-marks"},
       "[0 0 792 612]",
       4},
      {{"cut-test", "--marks", "4-marks-6mm", "--", "-fixed.pdf"}, "[0 0 595.276 841.89]", 4},
  };
  for (const Case& c : cases) {
    const std::string what = c.args.join(' ').toStdString();
    const CliRun run = RunCli(c.args);
    ASSERT_EQ(run.exitCode, 0) << what << run.err.toStdString();
    EXPECT_EQ(run.err, "") << what;
    const QString pdf = c.args.filter(".pdf").first();
    ASSERT_TRUE(QpdfAccepts(QDir::current().absoluteFilePath(pdf))) << what;
    const QByteArray bytes = ReadBytes(pdf);
    EXPECT_EQ(bytes.count("/Type /Page "), 1) << what;
    EXPECT_TRUE(bytes.contains(QByteArray("/MediaBox ") + c.mediaBox)) << what;
    EXPECT_EQ(bytes.count(" h f Q"), c.fills) << what;
    const QByteArray svg = ReadBytes(QString(pdf).replace(".pdf", ".svg"));
    EXPECT_EQ(svg.count("id=\"carte_"), 9) << what;
    EXPECT_EQ(svg.count("<path "), 9 + c.fills) << what;
  }
  EXPECT_TRUE(RefusedWithOneLine(RunCli({"cut-test", "none.pdf", "--marks", "none"}),
                                 "quillory-cli: la page de test de découpe a besoin de repères",
                                 2));
  EXPECT_TRUE(
      RefusedWithOneLine(RunCli({"cut-test", "small.pdf", "--paper", "60x80"}), "trop petit", 1));
  // A folder where the cut file would go: refused before anything is written.
  ASSERT_TRUE(QDir().mkpath("taken.svg"));
  EXPECT_TRUE(RefusedWithOneLine(RunCli({"cut-test", "taken.pdf"}), "taken.svg"));
  for (const char* name : {"none.pdf", "none.svg", "small.pdf", "small.svg", "taken.pdf"})
    EXPECT_FALSE(QFile::exists(name)) << name;
  EXPECT_TRUE(
      RunCli({"cut-test", "--help"}).out.startsWith("Usage : quillory-cli cut-test SORTIE.pdf"));
}

// The crop marks' style: `check` names it on the marks' line, and what the file held out
// of range or of the wrong kind is clamped or named, as `pdf` prints it.
TEST(CliMarks, CheckNamesTheCropMarksStyle) {
  const QString face = Image("face.png", 100, 140);
  Deck("styled.json", {face}, [](TDeckProject& p) {
    p.CropMarksLengthMM = 6;
    p.CropMarksWidthPt = 0.5;
    p.CropMarksColor = "#ff0000";
    p.CropMarksToEdge = p.CropMarksOnBacks = true;
  });
  const CliRun styled = RunCli({"check", "styled.json"});
  EXPECT_EQ(styled.exitCode, 0);
  EXPECT_TRUE(styled.out.contains(
      "Repères de coupe : activés, 6 mm, 0,5 pt, #FF0000, jusqu'au bord, au verso aussi\n"))
      << styled.out.toStdString();

  QByteArray odd = ReadBytes("styled.json");
  odd.replace("6.0000000000000000E+000", "40").replace("5.0000000000000000E-001", "0.05");
  odd.replace("\"#ff0000\"", "\"rouge\"")
      .replace("\"crop_marks_on_backs\" : true", "\"crop_marks_on_backs\" : \"oui\"");
  WriteBytes("odd.json", odd);
  const CliRun check = RunCli({"check", "odd.json"});
  EXPECT_EQ(check.exitCode, 0);
  EXPECT_TRUE(
      check.out.contains("Repères de coupe : activés, 20 mm, 0,1 pt, gris, jusqu'au bord\n"))
      << check.out.toStdString();
  for (const char* line :
       {"Valeur ignorée pour « crop_marks_color » : \"rouge\" (attendu : une couleur "
        "\"#RRGGBB\") ; valeur par défaut utilisée.\n",
        "Valeur ignorée pour « crop_marks_on_backs » : \"oui\" (attendu : true ou false) ; "
        "valeur par défaut utilisée.\n"})
    EXPECT_TRUE(check.out.contains(QString::fromUtf8(line))) << check.out.toStdString();
  const CliRun pdf = RunCli({"pdf", "odd.json", "odd.pdf"});
  ASSERT_EQ(pdf.exitCode, 0) << pdf.err.toStdString();
  EXPECT_TRUE(pdf.err.contains("crop_marks_color")) << pdf.err.toStdString();
  const QByteArray bytes = ReadBytes("odd.pdf");
  // Grey strokes 0.1 point wide: eight around the card on each page, and the guides of
  // its four cut lines, two each, on the fronts page only (the backs' key was ignored).
  EXPECT_EQ(bytes.count("0.4 G 0.1 w "), 8 + 8 + 8);
  EXPECT_EQ(bytes.count(" w "), 8 + 8 + 8);
}
