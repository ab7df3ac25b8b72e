// quillory-cli shop and png --bleed run for real: the print shop's files, and the
// command lines they refuse.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include "clirun.h"
#include "pdftools.h"
#include "testfiles.h"

namespace {
// Builds a three-card deck that shares one face image, with a separate back image; the cards are
// 63.5 x 88.9 mm, which is 180 x 252 pt.
QString PokerDeck() {
  const QString face = Image("face.png", 250, 350), back = Image("back.png", 250, 350);
  return Deck("poker.json", {face, face, face}, [&](TDeckProject& p) {
    p.CardWidth = 63.5;
    p.CardHeight = 88.9;
    p.BackImagePath = back;
  });
}
}  // namespace

TEST(CliShop, PdfAndPngFilesForAPrintShop) {
  const QString deck = PokerDeck();
  // Asks for fronts then backs with 3.175 mm of bleed, which is 9 pt, and two jobs.
  const CliRun shop = RunCli({"shop", deck, "shop.pdf", "--bleed", "3,175", "--order",
                              "fronts-then-backs", "--jobs", "2"});
  ASSERT_EQ(shop.exitCode, 0) << shop.err.toStdString();
  EXPECT_EQ(shop.err, "");
  ASSERT_TRUE(QpdfAccepts("shop.pdf"));
  QByteArray pdf = ReadBytes("shop.pdf");
  // One card per page: three fronts and three backs make six pages.
  EXPECT_EQ(pdf.count("/Type /Page "), 6);
  // Bleed grows each card page by 9 pt on every side: 180 + 18 = 198 and 252 + 18 = 270. The trim
  // box keeps the card itself, from 9 to 189 and from 9 to 261.
  EXPECT_EQ(pdf.count("/MediaBox [0 0 198 270] /BleedBox [0 0 198 270] /TrimBox [9 9 189 261]"), 6);

  // 3 mm and the backs by default; --no-backs leaves them out.
  ASSERT_EQ(RunCli({"shop", deck, "fronts.pdf", "--no-backs"}).exitCode, 0);
  pdf = ReadBytes("fronts.pdf");
  EXPECT_EQ(pdf.count("/Type /Page "), 3);
  // Without --bleed the bleed is 3 mm, or 8.504 pt, so the trim box runs to 180 + 8.504 = 188.504.
  EXPECT_TRUE(pdf.contains("/TrimBox [8.504 8.504 188.504 260.504]"));

  const CliRun png = RunCli({"png", deck, "cards", "--backs", "--bleed", "3.048"});
  ASSERT_EQ(png.exitCode, 0) << png.err.toStdString();
  EXPECT_EQ(QDir("cards").entryList(QDir::Files),
            (QStringList{"carte_1.png", "carte_1_dos.png", "carte_2.png", "carte_2_dos.png",
                         "carte_3.png", "carte_3_dos.png"}));
  // 63.5 + 2 × 3.048 = 69.596 mm wide and 88.9 + 6.096 = 94.996 mm high, which is 822 x 1122
  // pixels at 300 pixels per inch.
  EXPECT_EQ(QImage("cards/carte_2_dos.png").size(), QSize(822, 1122));
}

TEST(CliShop, RefusalsAreOneLineAndLeaveNoFile) {
  const QString deck = PokerDeck();
  struct Case {
    QStringList args;
    int exitCode;
    QString error;
  } cases[] = {
      {{"shop", deck, "out.pdf", "--bleed", "6.5"},
       2,
       "quillory-cli: valeur hors limites pour --bleed : 6.5 (de 0 à 6 mm)\n"},
      {{"shop", deck, "out.pdf", "--bleed", "trois"}, 2, "quillory-cli: --bleed attend"},
      {{"shop", deck, "out.pdf", "--order", "backs-first"}, 2, "quillory-cli: --order attend"},
      {{"shop", deck}, 2, "quillory-cli: usage : quillory-cli shop"},
      {{"png", deck, "out.pdf", "--bleed", "-1"},
       2,
       "quillory-cli: valeur hors limites pour --bleed : -1"},
      {{"png", deck, "out.pdf", "--bleed", "7"},
       2,
       "quillory-cli: valeur hors limites pour --bleed : 7"},
      {{"shop", deck, deck}, 1, "quillory-cli: "},
  };
  // The project's bytes are kept so the check below can show that no refusal rewrote them,
  // including the last case, whose output path is the deck itself.
  const QByteArray project = ReadBytes(deck);
  for (const Case& c : cases) {
    EXPECT_TRUE(RefusedWithOneLine(RunCli(c.args), c.error, c.exitCode))
        << c.args.join(' ').toStdString();
    // A refused command line never creates the output file.
    EXPECT_FALSE(QFile::exists("out.pdf"));
  }
  EXPECT_EQ(ReadBytes(deck), project);
}

// pdf --fit CxR: the page is the grid of cards with its gaps and margins. Poker cards
// are 180 x 252 pt; margins of 12,7 mm are 36 pt and gaps of 2,54 mm 7,2 pt, so 3 x 2
// cards make 72 + 540 + 14,4 = 626,4 by 72 + 504 + 7,2 = 583,2 pt.
TEST(CliFit, ThePageIsTheGridOfCards) {
  const QString face = Image("fit.png", 250, 350);
  const QString deck = Deck("fit.json", {face, face, face, face, face, face, face},
                            [&](TDeckProject& p) {
                              p.CardWidth = 63.5;
                              p.CardHeight = 88.9;
                              p.MarginX = p.MarginY = 12.7;
                              p.Spacing = 2.54;
                            });
  // Seven cards on a 3 x 2 grid need two sheets.
  const CliRun run = RunCli({"pdf", deck, "fit.pdf", "--fit", "3x2"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QByteArray pdf = ReadBytes("fit.pdf");
  // Seven cards: two sheets of fronts and backs.
  EXPECT_EQ(pdf.count("/MediaBox [0 0 626.4 583.2]"), 4);
  EXPECT_EQ(pdf.count("/Type /Page "), 4);

  // Refused inputs: one number only, a zero, too many rows, letters, three parts, a fraction, and
  // an empty value.
  for (const char* fit : {"3", "0x2", "3x51", "ax2", "3x2x1", "2.5x2", ""}) {
    EXPECT_TRUE(RefusedWithOneLine(RunCli({"pdf", deck, "bad.pdf", "--fit", fit}),
                                   "quillory-cli: --fit attend COLONNESxRANGÉES", 2))
        << fit;
    // Every bad --fit leaves no PDF behind.
    EXPECT_FALSE(QFile::exists("bad.pdf"));
  }
}
