// "Imprimer une page de calibrage...": the sheet follows the project's paper and flip
// mode, is saved where the dialog says, and is offered for opening; failures are told.
#include <QAction>
#include <QFile>
#include <QMenu>

#include "formfixture.h"
#include "testfiles.h"

namespace {
QAction* MenuEntry(TForm1& form, const QString& caption) {
  for (QAction* a : MenuOf(form, "Fichier")->actions())
    if (a->text() == caption) return a;
  return nullptr;
}
}  // namespace

TEST_F(FormTest, CalibrationSheetFromTheFileMenu) {
  TForm1& form = Form();
  // Sizes are written with the locale's decimal separator: a French one here.
  const TLocaleScope french(QLocale(QLocale::French, QLocale::France));
  ShowAsOpened(form, [&](TDeckProject& p) {
    p.PaperWidthMM = 215.9;  // US Letter, turned over the short edge
    p.PaperHeightMM = 279.4;
    p.FlipShortEdge = true;
  });
  QAction* entry = MenuEntry(form, QStringLiteral("Imprimer une page de calibrage..."));
  ASSERT_NE(entry, nullptr);

  // Saved and opened.
  const QString sheet = PathOf("calibrage.pdf");
  FSaveFileAnswers.push_back(sheet);
  FAnswers.push_back(TMsgButton::Yes);
  entry->trigger();
  ASSERT_EQ(FFileDialogs.size(), 1u);
  EXPECT_EQ(FFileDialogs[0].Title, "Imprimer une page de calibrage");
  EXPECT_EQ(FFileDialogs[0].Filter, "Document PDF (*.pdf)|*.pdf");
  EXPECT_EQ(FFileDialogs[0].DefaultExt, "pdf");
  const QByteArray pdf = ReadBytes(sheet);
  EXPECT_EQ(pdf.count("/MediaBox [0 0 612 792]"), 2);
  EXPECT_TRUE(pdf.contains("Papier US Letter \\(215,9 \xD7 279,4 mm\\), retournement par le bord "
                           "court"));
  ASSERT_EQ(FBoxes.size(), 1u);
  EXPECT_EQ(FBoxes[0].Caption, "Page de calibrage");
  EXPECT_TRUE(FBoxes[0].Text.contains("\r\n" + sheet + "\r\n"));
  EXPECT_EQ(FBoxes[0].Icon, TMsgIcon::Information);
  EXPECT_EQ(FBoxes[0].Buttons, (QList<TMsgButton>{TMsgButton::Yes, TMsgButton::No}));
  EXPECT_EQ(FOpenedUrls, std::vector<QUrl>{QUrl::fromLocalFile(sheet)});
  EXPECT_FALSE(form.Project().IsDirty);  // the project itself is not touched

  // Cancelled: nothing written, nothing said.
  FSaveFileAnswers.push_back("");
  entry->trigger();
  EXPECT_EQ(FBoxes.size(), 1u);

  // A folder that does not exist: an error box, and nothing to open.
  const QString nowhere = PathOf("absent/calibrage.pdf");
  FSaveFileAnswers.push_back(nowhere);
  FAnswers.push_back(TMsgButton::Ok);
  entry->trigger();
  ASSERT_EQ(FBoxes.size(), 2u);
  EXPECT_EQ(FBoxes[1].Caption, "Erreur");
  EXPECT_TRUE(FBoxes[1].Text.startsWith("Impossible de créer la page de calibrage :\r\n"));
  EXPECT_EQ(FBoxes[1].Icon, TMsgIcon::Error);
  EXPECT_EQ(FBoxes[1].Buttons, QList<TMsgButton>{TMsgButton::Ok});
  EXPECT_FALSE(QFile::exists(nowhere));
  EXPECT_EQ(FOpenedUrls.size(), 1u);
}
