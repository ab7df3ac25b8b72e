// The PNG folder export: file names, backs, transparency and progress.
#include <QDir>
#include <QImage>

#include "deckfixture.h"
#include "pdfexport_exports.h"
#include "quilloryerror.h"
#include "testfiles.h"

namespace {
QStringList Files(const QString& folder) {
  return QDir(folder).entryList({"*"}, QDir::Files | QDir::Hidden, QDir::Name);
}
}  // namespace

TEST_F(DeckTest, PngFileNamesArePaddedToTheDeckSize) {
  // Small cards keep the test quick; names do not depend on the card size.
  FProject.CardWidth = 5;
  FProject.CardHeight = 7;
  const QString face = Solid("face.png", Qt::red);
  struct Case {
    int faces;
    QString first, last;
  } cases[] = {{9, "carte_1.png", "carte_9.png"},
               {54, "carte_01.png", "carte_54.png"},
               {120, "carte_001.png", "carte_120.png"}};
  for (const Case& c : cases) {
    const QString folder = PathOf(QString("out%1").arg(c.faces));
    QDir().mkpath(folder);
    FProject.FrontImages.clear();
    for (int i = 0; i < c.faces; ++i) FProject.FrontImages << face;
    std::vector<int> done;
    ExportProjectToPngFolder(FProject, folder, true, [&](int d, int total) {
      EXPECT_EQ(total, c.faces);
      done.push_back(d);
    });
    const QStringList files = Files(folder);
    ASSERT_EQ(files.size(), c.faces);  // no back asked for, none set
    EXPECT_EQ(files.first(), c.first);
    EXPECT_EQ(files.last(), c.last);
    ASSERT_EQ(int(done.size()), c.faces);
    for (int i = 0; i < c.faces; ++i) EXPECT_EQ(done[size_t(i)], i + 1);
  }
}

TEST_F(DeckTest, PngBacksAreWrittenOnceEachWhenAskedFor) {
  FProject.CardWidth = 10;
  FProject.CardHeight = 14;
  const QString a = Solid("a.png", Qt::red), b = Solid("b.png", Qt::green),
                c = Solid("c.png", Qt::blue);
  QDir().mkpath(PathOf("x"));
  QDir().mkpath(PathOf("y"));
  FProject.FrontImages = {a, b, c};
  FProject.BackImagePath = Solid("back.png", Qt::black);
  const QString rouge = Solid("x/verso_rouge.jpg", Qt::red);
  FProject.BackImagesPerCard.SetValue(a, rouge);
  FProject.BackImagesPerCard.SetValue(b, rouge);
  FProject.BackImagesPerCard.SetValue(
      c, Solid("y/verso_rouge.png", Qt::yellow));  // same name, sorts later
  FProject.BackImagesPerCard.SetValue(PathOf("gone.png"), PathOf("missing.png"));
  FProject.BackImagesPerCard.SetValue(PathOf("blank.png"), "");
  // Another letter case is another file, written under its own name.
  FProject.BackImagesPerCard.SetValue(PathOf("d.png"), Solid("x/Verso_rouge.jpg", Qt::green));

  QDir().mkpath(PathOf("with"));
  ExportProjectToPngFolder(FProject, PathOf("with"), true);
  EXPECT_EQ(Files(PathOf("with")),
            (QStringList{"carte_1.png", "carte_2.png", "carte_3.png", "dos.png",
                         "dos_Verso_rouge.png", "dos_verso_rouge.png"}));
  EXPECT_EQ(QColor(QImage(PathOf("with/dos_verso_rouge.png")).pixel(59, 83)), QColor(Qt::yellow));
  const QColor green = QImage(PathOf("with/dos_Verso_rouge.png")).pixel(59, 83);
  EXPECT_TRUE(green.green() > 200 && green.red() < 60 && green.blue() < 60);

  QDir().mkpath(PathOf("without"));
  ExportProjectToPngFolder(FProject, PathOf("without"), false);
  EXPECT_EQ(Files(PathOf("without")), (QStringList{"carte_1.png", "carte_2.png", "carte_3.png"}));
}

TEST_F(DeckTest, PngCardsKeepTransparentCorners) {
  FProject.FrontImages = {Solid("face.png", Qt::red)};
  QDir().mkpath(PathOf("out"));
  ExportProjectToPngFolder(FProject, PathOf("out"), false);
  const QImage card(PathOf("out/carte_1.png"));
  ASSERT_EQ(card.size(), QSize(750, 1050));
  EXPECT_TRUE(card.hasAlphaChannel());
  EXPECT_EQ(qAlpha(card.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(card.pixel(749, 1049)), 0);
  EXPECT_EQ(card.pixel(375, 525), qRgb(255, 0, 0));
}

TEST_F(DeckTest, PngErrors) {
  QDir().mkpath(PathOf("out"));
  try {
    ExportProjectToPngFolder(FProject, PathOf("out"), true);
    ADD_FAILURE();
  } catch (const QuilloryError& e) {
    EXPECT_EQ(e.Message(), "Aucune carte (recto) n'a été importée.");
  }
  FProject.CardWidth = 10;
  FProject.CardHeight = 14;
  FProject.FrontImages = {Solid("a.png", Qt::red), PathOf("missing.png"), Solid("c.png", Qt::blue)};
  try {
    ExportProjectToPngFolder(FProject, PathOf("out"), true, {}, {2, nullptr});
    ADD_FAILURE();
  } catch (const QuilloryError& e) {
    EXPECT_EQ(e.Message(), "Image introuvable ou illisible : " + PathOf("missing.png"));
  }
  EXPECT_EQ(Files(PathOf("out")), QStringList{"carte_1.png"});  // what was written stays
}
