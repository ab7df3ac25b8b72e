// Checks before printing: effective resolution, the warning lists and their texts, and
// the PDF command's summary.
#include <QFile>
#include <QLocale>
#include <functional>

#include "deckfixture.h"
#include "exportchecks.h"
#include "fullersheet.h"
#include "pdfexport_layout.h"
#include "printerprofiles.h"
#include "testfiles.h"

// The expected values follow pixels divided by the card's size in inches: 1200 px across gives 480
// and 500 px gives 200, so the fixture's card is 2.5 in (63.5 mm) wide and 1680 / 3.5 in is also
// 480.
TEST_F(DeckTest, EffectiveResolutionIsMeasuredOnTheCrop) {
  const QString big = Solid("big.png", Qt::red, 1200, 1680);
  const QString small = Solid("small.png", Qt::red, 500, 700);
  EXPECT_DOUBLE_EQ(ComputeEffectiveDPI(FProject, big, false), 480);
  EXPECT_DOUBLE_EQ(ComputeEffectiveDPI(FProject, small, false), 200);

  // The box keeps half the image's width, 250 of 500 px, so the same card now gets 100.
  FProject.CropBoxesFront.SetBox(small, MakeCropBox(0.25, 0.25, 0.75, 0.75));
  EXPECT_DOUBLE_EQ(ComputeEffectiveDPI(FProject, small, false), 100);
  // The shared back uses its own box unless the dictionary has one for it.
  FProject.BackImagePath = big;
  // A quarter of the 1200 px width is 300 px over 2.5 in, giving 120; the `true` argument picks
  // the back's box rather than the fronts' dictionary.
  FProject.CropBoxBack = MakeCropBox(0, 0, 0.25, 1);
  EXPECT_DOUBLE_EQ(ComputeEffectiveDPI(FProject, big, true), 120);

  // A file that cannot be read gives 0, not an error.
  EXPECT_EQ(ComputeEffectiveDPI(FProject, PathOf("missing.png"), false), 0);
  // A zero card width gives 0 rather than dividing by zero.
  FProject.CardWidth = 0;
  EXPECT_EQ(ComputeEffectiveDPI(FProject, big, false), 0);
}

// The warning threshold is the 150 named in the message: small.png at 100 is listed, fine.png at
// 480 is not, and the missing and unreadable files are left out without a line of their own.
TEST_F(DeckTest, LowResolutionLinesAndTheirMessage) {
  const QString small = Solid("small.png", Qt::red, 500, 700);
  const QString fine = Solid("fine.png", Qt::red, 1200, 1680);
  WriteBytes(PathOf("broken.png"), "not an image");
  FProject.CropBoxesFront.SetBox(small, MakeCropBox(0.25, 0.25, 0.75, 0.75));
  // small.png appears twice among the fronts, so its line appears twice, in deck order.
  FProject.FrontImages = {small, fine, PathOf("missing.png"), PathOf("broken.png"), small};
  // 200 px over 2.5 in gives 80 for the shared back, and the 100 px custom back gives 40; the
  // backs follow the fronts, shared back first.
  FProject.BackImagePath = Solid("back.png", Qt::blue, 200, 280);
  const QString custom = Solid("custom.png", Qt::blue, 100, 140);
  FProject.BackImagesPerCard.SetValue(small, custom);
  FProject.BackImagesPerCard.SetValue(fine, custom);  // listed once

  const QStringList lines = GetLowResolutionWarnings(FProject);
  EXPECT_EQ(lines, (QStringList{"small.png (~100 ppp)", "small.png (~100 ppp)",
                                "back.png (~80 ppp, dos partagé)",
                                "custom.png (~40 ppp, dos personnalisé)"}));
  // Entries are joined with CRLF, each after a bullet, between a fixed header carrying the count
  // and a fixed closing advice.
  EXPECT_EQ(LowResolutionMessage(lines.mid(0, 1)),
            "1 image(s) auraient une résolution insuffisante pour une impression nette à la "
            "taille de carte choisie :\r\n\r\n• small.png (~100 ppp)\r\n\r\nIdéal : au moins "
            "150 points par pouce (ppp) une fois recadrée, pour un rendu net à l'impression.");
  // No lines gives an empty message, so callers can test for emptiness to skip the dialog.
  EXPECT_EQ(LowResolutionMessage({}), "");

  // A zero card height makes every resolution 0, and 0 is not reported as low; the list is empty
  // rather than full.
  FProject.CardHeight = 0;
  EXPECT_TRUE(GetLowResolutionWarnings(FProject).isEmpty());
}

// File names are user text: a "%2" in one stays as it is. Custom backs differing only
// in letter case are two files, each checked; an empty custom back is no file at all.
TEST_F(DeckTest, LowResolutionLinesKeepFileNamesAndLetterCase) {
  // At 40, 40 and 80 ppp all three are below 150, so each is listed.
  const QString odd = Solid("x%2.png", Qt::red, 100, 140);
  const QString upper = Solid("Verso.png", Qt::blue, 100, 140);
  const QString lower = Solid("verso.png", Qt::blue, 200, 280);
  FProject.FrontImages = {odd, PathOf("b.png"), PathOf("c.png")};
  FProject.BackImagesPerCard.SetValue(odd, upper);
  FProject.BackImagesPerCard.SetValue(PathOf("b.png"), lower);
  // The empty value adds no back to check, and c.png is missing only as a front.
  FProject.BackImagesPerCard.SetValue(PathOf("c.png"), "");
  EXPECT_EQ(GetLowResolutionWarnings(FProject),
            (QStringList{"x%2.png (~40 ppp)", "Verso.png (~40 ppp, dos personnalisé)",
                         "verso.png (~80 ppp, dos personnalisé)"}));
  // Only the fronts b.png and c.png are missing; the empty custom back is not reported as a
  // missing file.
  EXPECT_EQ(GetMissingFiles(FProject), (QStringList{PathOf("b.png"), PathOf("c.png")}));
}

TEST_F(DeckTest, MessagesListTenEntriesThenSumUpTheRest) {
  QStringList ten, twelve;
  // The first ten paths go to `ten` and the last two to `twelve`, which is then rebuilt as all
  // twelve in order.
  for (int i = 1; i <= 12; ++i) (i <= 10 ? ten : twelve) << QString("/cards/c%1.png").arg(i);
  twelve = ten + twelve;

  // The missing-files message shows only file names (c1.png), while the low-resolution message
  // below keeps each line as given, path included.
  const QString tenText = MissingFilesMessage(ten);
  EXPECT_TRUE(
      tenText.startsWith("10 fichier(s) image du projet sont introuvables (déplacés ou "
                         "supprimés depuis) :\r\n\r\n• c1.png\r\n"));
  EXPECT_TRUE(
      tenText.endsWith("• c10.png\r\n\r\nL'aperçu ou l'export pourraient échouer "
                       "pour ces cartes tant qu'elles ne sont pas retrouvées."));
  EXPECT_FALSE(tenText.contains("de plus"));
  // With twelve entries, the first ten are shown and the remaining two are summed up as "... et 2
  // de plus." on the line after the tenth.
  EXPECT_TRUE(MissingFilesMessage(twelve).contains("• c10.png\r\n... et 2 de plus.\r\n\r\nL'aper"));
  EXPECT_FALSE(MissingFilesMessage(twelve).contains("c11"));
  EXPECT_TRUE(
      LowResolutionMessage(twelve).contains("/cards/c10.png\r\n... et 2 de plus.\r\n\r\nIdéal"));
}

TEST_F(DeckTest, MissingFilesKeepDeckOrderAndRepeats) {
  const QString here = Solid("here.png", Qt::red);
  FProject.FrontImages = {PathOf("a.png"), here, PathOf("a.png")};
  FProject.BackImagePath = PathOf("back.png");
  FProject.BackImagesPerCard.SetValue(here, PathOf("b1.png"));
  FProject.BackImagesPerCard.SetValue(PathOf("z.png"), PathOf("b1.png"));
  EXPECT_EQ(GetMissingFiles(FProject),
            (QStringList{PathOf("a.png"), PathOf("a.png"), PathOf("back.png"), PathOf("b1.png"),
                         PathOf("b1.png")}));
}

// Seven cards on the default 2 x 3 grid need 2 sheets, 4 pages front and back; with 5 mm margins 9
// fit, so 1 sheet suffices, and that hint follows the page count.
TEST_F(DeckTest, PdfSummaryText) {
  for (int i = 0; i < 7; ++i) FProject.FrontImages << QString("/cards/%1.png").arg(i);
  // With the C locale the paper size uses a decimal point (210.0); the French locale below gives
  // 210,0.
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(PdfExportSummaryText(FProject, {}),
            "7 carte(s) au total\r\n"
            "Mise en page : 2 colonne(s) x 3 rangée(s) (6 carte(s)/feuille)\r\n"
            "2 feuille(s) papier, soit 4 page(s) (recto + verso)\r\n"
            "Avec des marges de 5 mm : 9 cartes par feuille au lieu de 6 (1 feuille au lieu de "
            "2).\r\n"
            "Format papier : 210.0 x 297.0 mm\r\n"
            "Retournement du verso : par le bord LONG (standard)\r\n"
            "Dos : AUCUNE image définie (cadres vides au verso)\r\n"
            "Numérotation : désactivée\r\n"
            "Repères de coupe : activés");

  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  // Each of these three switches flips one summary line: COURT for the flip, activée for
  // numbering, désactivés for crop marks.
  FProject.FlipShortEdge = FProject.ShowCardNumbers = true;
  FProject.ShowCropMarks = false;
  FProject.BackImagePath = Solid("back.png", Qt::blue);
  QStringList eleven;
  // Eleven warning lines: the summary shows eight, then "... et 3 de plus.", fewer than the ten
  // the standalone messages show.
  for (int i = 1; i <= 11; ++i) eleven << QString("c%1.png (~50 ppp)").arg(i);
  const QString text = PdfExportSummaryText(FProject, eleven);
  // The default locale is reset right after the text is built so later checks and tests see the C
  // locale.
  QLocale::setDefault(QLocale::c());
  EXPECT_TRUE(
      text.contains("Format papier : 210,0 x 297,0 mm\r\n"
                    "Retournement du verso : par le bord COURT (calendrier)\r\n"
                    "Dos : image définie\r\n"
                    "Numérotation : activée\r\n"
                    "Repères de coupe : désactivés\r\n\r\n"
                    "⚠ 11 image(s) en résolution insuffisante (risque de flou à "
                    "l'impression) :\r\n• c1.png (~50 ppp)\r\n"));
  EXPECT_TRUE(text.endsWith("• c8.png (~50 ppp)\r\n... et 3 de plus."));
}

// The corrections the export applies to the printer's pages are written before printing:
// the backs' offset and rotation where the backs have pages of their own, the scale on
// every page, and the saved printer profile that holds exactly these values.
TEST_F(DeckTest, PdfSummaryNamesThePrintersCorrections) {
  FProject.FrontImages << "/cards/a.png";
  // The second profile holds the same offsets, scales and rotation that the case "a saved printer"
  // sets, which is why that case's line ends with the profile's name.
  SavePrinterProfiles(
      {{"Jet d'encre", 1, 1, 100, 100, 0}, {"Laser bureau", 0.8, -0.2, 100.2, 99.8, 0.18}});
  struct Case {
    const char* what;
    std::function<void(TDeckProject&)> set;
    QString line;  // empty: no line
  } cases[] = {
      {"nothing to correct", [](TDeckProject&) {}, ""},
      {"a saved printer",
       [](TDeckProject& p) {
         // Comma operators: both assignments run as one statement.
         p.BackOffsetXMM = 0.8, p.BackOffsetYMM = -0.2, p.BackRotationDeg = 0.18;
         p.PrintScaleXPct = 100.2, p.PrintScaleYPct = 99.8;
       },
       "Verso : décalage 0,8 / −0,2 mm, rotation 0,18°, échelle 100,2 / 99,8 %, profil « "
       "Laser bureau »"},
      {"a turn alone", [](TDeckProject& p) { p.BackRotationDeg = -1.5; }, "Verso : rotation −1,5°"},
      {"the scale alone", [](TDeckProject& p) { p.PrintScaleYPct = 101; },
       "Impression : échelle 100 / 101 %"},
      // Printed on one side, the backs' corrections have nothing to move.
      {"one side only",
       [](TDeckProject& p) {
         // In single-sided mode the backs have no pages, so their offsets produce no line at all.
         p.PrintMode = TPrintMode::Single;
         p.BackOffsetXMM = 1, p.BackOffsetYMM = 1;
       },
       ""},
      {"a fold sheet",
       [](TDeckProject& p) {
         // The fold sheet drops the back offset but keeps the scale, which is then reported under
         // "Impression :" rather than "Verso :".
         p.PrintMode = TPrintMode::Fold;
         p.BackOffsetXMM = 2, p.PrintScaleXPct = 99.5;
       },
       "Impression : échelle 99,5 / 100 %"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case works on its own copy of the fixture project so one case's settings cannot leak
    // into the next.
    TDeckProject p = FProject;
    c.set(p);
    EXPECT_EQ(PrinterCorrectionsLine(p), c.line);
    const QString summary = PdfExportSummaryText(p, {});
    if (c.line.isEmpty())
      EXPECT_FALSE(summary.contains("Verso :") || summary.contains("Impression :"));
    else
      EXPECT_TRUE(summary.contains(c.line + "\r\nDos :")) << summary.toStdString();
  }
}

// The print scale's warning comes first among the warnings, after a blank line; the
// summary's other lines stay as they were.
TEST_F(DeckTest, PdfSummaryWarnsOfCardsThePrintScalePushesPastThePaper) {
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  for (int i = 0; i < 9; ++i) FProject.FrontImages << QString("/cards/%1.png").arg(i);
  // 3 mm margins fit a 3 x 3 grid of 9 cards on the default paper, so every card is on the one
  // sheet being scaled.
  FProject.MarginX = FProject.MarginY = 3;
  // The summary at full scale is the reference the scaled summary is compared against once its
  // additions are removed.
  const QString atFullSize = PdfExportSummaryText(FProject, {"c1.png (~50 ppp)"});
  FProject.PrintScaleXPct = FProject.PrintScaleYPct = 95;
  const QString scaled = PdfExportSummaryText(FProject, {"c1.png (~50 ppp)"});
  QLocale::setDefault(QLocale::c());
  const QString line =
      "Repères de coupe : activés\r\n\r\n"
      "À 95 %, les cartes dépassent la feuille de 4,4 mm : portez les marges à 8 mm.\r\n\r\n"
      "⚠ 1 image(s)";
  EXPECT_TRUE(scaled.contains(line)) << scaled.toStdString();
  // Removing the warning and the scale line must give back the full-size text exactly, which
  // proves no other line changed.
  EXPECT_EQ(QString(scaled)
                .remove("\r\n\r\nÀ 95 %, les cartes dépassent la feuille de 4,4 mm : portez les "
                        "marges à 8 mm.")
                .remove("Impression : échelle 95 / 95 %\r\n"),
            atFullSize);
}

// Poker cards (63.5 x 88.9 mm) with the default 10 mm margins: A4 takes 6, and 9 with
// 5 mm margins; Letter gains nothing from the margins but takes 8 with turned cards. The
// hint's change, once made, gives the figure it promised and no further hint.
TEST_F(DeckTest, AFullerSheetIsOfferedWithItsFigures) {
  struct Case {
    const char* what;
    double w, h, margin;
    bool turned;
    QString line;
  } cases[] = {
      {"A4", 210, 297, 10, false,
       "Avec des marges de 5 mm : 9 cartes par feuille au lieu de 6 (9 feuilles au lieu de 14)."},
      {"Letter", 215.9, 279.4, 10, false,
       "Avec des cartes tournées : 8 cartes par feuille au lieu de 6 (11 feuilles au lieu de "
       "14)."},
      {"A4, 5 mm", 210, 297, 5, false, ""},
      {"Letter, cartes tournées", 215.9, 279.4, 10, true, ""},
      {"A4, marges de 3 mm", 210, 297, 3, false, ""},
  };
  for (const Case& c : cases) {
    TDeckProject p;
    // 81 cards: 6 per sheet needs 14 sheets, 9 per sheet 9 sheets, 8 per sheet 11 sheets, the
    // figures quoted in the cases.
    for (int i = 0; i < 81; ++i) p.FrontImages << QString("/cards/%1.png").arg(i);
    p.PaperWidthMM = c.w, p.PaperHeightMM = c.h;
    p.MarginX = p.MarginY = c.margin;
    p.FillWithTurnedCards = c.turned;
    EXPECT_EQ(FullerSheetLine(p), c.line) << c.what;
    const TFullerSheetHint hint = FullerSheetHint(p);
    if (c.line.isEmpty()) {
      EXPECT_EQ(hint.Change, TFullerSheetChange::None) << c.what;
      EXPECT_FALSE(PdfExportSummaryText(p, {}).contains("Avec des")) << c.what;
      continue;
    }
    // The hint comes right after the page count line, ahead of the paper format.
    EXPECT_TRUE(PdfExportSummaryText(p, {}).contains("(recto + verso)\r\n" + c.line + "\r\n"))
        << c.what;
    ApplyFullerSheet(p, hint.Change);
    int cols = 0, rows = 0, perSheet = 0;
    // After the change is applied, the recomputed layout must hold the count the hint promised,
    // and no second hint may follow.
    CalcLayout(p, cols, rows, perSheet);
    EXPECT_EQ(perSheet, hint.PerSheet) << c.what;
    EXPECT_EQ(FullerSheetLine(p), "") << c.what;
  }
}

// A fold sheet is never turned over: its summary names no flip; the box after its export
// says how to fold it.
TEST_F(DeckTest, TheFoldSummaryNamesNoFlip) {
  QLocale::setDefault(QLocale::c());
  FProject.FrontImages << "/cards/a.png";
  FProject.PrintMode = TPrintMode::Fold;
  const QString fold = PdfExportSummaryText(FProject, {});
  EXPECT_FALSE(fold.contains("Retournement")) << fold.toStdString();
  // In fold mode the print-mode line is followed directly by the paper format and then "Dos :",
  // with no flip line between them.
  EXPECT_TRUE(fold.contains("Mode d'impression : Pliage\r\nFormat papier : 210.0 x 297.0 mm\r\n"
                            "Dos : "))
      << fold.toStdString();
  // The manual mode, like two-sided printing, still names the flip.
  FProject.PrintMode = TPrintMode::Manual;
  EXPECT_TRUE(PdfExportSummaryText(FProject, {}).contains("Retournement du verso"));
  EXPECT_TRUE(FoldInstructions().contains("trait pointillé"));
}

// A paper fitted to the cards says so beside its size, and holds its grid on one sheet.
TEST_F(DeckTest, TheSummaryNamesAPaperFittedToTheCards) {
  QLocale::setDefault(QLocale::c());
  for (int i = 0; i < 6; ++i) FProject.FrontImages << QStringLiteral("/cards/%1.png").arg(i);
  FProject.CardWidth = 60, FProject.CardHeight = 90;
  FProject.MarginX = FProject.MarginY = 5;
  FProject.Spacing = 2;
  FProject.PaperFitCols = 3, FProject.PaperFitRows = 2;
  // With 3 x 2 cards of 60 x 90 mm, 2 mm gaps and 5 mm margins, the paper becomes 3·60 + 2·2 + 2·5
  // = 194 by 2·90 + 2 + 2·5 = 192 mm, and the six cards fit on one sheet.
  FProject.FitPaperToCards();
  const QString text = PdfExportSummaryText(FProject, {});
  EXPECT_TRUE(text.contains("1 feuille(s) papier")) << text.toStdString();
  EXPECT_TRUE(text.contains("Format papier : 194.0 x 192.0 mm (ajusté aux cartes : 3 x 2)\r\n"))
      << text.toStdString();
}
