// "Enregistrer une page de calibrage...": the sheet follows the project's paper, flip and
// print mode, is saved where the dialog says, and is offered for opening; failures are told.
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
  QAction* entry = MenuEntry(form, QStringLiteral("Enregistrer une page de calibrage..."));
  ASSERT_NE(entry, nullptr);

  // Saved and opened.
  const QString sheet = PathOf("calibrage.pdf");
  FSaveFileAnswers.push_back(sheet);
  FAnswers.push_back(TMsgButton::Yes);
  entry->trigger();
  ASSERT_EQ(FFileDialogs.size(), 1u);
  EXPECT_EQ(FFileDialogs[0].Title, "Enregistrer une page de calibrage");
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

// The box says the sheet is a PDF to print and how: on both sides at once, or (manual
// print mode) page 1, the sheet fed back for the flip's edge, page 2; the sheet says the
// same. A fold or single-sided project gets the duplex sheet.
TEST_F(FormTest, CalibrationSheetFollowsThePrintMode) {
  TForm1& form = Form();
  struct Case {
    TPrintMode mode;
    bool shortEdge;
    QString advice;  // in the box
    QByteArray sheet;  // the start of the sheet's first step
  } cases[] = {
      {TPrintMode::Duplex, false,
       "Imprimez-la en recto verso, retournement par le bord long, à taille réelle, puis suivez "
       "les instructions du recto.",
       "1. Imprimez cette page en recto verso"},
      {TPrintMode::Manual, true,
       "Imprimez la page 1 seule, à taille réelle. Remettez la feuille dans le bac comme votre "
       "imprimante le demande pour la retourner par le bord court, puis imprimez la page 2 sur "
       "son autre face. Suivez ensuite les instructions du recto.",
       "1. Imprimez la page 1 seule"},
      {TPrintMode::Fold, false,
       "Imprimez-la en recto verso, retournement par le bord long, à taille réelle, puis suivez "
       "les instructions du recto.",
       "1. Imprimez cette page en recto verso"},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    form.EditProject([&](TDeckProject& p) {
      p.PrintMode = c.mode;
      p.FlipShortEdge = c.shortEdge;
    });
    const QString sheet = PathOf(QStringLiteral("calibrage%1.pdf").arg(run++));
    FBoxes.clear();
    FSaveFileAnswers.push_back(sheet);
    FAnswers.push_back(TMsgButton::No);
    form.MnuCalibrationClick();
    ASSERT_EQ(FBoxes.size(), 1u);
    EXPECT_EQ(FBoxes[0].Text,
              "La page de calibrage a été enregistrée en PDF, à imprimer depuis votre lecteur de "
              "PDF :\r\n" +
                  sheet + "\r\n\r\n" + c.advice + "\r\n\r\nVoulez-vous l'ouvrir maintenant ?");
    EXPECT_TRUE(ReadBytes(sheet).contains(c.sheet));
  }
}
