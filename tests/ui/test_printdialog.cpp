// The print preview as a print dialog: the page field and the keys on a long deck, what
// each mode leaves disabled and why, the sheets to export, printer profiles renamed and
// deleted, and its changes as steps of the project's history.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <memory>

#include "dialogs.h"
#include "formfixture.h"
#include "modalscript.h"
#include "paintbox.h"
#include "pdftools.h"
#include "printerprofiles.h"
#include "registrationmarks.h"
#include "unit1.h"
#include "unitpdfpreview.h"

namespace {

class PrintDialogTest : public FormTest {
 protected:
  // `cards` copies of one small face: six to a sheet at the default settings.
  TDeckProject Deck(int cards) {
    TDeckProject p;
    const QString face = Image("face.png", Qt::darkCyan);
    for (int i = 0; i < cards; ++i) p.FrontImages << face;
    p.IsDirty = false;
    return p;
  }

  std::unique_ptr<TFormPdfPreview> Open(TDeckProject& project) {
    auto preview = std::make_unique<TFormPdfPreview>(nullptr, project);
    preview->show();
    ProcessEvents();
    return preview;
  }
};

TEST_F(PrintDialogTest, ThePageFieldAndTheSheetsKeysReachAnySheetOfALongDeck) {
  TDeckProject project = Deck(500 * 6);
  auto preview = Open(project);
  ASSERT_EQ(preview->SpnPage->maximum(), 500);
  EXPECT_EQ(preview->LblPage->text(), "/ 500");
  // Typed: the sheet changes once the number is complete, not at "2" and "25".
  preview->SpnPage->setFocus();
  preview->SpnPage->selectAll();
  QTest::keyClicks(preview->SpnPage, "250");
  EXPECT_EQ(preview->FCurPage, 0);
  QTest::keyClick(preview->SpnPage, Qt::Key_Return);
  EXPECT_EQ(preview->FCurPage, 249);
  // The keys on the sheet.
  preview->PbCanvas->setFocus();
  const struct {
    int key;
    int page;
    bool backs;
  } steps[] = {{Qt::Key_End, 499, false},    {Qt::Key_Right, 499, false},
               {Qt::Key_PageUp, 498, false}, {Qt::Key_Left, 497, false},
               {Qt::Key_Home, 0, false},     {Qt::Key_Up, 0, false},
               {Qt::Key_PageDown, 1, false}, {Qt::Key_Down, 2, false},
               {Qt::Key_V, 2, true},         {Qt::Key_PageDown, 3, true},
               {Qt::Key_R, 3, false}};
  for (const auto& step : steps) {
    SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
    QTest::keyClick(preview->PbCanvas, Qt::Key(step.key));
    EXPECT_EQ(preview->FCurPage, step.page);
    EXPECT_EQ(preview->FShowBack, step.backs);
    EXPECT_EQ(preview->SpnPage->value(), step.page + 1);
  }
  EXPECT_EQ(preview->BtnVerso->isChecked(), false);
}

TEST_F(PrintDialogTest, WhatHasNoEffectInAModeIsDisabledAndSaysWhy) {
  TDeckProject project = Deck(3);
  auto preview = Open(project);
  const std::vector<QWidget*> backsPage{preview->SpnBackOffsetX, preview->SpnBackOffsetY,
                                        preview->SpnBackRotation, preview->SpnReadTopX,
                                        preview->SpnReadBottomX,  preview->SpnReadY,
                                        preview->BtnVerso,        preview->CmbFlipMode};
  const struct {
    int mode;  // in the list's order: duplex, manual, fold, single
    bool backsApply;
    const char* why;
  } modes[] = {{0, true, ""},
               {1, true, ""},
               {2, false, "Sans effet en mode « Pliage » : les dos sont sur la page des faces."},
               {3, false, "Sans effet en mode « Recto seul » : aucun dos n'est imprimé."}};
  for (const auto& mode : modes) {
    preview->CmbPrintMode->setCurrentIndex(mode.mode);
    for (QWidget* control : backsPage) {
      SCOPED_TRACE(control->accessibleName().toStdString() + " in mode " + std::to_string(mode.mode));
      EXPECT_EQ(control->isEnabled(), mode.backsApply);
      EXPECT_EQ(control->toolTip(), mode.backsApply ? QString() : QString::fromUtf8(mode.why));
    }
  }
  // A mark set that fixes the marks' sizes shows its own, not editable, and leaves the
  // project's values for the sets that do not.
  preview->CmbPrintMode->setCurrentIndex(0);
  project.RegistrationInsetMM = 8;
  preview->SpnMarkInset->setValue(8);
  preview->CmbRegistrationMarks->setCurrentIndex(
      int(MarkSetsInList().indexOf(TMarkSet::FourCorner6mm)));
  EXPECT_FALSE(preview->SpnMarkInset->isEnabled());
  EXPECT_EQ(preview->SpnMarkInset->value(), 5.5);
  EXPECT_EQ(preview->SpnMarkInset->toolTip(), "Fixé par « Repères à 4 équerres (6 mm) ».");
  EXPECT_EQ(project.RegistrationInsetMM, 8);
  preview->CmbRegistrationMarks->setCurrentIndex(int(MarkSetsInList().indexOf(TMarkSet::FourCorner)));
  EXPECT_TRUE(preview->SpnMarkInset->isEnabled());
  EXPECT_EQ(preview->SpnMarkInset->value(), 8);
  // The window's numbers take the decimal comma whatever the system's locale.
  EXPECT_EQ(preview->SpnMarkInset->text(), "8,0");
}

TEST_F(PrintDialogTest, SheetsToExportAreCheckedAsTypedAndHandedToTheExport) {
  TDeckProject project = Deck(6 * 4);
  auto preview = Open(project);
  const struct {
    const char* typed;
    QList<int> sheets;
    bool refused;
  } cases[] = {{"", {}, false}, {"2", {1}, false}, {"1-2, 4", {0, 1, 3}, false},
               {"5", {}, true}, {"2-", {}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    preview->EdtSheets->setText(QString::fromUtf8(c.typed));
    EXPECT_EQ(preview->ExportSheets, c.sheets);
    EXPECT_EQ(preview->BtnExport->isEnabled(), !c.refused);
    EXPECT_EQ(preview->LblSheetsNote->isVisible(), c.refused);
  }
  // A layout with fewer sheets refuses sheets that are gone.
  preview->EdtSheets->setText("4");
  ASSERT_TRUE(preview->BtnExport->isEnabled());
  // Narrower margins put nine cards on a sheet: three sheets are left.
  preview->SpnMarginX->setValue(5);
  preview->SpnMarginY->setValue(5);
  ASSERT_EQ(preview->SpnPage->maximum(), 3);
  EXPECT_FALSE(preview->BtnExport->isEnabled());
  EXPECT_FALSE(preview->LblSheetsNote->text().isEmpty());
}

TEST_F(PrintDialogTest, OneSheetAloneIsExportedFromTheWindow) {
  TForm1& form = Form();
  ShowAsOpened(form, [&](TDeckProject& p) { p = Deck(9 * 3); });
  const QString pdf = PathOf("feuille2.pdf");
  FSaveFileAnswers = {pdf};
  FAnswers = {TMsgButton::Yes, TMsgButton::No};  // the summary; not opened at the end
  TModalScript script([&](QWidget* dialog) {
    auto* preview = dynamic_cast<TFormPdfPreview*>(dialog);
    if (!preview) return false;
    preview->EdtSheets->setText("2");
    preview->BtnExport->click();
    return true;
  });
  form.OpenPdfPreviewClick();
  ASSERT_TRUE(FAnswers.empty());
  QByteArray pages;
  ASSERT_EQ(RunTool("qpdf", {"--show-npages", pdf}, &pages), 0);
  EXPECT_EQ(pages.trimmed(), "2") << "the second sheet's fronts and backs";
}

TEST_F(PrintDialogTest, PrinterProfilesAreRenamedAndDeleted) {
  SavePrinterProfiles({{"Laser", 0.5, -0.2, 100, 100, 0.1},
                       {"Jet d'encre", 1, 1, 99.5, 100, 0},
                       {"Bureau", 0, 0, 100, 100.4, 0}});
  TDeckProject project = Deck(3);
  auto preview = Open(project);
  TDialogs dialogs(nullptr);
  QStringList listed;
  std::optional<QList<TProfileRename>> answer =
      QList<TProfileRename>{{"Laser", "Laser bac 2"}, {"Bureau", "Bureau"}};
  dialogs.ManagePrinterProfiles = [&](const QStringList& names) {
    listed = names;
    return answer;
  };
  preview->Dialogs = &dialogs;
  // Cancelled: nothing changes.
  answer.reset();
  preview->BtnManageProfiles->click();
  EXPECT_EQ(listed, QStringList({"Laser", "Jet d'encre", "Bureau"}));
  EXPECT_EQ(LoadPrinterProfiles().size(), 3u);
  answer = QList<TProfileRename>{{"Laser", "Laser bac 2"}, {"Bureau", "Bureau"}};
  preview->BtnManageProfiles->click();
  const std::vector<TPrinterProfile> kept = LoadPrinterProfiles();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0], (TPrinterProfile{"Laser bac 2", 0.5, -0.2, 100, 100, 0.1}));
  EXPECT_EQ(kept[1], (TPrinterProfile{"Bureau", 0, 0, 100, 100.4, 0}));
  QStringList shown;
  for (int i = 0; i < preview->CmbPrinterProfile->count(); ++i) shown << preview->CmbPrinterProfile->itemText(i);
  EXPECT_EQ(shown, QStringList({"Aucun", "Laser bac 2", "Bureau"}));
  // Every profile deleted: nothing left to manage.
  answer = QList<TProfileRename>{};
  preview->BtnManageProfiles->click();
  EXPECT_TRUE(LoadPrinterProfiles().empty());
  EXPECT_FALSE(preview->BtnManageProfiles->isEnabled());
}

TEST_F(PrintDialogTest, EachChangeInThePreviewIsUndoneAndRedoneOnItsOwn) {
  TForm1& form = Form();
  ShowAsOpened(form, [&](TDeckProject& p) { p = Deck(12); });
  const int stepsBefore = form.UndoHistory().UndoCount();
  bool checked = false;
  TModalScript script([&](QWidget* dialog) {
    auto* preview = dynamic_cast<TFormPdfPreview*>(dialog);
    if (!preview) return false;
    const TDeckProject& p = form.Project();
    // Three changes: a margin typed, turned cards, a print mode.
    preview->SpnMarginX->setFocus();
    preview->SpnMarginX->selectAll();
    QTest::keyClicks(preview->SpnMarginX, "15");
    QTest::keyClick(preview->SpnMarginX, Qt::Key_Tab);
    preview->CkFillTurned->click();
    preview->CmbPrintMode->setCurrentIndex(3);
    EXPECT_EQ(p.MarginX, 15);
    // Ctrl+Z in a number box undoes the project's last change, not the box's letters.
    preview->SpnMarginY->setFocus();
    QTest::keyClick(preview->SpnMarginY, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(p.PrintMode, TPrintMode::Duplex);
    EXPECT_EQ(preview->CmbPrintMode->currentIndex(), 0);
    EXPECT_TRUE(preview->SpnBackOffsetX->isEnabled()) << "the controls follow the mode";
    EXPECT_EQ(preview->CkFillTurned->isChecked(), p.FillWithTurnedCards);
    QTest::keyClick(preview->PbCanvas, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(p.FillWithTurnedCards, TDeckProject().FillWithTurnedCards);
    EXPECT_EQ(p.MarginX, 15);
    QTest::keyClick(preview->PbCanvas, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(p.MarginX, TDeckProject().MarginX);
    EXPECT_EQ(preview->SpnMarginX->value(), TDeckProject().MarginX);
    QTest::keyClick(preview->PbCanvas, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(p.MarginX, 15);
    EXPECT_EQ(preview->SpnMarginX->value(), 15);
    checked = true;
    preview->reject();
    return true;
  });
  form.OpenPdfPreviewClick();
  ASSERT_TRUE(checked);
  // Closed, its steps stay in the window's history one by one: the margin, then nothing.
  EXPECT_EQ(form.UndoHistory().UndoCount(), stepsBefore + 1);
  EXPECT_EQ(form.UndoHistory().RedoCount(), 2);
  form.MnuUndoClick();
  EXPECT_EQ(form.Project().MarginX, TDeckProject().MarginX);
  form.MnuRedoClick();
  form.MnuRedoClick();
  EXPECT_EQ(form.Project().FillWithTurnedCards, !TDeckProject().FillWithTurnedCards);
}

TEST_F(PrintDialogTest, GuidesForATrimmerAreSetInThePanelAndDrawnToThePapersEdge) {
  TDeckProject project = Deck(6);
  auto preview = Open(project);
  TDialogs dialogs(nullptr);
  dialogs.PickColor = [](QColor) { return std::optional<QColor>(QColor(255, 0, 0)); };
  preview->Dialogs = &dialogs;
  EXPECT_FALSE(preview->CkCropOnBacks->isEnabled()) << "nothing to carry to the backs yet";
  preview->SpnCropLength->setValue(6);
  preview->SpnCropWidth->setValue(0.5);
  preview->BtnCropColor->click();
  preview->CkCropToEdge->setChecked(true);
  EXPECT_EQ(project.CropMarksLengthMM, 6);
  EXPECT_EQ(project.CropMarksWidthPt, 0.5);
  EXPECT_EQ(project.CropMarksColor, "#FF0000");
  EXPECT_TRUE(project.CropMarksToEdge);
  EXPECT_EQ(preview->BtnCropColor->text(), "#FF0000");
  EXPECT_TRUE(preview->CkCropOnBacks->isEnabled());
  // The first column's left cut line (x = 40.5 mm) runs up across the top margin to the
  // paper's edge, in the colour chosen; beside it the margin stays white.
  ProcessEvents();
  const QImage shot = preview->PbCanvas->grab().toImage();
  const TPreviewSheet sheet = preview->SheetInArea(preview->PbCanvas->size());
  const auto redNear = [&](double xMM, double yMM) {
    const QPoint at = sheet.Paper.topLeft() + QPoint(qRound(xMM * sheet.Scale), qRound(yMM * sheet.Scale));
    for (int dx = -2; dx <= 2; ++dx)
      if (QColor(shot.pixel(at + QPoint(dx, 0))) == QColor(255, 0, 0)) return true;
    return false;
  };
  EXPECT_TRUE(redNear(40.5, 2));
  EXPECT_FALSE(redNear(20, 2));
  // Back to the marks' own grey; with the marks off, the style's controls say why they
  // do nothing.
  preview->BtnCropGrey->click();
  EXPECT_TRUE(project.CropMarksColor.isEmpty());
  preview->CkCropMarks->setChecked(false);
  EXPECT_FALSE(preview->SpnCropLength->isEnabled());
  EXPECT_EQ(preview->SpnCropLength->toolTip(), "Sans effet : repères de coupe désactivés.");
}

}  // namespace
