// The print-shop exports of the main window: its dialog of bleed, order and backs, the
// PDF and the PNG files that dialog's choices give, and the paper fitted to the cards.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "cardsizefields.h"
#include "formfixture.h"
#include "modalscript.h"
#include "papersizedialog.h"
#include "printshop.h"
#include "printshopdialog.h"
#include "pdftools.h"
#include "testfiles.h"
#include "unitpdfpreview.h"

namespace {
template <typename T>
T* Named(QWidget* dialog, const QString& text) {
  for (T* w : dialog->findChildren<T*>())
    if (w->text() == text) return w;
  return nullptr;
}

class PrintShopTest : public FormTest {
 protected:
  // A poker deck of three faces and a shared back, its pictures sharp enough to raise no
  // resolution question.
  TForm1& PokerDeck() {
    QStringList faces;
    for (int i = 0; i < 3; ++i)
      faces << Image(QStringLiteral("f%1.png").arg(i), QColor::fromHsv(i * 90, 200, 220), 750, 1050);
    TForm1& form = FormWithDeck(faces);
    form.EditProject([&](TDeckProject& p) {
      p.CardWidth = 63.5;
      p.CardHeight = 88.9;
      p.BackImagePath = Image("back.png", Qt::darkBlue, 750, 1050);
    });
    return form;
  }
};
}  // namespace

// The choices made in the dialog are the export's: the same bytes as the engine writes
// for them, the page count and the boxes of the bleed chosen. The dialog opens on the
// last choices.
TEST_F(PrintShopTest, TheDialogsChoicesMakeThePdf) {
  TForm1& form = PokerDeck();
  struct Case {
    TPrintShopOptions options;
    int pages;
    const char* boxes;
  } cases[] = {
      {{3.175, TPrintShopOrder::FrontsThenBacks, true}, 6,
       "/MediaBox [0 0 198 270] /BleedBox [0 0 198 270] /TrimBox [9 9 189 261]"},
      {{0, TPrintShopOrder::Alternate, false}, 3,
       "/MediaBox [0 0 180 252] /BleedBox [0 0 180 252] /TrimBox [0 0 180 252]"},
  };
  TPrintShopOptions last;
  int run = 0;
  for (const Case& c : cases) {
    const QString out = PathOf(QStringLiteral("shop%1.pdf").arg(run++));
    FPrintShopAnswers = {c.options};
    FSaveFileAnswers = {out};
    FAnswers = {TMsgButton::Yes, TMsgButton::No};
    FBoxes.clear();
    form.ExportPrintShopClick();

    ASSERT_EQ(FPrintShopDialogs.size(), size_t(run));
    EXPECT_TRUE(FPrintShopDialogs.back().second) << "the order is asked for a PDF";
    EXPECT_EQ(FPrintShopDialogs.back().first.BleedMM, last.BleedMM);
    EXPECT_EQ(FPrintShopDialogs.back().first.IncludeBacks, last.IncludeBacks);
    last = c.options;
    ASSERT_EQ(FBoxes.size(), 2u);
    // The summary first, of the choices made.
    EXPECT_EQ(FBoxes[0].Caption, "Résumé avant export");
    EXPECT_EQ(FBoxes[0].Text, PrintShopSummaryText(form.Project(), c.options, {}) +
                                  "\r\n\r\nContinuer l'export ?");
    EXPECT_TRUE(FBoxes[0].Text.contains(QStringLiteral("PDF pour imprimeur : %1 page(s)").arg(c.pages)));
    EXPECT_EQ(FBoxes[1].Caption, "Export réussi");
    EXPECT_EQ(FBoxes[1].Text, "Le PDF pour l'imprimeur est enregistré sous :\r\n" + out +
                                  "\r\n\r\nVoulez-vous l'ouvrir maintenant ?");
    const QByteArray pdf = ReadBytes(out);
    EXPECT_EQ(pdf.count("/Type /Page "), c.pages);
    EXPECT_EQ(pdf.count(c.boxes), c.pages) << c.boxes;
    EXPECT_TRUE(QpdfAccepts(out));
    const QString reference = PathOf("reference.pdf");
    ExportProjectForPrintShop(form.Project(), reference, c.options);
    EXPECT_EQ(pdf, ReadBytes(reference));
  }
  EXPECT_EQ(FFileDialogs.back().Title, "Enregistrer le PDF pour imprimeur");
}

// A PDF that cannot be written is said in the failure box, and nothing is left behind:
// one of the deck's own pictures chosen as the output, or a folder that is gone.
TEST_F(PrintShopTest, APdfThatCannotBeWrittenIsSaidAndLeavesNothing) {
  TForm1& form = PokerDeck();
  const QString face = form.Project().FrontImages[0];
  const QByteArray faceBytes = ReadBytes(face);
  for (const QString& out : {face, PathOf("gone/shop.pdf")}) {
    SCOPED_TRACE(out.toStdString());
    FPrintShopAnswers = {TPrintShopOptions{}};
    FSaveFileAnswers = {out};
    FAnswers = {TMsgButton::Yes, TMsgButton::Ok};
    FBoxes.clear();
    form.ExportPrintShopClick();
    ASSERT_EQ(FBoxes.size(), 2u);
    EXPECT_EQ(FBoxes[1].Caption, "Erreur lors de l'exportation");
    EXPECT_TRUE(FBoxes[1].Text.startsWith("Une erreur s'est produite lors de la création du PDF :\r\n"))
        << FBoxes[1].Text.toStdString();
    EXPECT_EQ(FBoxes[1].Icon, TMsgIcon::Error);
  }
  EXPECT_EQ(ReadBytes(face), faceBytes);
  EXPECT_FALSE(QDir(PathOf("gone")).exists());
}

// The summary before the print-shop PDF warns as the sheets' does: a picture too coarse
// for the card, one the card stretches, a custom back that is gone. Refused, nothing
// more is asked.
TEST_F(PrintShopTest, TheSummaryWarnsBeforeTheFileIsAskedFor) {
  TForm1& form = PokerDeck();
  form.EditProject([&](TDeckProject& p) {
    p.FrontImages << Image("coarse.png", Qt::red, 120, 168) << Image("wide.png", Qt::green, 1500, 700);
    p.BackImagesPerCard.SetValue(p.FrontImages[0], PathOf("gone.png"));
  });
  FPrintShopAnswers = {TPrintShopOptions{}};
  FAnswers = {TMsgButton::No};
  form.ExportPrintShopClick();
  ASSERT_EQ(FBoxes.size(), 1u);
  const QString& summary = FBoxes[0].Text;
  EXPECT_TRUE(summary.contains("⚠ 1 image(s) en résolution insuffisante")) << summary.toStdString();
  EXPECT_TRUE(summary.contains("coarse.png")) << summary.toStdString();
  EXPECT_TRUE(summary.contains("wide.png")) << summary.toStdString();
  EXPECT_TRUE(summary.contains("Dos personnalisé introuvable : ")) << summary.toStdString();
  EXPECT_TRUE(FFileDialogs.empty());
}

TEST_F(PrintShopTest, CancellingTheDialogAsksNothingMoreAndWritesNothing) {
  TForm1& form = PokerDeck();
  FPrintShopAnswers = {std::nullopt, std::nullopt};
  form.ExportPrintShopClick();
  form.ExportPngPrintShopClick();
  EXPECT_TRUE(FFileDialogs.empty());
  EXPECT_TRUE(FFolderDialogs.empty());
  EXPECT_TRUE(FBoxes.empty());
}

// "pour imprimeur": the card plus its bleed, each back beside its card, and no question
// about backs beyond the dialog's box.
TEST_F(PrintShopTest, PngForAPrintShopIsTheCardPlusItsBleed) {
  TForm1& form = PokerDeck();
  const QString folder = PathOf("cards");
  QDir().mkpath(folder);
  FPrintShopAnswers = {TPrintShopOptions{3.048, TPrintShopOrder::Alternate, true}};
  FFolderAnswers = {folder};
  FAnswers = {TMsgButton::No};
  form.ExportPngPrintShopClick();

  ASSERT_EQ(FPrintShopDialogs.size(), 1u);
  EXPECT_FALSE(FPrintShopDialogs[0].second) << "files have no page order";
  ASSERT_EQ(FBoxes.size(), 1u);
  EXPECT_EQ(FBoxes[0].Caption, "Export réussi");
  EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
            (QStringList{"carte_1.png", "carte_1_dos.png", "carte_2.png", "carte_2_dos.png",
                         "carte_3.png", "carte_3_dos.png"}));
  for (const QString name : {"carte_2.png", "carte_2_dos.png"}) {
    const QImage png(folder + "/" + name);
    EXPECT_EQ(png.size(), QSize(822, 1122)) << name.toStdString();
    EXPECT_FALSE(png.hasAlphaChannel()) << name.toStdString();
  }
}

// The dialog itself, as a user fills it: a preset, the order, the backs box; cancelled,
// it gives nothing. Without the order (files), the order is not shown.
TEST(PrintShopDialog, PresetsOrderAndBacksAreWhatItGives) {
  std::optional<TPrintShopOptions> chosen;
  {
    TModalScript script([](QWidget* dialog) {
      Named<QPushButton>(dialog, "1/8 po (3,175 mm)")->click();
      Named<QRadioButton>(dialog, "Tous les rectos puis tous les versos")->click();
      Named<QCheckBox>(dialog, "Inclure les dos")->click();
      EXPECT_FALSE(Named<QRadioButton>(dialog, "Recto, verso, recto, verso…")->isEnabled())
          << "no backs, no order";
      Named<QPushButton>(dialog, "Exporter")->click();
      return true;
    });
    chosen = AskPrintShopOptions(nullptr, TPrintShopOptions(), true);
  }
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->BleedMM, 3.175);
  EXPECT_EQ(chosen->Order, TPrintShopOrder::FrontsThenBacks);
  EXPECT_FALSE(chosen->IncludeBacks);

  {
    TModalScript script([](QWidget* dialog) {
      EXPECT_TRUE(dialog->findChildren<QRadioButton*>().isEmpty()) << "files have no order";
      auto* bleed = dialog->findChild<QDoubleSpinBox*>();
      EXPECT_EQ(bleed->value(), 3) << "the default bleed";
      EXPECT_EQ(bleed->maximum(), 6);
      Named<QPushButton>(dialog, "36 px (3,048 mm)")->click();
      Named<QPushButton>(dialog, "Annuler")->click();
      return true;
    });
    EXPECT_FALSE(AskPrintShopOptions(nullptr, TPrintShopOptions(), false));
  }
}

// "Ajusté aux cartes": the grid asked through the dialogs object, the page its size, and
// following the cards when they change; another paper ends it.
TEST_F(FormTest, APaperFittedToTheCardsFollowsThem) {
  TForm1& form = FormWithDeck({Image("a.png", Qt::red)});
  std::optional<QSize> answer = QSize(3, 2);
  QSize asked;
  form.Dialogs().AskCardGrid = [&](QSize initial) {
    asked = initial;
    return answer;
  };
  const int fitIndex = Part<QComboBox>(form, "Format papier (export PDF)")->count() - 1;
  const auto choose = [&](int index) {
    Part<QComboBox>(form, "Format papier (export PDF)")->setCurrentIndex(index);
    emit Part<QComboBox>(form, "Format papier (export PDF)")->activated(index);
  };
  const TDeckProject& p = form.Project();
  choose(fitIndex);
  EXPECT_EQ(asked, QSize(3, 3));
  EXPECT_EQ(p.PaperFitCols, 3);
  EXPECT_EQ(p.PaperFitRows, 2);
  EXPECT_DOUBLE_EQ(p.PaperWidthMM, 2 * p.MarginX + 3 * p.CardWidth + 2 * p.Spacing);
  EXPECT_DOUBLE_EQ(p.PaperHeightMM, 2 * p.MarginY + 2 * p.CardHeight + p.SpacingY());
  EXPECT_EQ(Part<QComboBox>(form, "Format papier (export PDF)")->currentText(), "Ajusté aux cartes (3 x 2)");
  EXPECT_FALSE(Part<QCheckBox>(form, "Paysage")->isEnabled());
  EXPECT_TRUE(p.IsDirty);

  OnlyPart<TCardSizeFields>(form)->SpnWidth->setValue(50);
  EXPECT_DOUBLE_EQ(p.PaperWidthMM, 2 * p.MarginX + 150 + 2 * p.Spacing);

  // Cancelled, the grid stays; asked again, it starts from the grid in use.
  answer.reset();
  choose(fitIndex);
  EXPECT_EQ(asked, QSize(3, 2));
  EXPECT_EQ(p.PaperFitCols, 3);
  EXPECT_EQ(Part<QComboBox>(form, "Format papier (export PDF)")->currentText(), "Ajusté aux cartes (3 x 2)");

  choose(0);  // A4
  EXPECT_FALSE(p.HasPaperFit());
  EXPECT_EQ(p.PaperWidthMM, 210);
  EXPECT_EQ(Part<QComboBox>(form, "Format papier (export PDF)")->itemText(fitIndex), "Ajusté aux cartes...");
  EXPECT_TRUE(Part<QCheckBox>(form, "Paysage")->isEnabled());
}

// The print preview offers the fitted paper too, and its page follows the margins and
// gaps set there.
TEST_F(FormTest, ThePrintPreviewFitsThePaperAndKeepsItFitted) {
  TDeckProject p;
  for (int i = 0; i < 5; ++i) p.FrontImages << Image(QStringLiteral("f%1.png").arg(i), Qt::red);
  TFormPdfPreview preview(nullptr, p);
  TDialogs dialogs(nullptr);
  dialogs.AskCardGrid = [](QSize) { return std::optional<QSize>(QSize(2, 2)); };
  preview.Dialogs = &dialogs;
  preview.show();
  const int fitIndex = preview.CmbPaperFormat->count() - 1;
  preview.CmbPaperFormat->setCurrentIndex(fitIndex);
  emit preview.CmbPaperFormat->activated(fitIndex);
  ASSERT_TRUE(p.HasPaperFit());
  EXPECT_TRUE(p.IsDirty);
  EXPECT_EQ(preview.CmbPaperFormat->currentText(), "Ajusté aux cartes (2 x 2)");
  ASSERT_TRUE(QTest::qWaitFor([&] { return preview.IsSheetComplete(); }, 10000));
  EXPECT_EQ(preview.FPageCount, 4) << "the first sheet holds the grid";

  preview.SpnMarginX->setValue(8);
  preview.SpnSpacing->setValue(3);
  EXPECT_DOUBLE_EQ(p.PaperWidthMM, 16 + 2 * p.CardWidth + 3);
  EXPECT_DOUBLE_EQ(p.PaperHeightMM, 2 * p.MarginY + 2 * p.CardHeight + 3);
  ASSERT_TRUE(QTest::qWaitFor([&] { return preview.IsSheetComplete(); }, 10000));
  EXPECT_EQ(preview.FPageCount, 4);
}

TEST(PaperCardGridDialog, GivesTheColumnsAndRowsTyped) {
  TModalScript script([](QWidget* dialog) {
    const QList<QSpinBox*> boxes = dialog->findChildren<QSpinBox*>();
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0]->value(), 3);
    EXPECT_EQ(boxes[1]->maximum(), PAPER_FIT_MAX);
    boxes[0]->setValue(4);
    boxes[1]->setValue(2);
    Named<QPushButton>(dialog, "OK")->click();
    return true;
  });
  EXPECT_EQ(AskPaperCardGrid(nullptr, QSize(3, 3)), QSize(4, 2));
}
