// quillory-cli extract run for real: what it says page by page, the project it writes,
// the grid given on its command line, and its one-line refusals.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "../cli/clirun.h"
#include "DeckDataModel.h"
#include "pdffixtures.h"
#include "pdftools.h"
#include "testfiles.h"

namespace {
class CliExtract : public testing::Test {
 protected:
  void SetUp() override {
    // The templates of the source tree, as a run from there finds them.
    QDir(FDir.path()).mkpath(QStringLiteral("gabarits"));
    for (const QString& name : QDir(QStringLiteral(QUILLORY_TEMPLATES)).entryList({"*.json"}))
      QFile::copy(QDir(QStringLiteral(QUILLORY_TEMPLATES)).filePath(name),
                  FDir.filePath(QStringLiteral("gabarits/") + name));
    FBefore = QDir::currentPath();
    QDir::setCurrent(FDir.path());
  }
  void TearDown() override { QDir::setCurrent(FBefore); }
  QString PathOf(const QString& name) const { return FDir.filePath(name); }
  QTemporaryDir FDir;
  QString FBefore;
};

QString EmbeddedSheetWithSharedBack(const QString& path) {
  TSheetPage fronts, back;
  fronts.CardsMM = GridRects(3, 3, QSizeF(63.5, 88.9), QPointF(9, 14), QPointF(0, 0));
  for (int i = 0; i < 9; ++i) fronts.Jpegs << CardJpeg(QColor::fromHsv(i * 40, 200, 200), 375, 525);
  back.CardsMM = {QRectF(70, 100, 63.5, 88.9)};
  back.Jpegs = {CardJpeg(Qt::darkBlue, 375, 525)};
  WriteImageSheetPdf(path, {fronts, back});
  return path;
}
}  // namespace

TEST_F(CliExtract, WritesTheCardsAndAProjectThatUsesThem) {
  const QString pdf = EmbeddedSheetWithSharedBack(PathOf(QStringLiteral("jeu.pdf")));
  const CliRun run = RunCli({QStringLiteral("extract"), pdf, PathOf(QStringLiteral("jeu_cartes")),
                             QStringLiteral("--backs"), QStringLiteral("2"),
                             QStringLiteral("--project"), PathOf(QStringLiteral("jeu.json"))});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.startsWith(QStringLiteral(
      "page 1 : 3 x 3 cartes de 63,5 x 88,9 mm, images intégrées\n"
      "page 2 : 1 carte de 63,5 x 88,9 mm, images intégrées, dos\n"
      "9 cartes écrites dans ")))
      << run.out.toStdString();
  EXPECT_TRUE(run.out.contains(QStringLiteral("Cartes de 63,5 × 88,9 mm (Poker Standard)\n")));
  TDeckProject project;
  project.LoadFromFile(PathOf(QStringLiteral("jeu.json")));
  ASSERT_EQ(project.FrontImages.size(), 9);
  EXPECT_EQ(QFileInfo(project.FrontImages[0]).fileName(), QStringLiteral("carte_001.jpg"));
  EXPECT_EQ(QFileInfo(project.BackImagePath).fileName(), QStringLiteral("dos_001.jpg"));
  EXPECT_TRUE(QFileInfo::exists(project.BackImagePath));
  EXPECT_EQ(project.TemplateName, QStringLiteral("Poker Standard"));
}

TEST_F(CliExtract, TheGridGivenOnTheCommandLine) {
  const QList<QRectF> trims = WriteVectorSheetPdf(PathOf(QStringLiteral("vect.pdf")));
  const QString origin =
      QStringLiteral("%1;%2").arg(trims[0].left(), 0, 'f', 2).arg(trims[0].top(), 0, 'f', 2);
  const CliRun run = RunCli({QStringLiteral("extract"), PathOf(QStringLiteral("vect.pdf")),
                             PathOf(QStringLiteral("out")), QStringLiteral("--grid=2x4"),
                             QStringLiteral("--card=88,9x63,5"), QStringLiteral("--origin"), origin,
                             QStringLiteral("--gap"), QStringLiteral("4,4"), QStringLiteral("--jobs"),
                             QStringLiteral("1")});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.startsWith(
      QStringLiteral("page 1 : 2 x 4 cartes de 88,9 x 63,5 mm, grille donnée\n")))
      << run.out.toStdString();
  EXPECT_EQ(QDir(PathOf(QStringLiteral("out"))).entryList(QDir::Files).size(), 8);
}

TEST_F(CliExtract, RefusesInOneLineAndWritesNothing) {
  const QString good = EmbeddedSheetWithSharedBack(PathOf(QStringLiteral("jeu.pdf")));
  const QString encrypted = PathOf(QStringLiteral("protege.pdf"));
  ASSERT_EQ(RunTool(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QStringLiteral("a"),
                                             QStringLiteral("b"), QStringLiteral("256"),
                                             QStringLiteral("--"), good, encrypted}),
            0);
  const QString blank = PathOf(QStringLiteral("blanc.pdf"));
  WriteImageSheetPdf(blank, {TSheetPage{}, TSheetPage{}, TSheetPage{}});
  const QString out = PathOf(QStringLiteral("sortie"));
  struct {
    QStringList Args;
    QString Message;
    int Exit;
  } cases[] = {
      {{encrypted, out}, QStringLiteral("est protégé par un mot de passe"), 1},
      {{blank, out},
       QStringLiteral("quillory-cli: page 1 : aucune grille de cartes trouvée : donnez-la avec "
                      "--grid CxR et --card LxH"),
       1},
      {{blank, out, QStringLiteral("--backs"), QStringLiteral("alternate")},
       QStringLiteral("3 pages prises : les dos en demandent un nombre pair"), 1},
      {{good, out, QStringLiteral("--pages"), QStringLiteral("1-9")},
       QStringLiteral("Page 9 absente du PDF, qui en compte 2."), 1},
      {{PathOf(QStringLiteral("absent.pdf")), out}, QStringLiteral("Fichier introuvable"), 1},
      {{good, out, QStringLiteral("--dpi"), QStringLiteral("500")},
       QStringLiteral("valeur incorrecte pour --dpi : 500 (300 ou 600)"), 2},
      {{good, out, QStringLiteral("--grid"), QStringLiteral("3")},
       QStringLiteral("valeur incorrecte pour --grid : 3 (exemple : 3x3)"), 2},
      {{good}, QStringLiteral("usage : quillory-cli extract JEU.pdf DOSSIER"), 2},
  };
  for (const auto& c : cases) {
    const CliRun run = RunCli(QStringList{QStringLiteral("extract")} + c.Args);
    EXPECT_TRUE(RefusedWithOneLine(run, c.Message, c.Exit)) << c.Args.join(' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(out)) << c.Args.join(' ').toStdString();
  }
}
