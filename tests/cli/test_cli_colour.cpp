// Colour on the command line: `check` and the exports say what is applied and name a
// table that is gone; color-test writes its sheet, with a printer profile's colour too.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "clirun.h"
#include "pdftools.h"
#include "printerprofiles.h"
#include "testfiles.h"

namespace {
// The program names tables and images by their absolute paths, so the expected messages are built
// the same way.
QString Here(const QString& name) {
  return QDir::current().absoluteFilePath(name);
}
}  // namespace

TEST(CliColour, CheckAndExportsSayTheColourAndNameAMissingTable) {
  const QString face = Image("face.png", 200, 280);
  // A one-dimensional table of two entries from black to white.
  WriteBytes("jet-encre.cube", "LUT_1D_SIZE 2\n0 0 0\n1 1 1\n");
  Deck("couleurs.json", {face}, [](TDeckProject& p) {
    // Brightness 10 and gamma 0.9 with the other two fields at zero; the expected line below names
    // only the brightness and the gamma.
    p.ColorAdjust = {10, 0, 0, 0.9};
    p.ColorLutPath = Here("jet-encre.cube");
  });
  // The French form the program prints: a decimal comma, "+" before a brightness, the table named
  // by its file name only.
  const QString line = "Couleurs : luminosité +10, gamma 0,90 ; table « jet-encre.cube »";
  const CliRun check = RunCli({"check", "couleurs.json"});
  EXPECT_EQ(check.exitCode, 0);
  EXPECT_TRUE(check.out.contains(line + "\n")) << check.out.toStdString();
  const CliRun png = RunCli({"png", "couleurs.json", "cartes"});
  ASSERT_EQ(png.exitCode, 0) << png.err.toStdString();
  // An export says the same line on standard error, prefixed by the program's name, and nothing
  // else there.
  EXPECT_EQ(png.err, "quillory-cli: " + line + "\n");

  // An export never writes over the table.
  EXPECT_EQ(RunCli({"pdf", "couleurs.json", "jet-encre.cube"}).exitCode, 1);
  EXPECT_EQ(ReadBytes("jet-encre.cube"), "LUT_1D_SIZE 2\n0 0 0\n1 1 1\n");

  QFile::remove("jet-encre.cube");
  const QString missing =
      "Table de couleurs introuvable : " + Here("jet-encre.cube") + " ; impression sans table";
  // A missing table does not make check fail; it names the absolute path and drops the table from
  // the colour line.
  const CliRun again = RunCli({"check", "couleurs.json"});
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_TRUE(again.out.contains(missing + "\n")) << again.out.toStdString();
  EXPECT_TRUE(again.out.contains("Couleurs : luminosité +10, gamma 0,90\n")) << again.out.toStdString();
  const CliRun pdf = RunCli({"pdf", "couleurs.json", "couleurs.pdf"});
  EXPECT_EQ(pdf.exitCode, 0);
  // For an export the same line is a warning, and the PDF is still written.
  EXPECT_TRUE(pdf.err.contains("quillory-cli: avertissement : " + missing + "\n")) << pdf.err.toStdString();
}

TEST(CliColour, ColorTestWritesTheSheetWithAPrintersColour) {
  const QString face = Image("face.png", 200, 280);
  Deck("deck.json", {face});
  TPrinterProfile jet{"Jet d'encre", 0, 0, 100, 100, 0};
  // Brightness 20 and gamma 1.1 on the profile chosen with --printer must be printed on the sheet
  // as "+20" and "1,10".
  jet.Color = {20, 0, 0, 1.1};
  SavePrinterProfiles({jet});
  const CliRun run = RunCli({"color-test", "deck.json", "test.pdf", "--printer", "Jet d'encre"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.err, "");
  QByteArray text;
  // pdftotext writes the sheet's text to standard output ("-"), which is searched for the settings
  // line.
  ASSERT_EQ(RunTool("pdftotext", {"test.pdf", "-"}, &text), 0);
  EXPECT_TRUE(QString::fromUtf8(text).contains("Réglages actuels : luminosité +20, gamma 1,10"))
      << text.toStdString();

  // Without an output file the command is a usage error, exit code 2.
  EXPECT_EQ(RunCli({"color-test", "deck.json"}).exitCode, 2);
  const CliRun help = RunCli({"color-test", "--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.startsWith("Usage : quillory-cli color-test PROJET.json SORTIE.pdf"))
      << help.out.toStdString();
  // A paper too small for the sheet is refused in one line.
  Deck("petit.json", {face}, [](TDeckProject& p) {
    // A 60 x 60 mm paper is too small for the test sheet, so the run fails with exit code 1 and
    // leaves no PDF behind.
    p.PaperWidthMM = 60;
    p.PaperHeightMM = 60;
  });
  const CliRun small = RunCli({"color-test", "petit.json", "petit.pdf"});
  EXPECT_EQ(small.exitCode, 1);
  EXPECT_EQ(small.err,
            "quillory-cli: Le format papier est trop petit pour la page de test des couleurs.\n");
  EXPECT_FALSE(QFile::exists("petit.pdf"));
}
