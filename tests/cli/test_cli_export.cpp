// quillory-cli pdf, png and check run for real on a small deck.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include "clirun.h"
#include "pdftools.h"
#include "testfiles.h"

// Three fronts and one shared back fit on one sheet, which gives a fronts page and a backs page:
// two pages in all.
TEST(CliExport, PdfAndPngOfASmallDeck) {
  const QString face = Image("face.png", 800, 1120), back = Image("back.png", 800, 1120);
  ASSERT_EQ(RunCli({"new", "small.json", face, face, face, "--back", back}).exitCode, 0);

  // --jobs 2 must give the same two-page PDF as a single job would.
  const CliRun pdf = RunCli({"pdf", "small.json", "small.pdf", "--jobs", "2"});
  ASSERT_EQ(pdf.exitCode, 0) << pdf.err.toStdString();
  EXPECT_EQ(pdf.err, "");  // no terminal: no progress bar, and no notices from Qt
  EXPECT_TRUE(QpdfAccepts("small.pdf"));
  // The trailing space keeps "/Type /Pages", the page tree, out of the count.
  EXPECT_EQ(ReadBytes("small.pdf").count("/Type /Page "), 2);

  // --backs adds dos.png for the shared back beside the three numbered faces.
  const CliRun png = RunCli({"png", "small.json", "cards/out", "--backs"});
  ASSERT_EQ(png.exitCode, 0) << png.err.toStdString();
  EXPECT_EQ(QDir("cards/out").entryList(QDir::Files),
            (QStringList{"carte_1.png", "carte_2.png", "carte_3.png", "dos.png"}));
}

TEST(CliExport, ErrorsAreOneLineAndLeaveNoFile) {
  const QString face = Image("face.png", 100, 140);
  // The project names an image that does not exist, so loading succeeds and the export itself
  // fails.
  Deck("gone.json", {"/no/such/card.png"});
  // The 18-character JSON leaves its array open, so the parser reports column 19, just past the
  // end.
  WriteBytes("broken.json", "{\"front_images\": [");
  struct Case {
    QStringList args;
    int exitCode;
    QString error;
  } cases[] = {
      {{"pdf", "gone.json", "out.pdf"},
       1,
       "quillory-cli: Image introuvable ou illisible : /no/such/card.png\n"},
      {{"pdf", "broken.json", "out.pdf"},
       1,
       "quillory-cli: Erreur lors du chargement du projet : JSON invalide (ligne 1, colonne 19) "
       ": "},
      {{"pdf", "missing.json", "out.pdf"},
       1,
       "quillory-cli: Erreur lors du chargement du projet : "},
      {{"pdf", "gone.json", "out.pdf", "--jobs", "0"},
       2,
       "quillory-cli: valeur hors limites pour --jobs : 0 (de 1 à 256)\n"},
      {{"pdf", "gone.json", "out.pdf", "--jobs", "two"}, 2, "quillory-cli: --jobs attend"},
      {{"png", "gone.json"}, 2, "quillory-cli: usage : quillory-cli png"},
  };
  // Several expected texts stop mid-line, for instance after "--jobs attend", so only what they
  // hold is compared with the single error line.
  for (const Case& c : cases) {
    EXPECT_TRUE(RefusedWithOneLine(RunCli(c.args), c.error, c.exitCode))
        << c.args.join(' ').toStdString();
    // The --jobs range and format errors are exit code 2 and come before any rendering, yet they
    // too must leave no PDF.
    EXPECT_FALSE(QFile::exists("out.pdf"));
  }
}

TEST(CliCheck, SaysWhetherTheDeckCanBeExported) {
  // A card 88.9 mm high is 3.5 inches, so a 280-pixel-high image gives 280 / 3.5 = 80 ppp, which
  // is reported as coarse; the 1120-pixel image gives 320.
  const QString fine = Image("fine.png", 800, 1120), coarse = Image("coarse.png", 200, 280);
  // Landscape 1120 x 800 against portrait cards, so only a fit that stretches distorts it.
  const QString wide = Image("wide.png", 1120, 800);
  WriteBytes("broken.png", "not an image");
  // The error names the full path it was given, so the expected text needs the absolute path too.
  const QString broken = QDir::current().absoluteFilePath("broken.png");
  struct Case {
    QString project;
    int exitCode;
    QStringList shown;
  } cases[] = {
      {Deck("ok.json", {fine, coarse}),
       0,
       {"2 carte(s) au total\nMise en page : 2 colonne(s) x 3 rangée(s)",
        "Repères de coupe : activés\n", "• coarse.png (~80 ppp)\n"}},
      {Deck("lost.json", {fine, "/gone/lost.png"},
            [](TDeckProject& p) {
              p.BackImagePath = "/gone/back.png";  // a missing back alone is no obstacle
            }),
       1,
       {"2 fichier(s) image du projet sont introuvables", "• lost.png\n• back.png\n",
        "Image introuvable ou illisible : /gone/lost.png"}},
      {Deck("broken.json", {broken}),
       1,
       {"Image introuvable ou illisible : " + broken}},
      {Deck("stretched.json", {fine, wide}),
       0,
       {"Images déformées (proportions différentes de la carte) :\n• wide.png\n"}},
      {Deck("empty.json", {}), 1, {"Aucune carte (recto) n'a été importée."}},
      {Deck("huge.json", {fine}, [](TDeckProject& p) { p.CardWidth = 400; }),
       1,
       {"Les dimensions de carte ou les marges sont trop grandes"}},
  };
  // Check writes its report to standard output, even when the exit code is 1.
  for (const Case& c : cases) {
    const CliRun run = RunCli({"check", c.project});
    EXPECT_EQ(run.exitCode, c.exitCode) << c.project.toStdString() << run.out.toStdString();
    for (const QString& text : c.shown)
      EXPECT_TRUE(run.out.contains(text))
          << c.project.toStdString() << ": " << run.out.toStdString();
    // Lines end with '\n' only, on every platform.
    EXPECT_FALSE(run.out.contains('\r'));
  }
  // The card count is the report's first line.
  EXPECT_TRUE(RunCli({"check", "ok.json"}).out.startsWith("2 carte(s) au total\n"));
  // Both ok.json images are 5:7 like the card (800 x 1120 and 200 x 280), so nothing is listed as
  // distorted.
  EXPECT_FALSE(RunCli({"check", "ok.json"}).out.contains("déformées"));
  // A deck that fills its cards distorts nothing.
  const QString filled =
      Deck("filled.json", {fine, wide}, [](TDeckProject& p) { p.ImageFit = TImageFit::Fill; });
  // With Fill the wide image is cropped to the card instead of stretched, so the same pair lists
  // no distortion.
  EXPECT_FALSE(RunCli({"check", filled}).out.contains("déformées"));
}

// A printer that prints 95 % gets pages drawn larger: cards 3 mm from the edge would be
// cut. The PDF still exports, so the check still passes.
TEST(CliCheck, SaysWhenThePrintScalePushesCardsPastThePaper) {
  // Held for the whole test so the report writes "4,4" and "95 %" with French formatting.
  const FrenchCliLocale french;
  const QString face = Image("face.png", 800, 1120);
  const QString deck = Deck("scaled.json", {face, face}, [](TDeckProject& p) {
    p.MarginX = p.MarginY = 3;
    p.PrintScaleXPct = p.PrintScaleYPct = 95;
  });
  const CliRun run = RunCli({"check", deck});
  // The overshoot is a warning only: the exit code stays 0.
  EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
  EXPECT_TRUE(run.out.contains("Repères de coupe : activés\n\nÀ 95 %, les cartes dépassent la "
                               "feuille de 4,4 mm : portez les marges à 8 mm.\n"))
      << run.out.toStdString();
}

// Files no export can honour: a card a kilometre wide once made the process abort out of
// memory, and paper 65 m square with 1 mm cards once looped on empty pages forever.
TEST(CliExport, HostileFilesGetOneFrenchLineAndExitOne) {
  const QString face = Image("face.png", 100, 140);
  // A card ten kilometres wide, with the default 88.9 mm height kept, as the expected message
  // shows.
  Deck("wide.json", {face}, [](TDeckProject& p) { p.CardWidth = 1e7; });
  Deck("paper.json", {face, face}, [](TDeckProject& p) {
    // Paper 65556 mm square holding 1 mm cards with no spacing would need a huge number of places,
    // so the paper size alone is refused.
    p.PaperWidthMM = p.PaperHeightMM = 65556;
    p.CardWidth = p.CardHeight = 1, p.Spacing = 0;
  });
  const QString wide =
                    "quillory-cli: La carte est trop grande pour être rendue : 10000000 × 88,9 mm",
                paper = "quillory-cli: Le format papier est trop grand : 65556 × 65556 mm";
  struct Case {
    QStringList args;
    QString error;
  } cases[] = {
      // Such a card does not fit the paper either, which the PDF export says first.
      {{"pdf", "wide.json", "out.pdf"},
       "quillory-cli: Les dimensions ou marges sont trop grandes pour tenir sur la page choisie."},
      {{"png", "wide.json", "out"}, wide},
      {{"pdf", "paper.json", "out.pdf"}, paper},
  };
  // The case's output path is its third argument, the PDF file or the PNG folder, and it must not
  // exist after the refusal.
  for (const Case& c : cases) {
    EXPECT_TRUE(RefusedWithOneLine(RunCli(c.args), c.error)) << c.args.join(' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(c.args[2])) << c.args.join(' ').toStdString();
  }
  // Check fails on the same paper with the same sentence on standard output, without the
  // "quillory-cli: " prefix that mid() removes.
  const CliRun check = RunCli({"check", "paper.json"});
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_TRUE(check.out.startsWith(paper.mid(QStringLiteral("quillory-cli: ").size())))
      << check.out.toStdString();
}

TEST(CliCalibrate, WritesTheTestSheetForAPaperAndFlipMode) {
  // Sizes are written with the locale's decimal separator: a French user's here.
  const FrenchCliLocale french;
  // Sizes are in points at 72 per inch: 210 mm / 25.4 x 72 = 595.276 and 297 mm gives 841.89;
  // Legal's 8.5 x 14 inches give 612 x 1008; --landscape swaps the sides, so 320x450 becomes
  // 1275.591 x 907.087.
  struct Case {
    QStringList args;
    QByteArray mediaBox, subtitle;
  } cases[] = {
      {{"calibrate", "a4.pdf"}, "[0 0 595.276 841.89]", "Papier A4 \\(210 \xD7 297 mm\\), "
                                                        "retournement par le bord long"},
      {{"calibrate", "legal.pdf", "--paper", "LEGAL", "--flip", "short"},
       "[0 0 612 1008]",
       "Papier US Legal \\(215,9 \xD7 355,6 mm\\), retournement par le bord court"},
      {{"calibrate", "sra3.pdf", "--paper", "320x450", "--landscape"},
       "[0 0 1275.591 907.087]",
       "Papier 450 \xD7 320 mm, retournement par le bord long"},
      {{"calibrate", "a5.pdf", "--paper", "a5", "--landscape"},
       "[0 0 595.276 419.528]",
       "Papier A5 \\(210 \xD7 148 mm\\), retournement par le bord long"},
      {{"calibrate", "a5-by-size.pdf", "--paper", "148x210"},
       "[0 0 419.528 595.276]",
       "Papier A5 \\(148 \xD7 210 mm\\), retournement par le bord long"},
  };
  for (const Case& c : cases) {
    const CliRun run = RunCli(c.args);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, "");
    const QByteArray pdf = ReadBytes(c.args[1]);
    // The sheet has two pages, front and back, each with the same media box.
    EXPECT_EQ(pdf.count("/MediaBox " + c.mediaBox), 2) << c.args[1].toStdString();
    EXPECT_TRUE(pdf.contains(c.subtitle)) << c.args[1].toStdString();
    // Duplex, the default mode, prints no instruction to feed the sheet back by hand.
    EXPECT_FALSE(pdf.contains("Imprimez la page 1 seule")) << c.args[1].toStdString();
  }
  // Without a duplexer: page 1, the sheet fed back for the flip's edge, page 2.
  ASSERT_EQ(RunCli({"calibrate", "manual.pdf", "--mode", "MANUAL", "--flip", "short"}).exitCode, 0);
  const QByteArray manual = ReadBytes("manual.pdf");
  EXPECT_TRUE(manual.contains("(Page de calibrage recto verso manuel)"));
  QByteArray text;
  // Extracts page 1 only ("-f 1 -l 1") and sends it to standard output ("-") into `text`.
  ASSERT_EQ(RunTool("pdftotext", {"-f", "1", "-l", "1", "manual.pdf", "-"}, &text), 0);
  // simplified() joins the lines that pdftotext wraps, so the instruction is compared as one
  // sentence.
  EXPECT_TRUE(QString::fromUtf8(text).simplified().contains(
      "1. Imprimez la page 1 seule, sur le papier de vos cartes et à taille réelle (100 %, sans "
      "« ajuster à la page »). Remettez la feuille dans le bac comme votre imprimante le demande "
      "pour la retourner par le bord court (schéma en haut à gauche), puis imprimez la page 2 sur "
      "son autre face."))
      << text.toStdString();

  struct Bad {
    QStringList args;
    int exitCode;
    QString error;
  } bad[] = {
      {{"calibrate"}, 2, "quillory-cli: usage : quillory-cli calibrate SORTIE.pdf"},
      {{"calibrate", "out.pdf", "--paper", "b5"}, 2,
       "quillory-cli: format de papier inconnu : b5 (a4, a3, a5, letter, legal ou LxH en mm, par "
       "exemple 330x480)\n"},
      {{"calibrate", "out.pdf", "--paper", "330x"}, 2, "quillory-cli: format de papier inconnu"},
      {{"calibrate", "out.pdf", "--flip", "top"}, 2,
       "quillory-cli: mode de retournement inconnu : top (long ou short)\n"},
      {{"calibrate", "out.pdf", "--mode", "auto"}, 2,
       "quillory-cli: mode d'impression inconnu : auto (duplex ou manual)\n"},
      {{"calibrate", "no/such/folder/out.pdf"}, 1,
       "quillory-cli: Impossible de créer le fichier « no/such/folder/out.pdf »"},
  };
  for (const Bad& c : bad) {
    EXPECT_TRUE(RefusedWithOneLine(RunCli(c.args), c.error, c.exitCode))
        << c.args.join(' ').toStdString();
    // Each refusal, including a folder that cannot be created, writes no out.pdf.
    EXPECT_FALSE(QFile::exists("out.pdf"));
  }
}

// Sheets printed again after a jam: only those sheets' pages, cards and cut files; the
// files of the other sheets already in the folders stay; a list that does not read, or
// a sheet the deck lacks, is refused and writes nothing.
TEST(CliExport, OnlyTheSheetsAskedForAreWrittenAgain) {
  const QString face = Image("face.png", 100, 140);
  QStringList args{"new", "ten.json"};
  for (int i = 0; i < 10; ++i) args << face;  // two sheets of six on A4
  ASSERT_EQ(RunCli(args).exitCode, 0);

  ASSERT_EQ(RunCli({"pdf", "ten.json", "second.pdf", "--sheets", "2"}).exitCode, 0);
  // One sheet printed again gives its fronts and backs pages: 2.
  EXPECT_EQ(ReadBytes("second.pdf").count("/Type /Page "), 2);
  // The "--sheets=1-2" form is read like "--sheets 1-2"; two sheets give four pages.
  ASSERT_EQ(RunCli({"pdf", "ten.json", "both.pdf", "--sheets=1-2"}).exitCode, 0);
  EXPECT_EQ(ReadBytes("both.pdf").count("/Type /Page "), 4);

  // With ten cards the names carry two digits: carte_01 to carte_10.
  ASSERT_EQ(RunCli({"png", "ten.json", "cards"}).exitCode, 0);
  // carte_02 is on sheet 1 and carte_08 on sheet 2; exporting sheet 2 again restores cards 07 to
  // 10 only, so 08 is back and 02 is still missing: 9 files.
  QFile::remove("cards/carte_02.png");
  QFile::remove("cards/carte_08.png");
  ASSERT_EQ(RunCli({"png", "ten.json", "cards", "--sheets", "2"}).exitCode, 0);
  const QStringList pngs = QDir("cards").entryList(QDir::Files);
  EXPECT_EQ(pngs.size(), 9);
  EXPECT_FALSE(pngs.contains("carte_02.png"));
  EXPECT_TRUE(pngs.contains("carte_08.png"));

  // Only the second sheet's cut file is written into a fresh folder.
  ASSERT_EQ(RunCli({"cut", "ten.json", "cuts", "--sheets", "2"}).exitCode, 0);
  EXPECT_EQ(QDir("cuts").entryList(QDir::Files), QStringList{"decoupe_2.svg"});

  // Refused lists: a sheet past the deck's two, sheet 0, a reversed range, a non-number and an
  // empty list.
  for (const char* sheets : {"3", "0", "2-1", "1,x", ""}) {
    SCOPED_TRACE(sheets);
    const CliRun run = RunCli({"pdf", "ten.json", "refused.pdf", "--sheets", sheets});
    EXPECT_NE(run.exitCode, 0);
    // Exactly one line of error, whatever the reason.
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists("refused.pdf"));
  }
  // A sheet past the end is exit code 1 and names the deck's sheet count.
  EXPECT_TRUE(RefusedWithOneLine(RunCli({"pdf", "ten.json", "refused.pdf", "--sheets", "3"}),
                                 "quillory-cli: Feuille 3 hors du deck, qui en compte 2.", 1));
}
