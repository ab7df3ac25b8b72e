// What a project may ask of an export: sane values pass as they are, sizes that cannot
// be rendered or laid out are refused with one French message before any work.
#include <gtest/gtest.h>

#include <QDir>
#include <functional>

#include "deckfixture.h"
#include "exportlimits.h"
#include "pdfexport_exports.h"
#include "quilloryerror.h"

namespace {
struct LimitCase {
  const char* what;
  std::function<void(TDeckProject&)> setUp;
  // The tests compare only this prefix, so the rest of the message can carry figures.
  QString pdfProblem;  // start of the message; empty: within the limits
  QString pngProblem;
};

// The four message openings, one for each limit: card render size, paper size, cards per sheet,
// and page count.
const QString CARD = QStringLiteral("La carte est trop grande pour être rendue");
const QString PAPER = QStringLiteral("Le format papier est trop grand");
const QString PER_SHEET = QStringLiteral("Trop de cartes par feuille");
const QString PAGES = QStringLiteral("Le PDF aurait trop de pages");
}  // namespace

TEST(ExportLimits, RefuseOnlyWhatCannotRenderOrLayOut) {
  const LimitCase cases[] = {
      {"defaults", [](TDeckProject&) {}, "", ""},
      {"an A0 poster card on A0 paper",
       [](TDeckProject& p) {
         p.CardWidth = 841, p.CardHeight = 1189;
         p.PaperWidthMM = 861, p.PaperHeightMM = 1209;
       },
       "", ""},
      {"a card a kilometre wide", [](TDeckProject& p) { p.CardWidth = 1e7; }, CARD, CARD},
      {"a card far too tall", [](TDeckProject& p) { p.CardHeight = 1e300; }, CARD, CARD},
      {"a side beyond what a JPEG holds, though thin",
       [](TDeckProject& p) { p.CardWidth = 5600, p.CardHeight = 10; }, CARD, CARD},
      {"sides within the JPEG limit, pixels beyond a gigabyte",
       [](TDeckProject& p) { p.CardWidth = 1500, p.CardHeight = 1500; }, CARD, CARD},
      {"paper of the largest PDF page",
       [](TDeckProject& p) { p.PaperWidthMM = 5080, p.PaperHeightMM = 5080; }, "", ""},
      {"paper beyond it: only the PDF cares", [](TDeckProject& p) { p.PaperHeightMM = 5081; },
       PAPER, ""},
      {"65 m paper with 1 mm cards",
       [](TDeckProject& p) {
         p.PaperWidthMM = p.PaperHeightMM = 65556;
         p.CardWidth = p.CardHeight = 1, p.Spacing = 0;
       },
       PAPER, ""},
      {"100 x 100 cards on a sheet",
       [](TDeckProject& p) {
         p.CardWidth = p.CardHeight = 1, p.Spacing = 0, p.MarginX = p.MarginY = 0;
         p.PaperWidthMM = p.PaperHeightMM = 100;
       },
       "", ""},
      {"one more column",
       [](TDeckProject& p) {
         p.CardWidth = p.CardHeight = 1, p.Spacing = 0, p.MarginX = p.MarginY = 0;
         p.PaperWidthMM = 101, p.PaperHeightMM = 100;
       },
       PER_SHEET, ""},
      {"50 000 sheets",
       [](TDeckProject& p) {
         p.FrontImages = QStringList(50000, "a.png");
         p.PaperWidthMM = 100, p.PaperHeightMM = 120;  // one card per sheet
       },
       "", ""},
      {"one sheet more",
       [](TDeckProject& p) {
         p.FrontImages = QStringList(50001, "a.png");
         p.PaperWidthMM = 100, p.PaperHeightMM = 120;
       },
       PAGES, ""},
  };
  for (const LimitCase& c : cases) {
    TDeckProject p;
    // One face keeps the deck non-empty; cases that need more replace it.
    p.FrontImages = {"face.png"};
    c.setUp(p);
    const QString pdf = ExportLimitProblem(p, TExportKind::Pdf);
    const QString png = ExportLimitProblem(p, TExportKind::Png);
    EXPECT_EQ(pdf.left(c.pdfProblem.size()), c.pdfProblem) << c.what << ": " << pdf.toStdString();
    // The prefix check alone would accept any message when none is expected, so emptiness is
    // checked too.
    EXPECT_EQ(pdf.isEmpty(), c.pdfProblem.isEmpty()) << c.what << ": " << pdf.toStdString();
    EXPECT_EQ(png.left(c.pngProblem.size()), c.pngProblem) << c.what << ": " << png.toStdString();
    EXPECT_EQ(png.isEmpty(), c.pngProblem.isEmpty()) << c.what << ": " << png.toStdString();
  }
}

TEST_F(DeckTest, BothExportsCheckTheLimitsBeforeAnyWork) {
  // A card 1.5 m square fits its paper, but not in memory at 300 DPI.
  FProject.FrontImages = {Solid("face.png", Qt::red)};
  // At 300 DPI a 1500 mm side is about 17 700 px, the same size refused in the limits table above.
  FProject.CardWidth = FProject.CardHeight = 1500;
  FProject.PaperWidthMM = FProject.PaperHeightMM = 1600;
  // The card limit holds for both kinds, so the PNG kind's message is also the one the PDF export
  // must raise.
  const QString expected = ExportLimitProblem(FProject, TExportKind::Png);
  ASSERT_FALSE(expected.isEmpty());
  try {
    ExportProjectToPdf(FProject, PathOf("deck.pdf"));
    ADD_FAILURE() << "the PDF export accepted a card 1.5 m square";
  } catch (const QuilloryError& e) {
    EXPECT_EQ(e.Message(), expected);
  }
  // The folder exists before the export, so its emptiness afterwards shows the export wrote
  // nothing before refusing.
  ASSERT_TRUE(QDir().mkpath(PathOf("png")));
  try {
    ExportProjectToPngFolder(FProject, PathOf("png"), true);
    ADD_FAILURE() << "the PNG export accepted a card 1.5 m square";
  } catch (const QuilloryError& e) {
    EXPECT_EQ(e.Message(), expected);
  }
  // Neither export leaves a file behind: the PDF is never created and the PNG folder stays empty.
  EXPECT_FALSE(QFile::exists(PathOf("deck.pdf")));
  EXPECT_TRUE(QDir(PathOf("png")).isEmpty());
}
