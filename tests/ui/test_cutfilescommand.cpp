// "Exporter les lignes de coupe...": DXF question, folder, the files, and the boxes
// that say how it went.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "formfixture.h"
#include "testfiles.h"

TEST_F(FormTest, CutFilesCommandWritesTheFilesAndOffersTheFolder) {
  TForm1& form = Form();
  EXPECT_FALSE(Command(form, "Exporter les lignes de coupe...")->isEnabled());  // no cards yet
  QStringList faces;
  for (int i = 0; i < 7; ++i) faces << Image(QString("f%1.png").arg(i), Qt::red);
  FormWithDeck(faces);
  ASSERT_TRUE(Command(form, "Exporter les lignes de coupe...")->isEnabled());

  // Cancelled at the question, then at the folder: nothing is written, and no folder is
  // made. The folder dialog makes a folder typed into it, as the real one does once the
  // user agrees; the question comes first, so its "Annuler" leaves no empty folder.
  const QString typed = PathOf("nouveau");
  const auto scripted = form.Dialogs().SelectFolder;
  form.Dialogs().SelectFolder = [&](const QString& title, const QString& initialDir) {
    QDir().mkpath(typed);
    return scripted(title, initialDir);
  };
  FAnswers.push_back(TMsgButton::Cancel);
  Command(form, "Exporter les lignes de coupe...")->trigger();
  EXPECT_FALSE(QFileInfo::exists(typed)) << "cancelled at the question";
  form.Dialogs().SelectFolder = scripted;
  FAnswers.push_back(TMsgButton::Yes);
  FFolderAnswers.push_back("");
  Command(form, "Exporter les lignes de coupe...")->trigger();
  EXPECT_TRUE(FFolderAnswers.empty());
  const QString folder = PathOf("coupe");
  ASSERT_TRUE(QDir().mkpath(folder));

  // With DXF, and the folder opened afterwards.
  FFolderAnswers.push_back(folder);
  FAnswers.push_back(TMsgButton::Yes);
  FAnswers.push_back(TMsgButton::Yes);
  FBoxes.clear();
  Command(form, "Exporter les lignes de coupe...")->trigger();
  EXPECT_EQ(QDir(folder).entryList(QDir::Files),
            (QStringList{"decoupe_1.dxf", "decoupe_1.svg", "decoupe_2.dxf", "decoupe_2.svg"}));
  ASSERT_EQ(FBoxes.size(), 2u);
  EXPECT_EQ(FBoxes[0].Icon, TMsgIcon::Question);
  EXPECT_EQ(FBoxes[1].Caption, QString::fromUtf8("Export terminé"));
  EXPECT_TRUE(FBoxes[1].Text.startsWith(
      QString::fromUtf8("4 fichier(s) de lignes de coupe écrit(s) dans :\r\n")));
  ASSERT_EQ(FOpenedUrls.size(), 1u);
  EXPECT_EQ(FOpenedUrls[0], QUrl::fromLocalFile(folder));
  EXPECT_FALSE(form.Project().IsDirty);  // exporting changes nothing in the project
}

TEST_F(FormTest, CutFilesCommandReportsAnError) {
  TForm1& form = Form();
  form.EditProject([&](TDeckProject& p) {
    p.FrontImages << Image("f.png", Qt::red);
    p.CardWidth = 500;  // fits on no sheet
  });
  form.RefreshAllUIFromProject();
  FFolderAnswers.push_back(PathOf(""));
  FAnswers.push_back(TMsgButton::No);
  FAnswers.push_back(TMsgButton::Ok);
  Command(form, "Exporter les lignes de coupe...")->trigger();
  ASSERT_EQ(FBoxes.size(), 2u);
  EXPECT_EQ(FBoxes[1].Icon, TMsgIcon::Error);
  EXPECT_EQ(
      FBoxes[1].Text,
      QString::fromUtf8("Erreur lors de l'export des lignes de coupe : Les dimensions ou marges "
                        "sont trop grandes pour tenir sur la page choisie."));
  EXPECT_TRUE(QDir(PathOf("")).entryList({"decoupe_*"}).isEmpty());
  EXPECT_TRUE(FOpenedUrls.empty());
}
