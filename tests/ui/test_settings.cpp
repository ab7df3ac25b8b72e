// The deck settings column: filling from the project, writing changes back, enabling,
// the paper table, templates, colours and the colour-string conversions.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "cardsizefields.h"
#include "cardlistview.h"
#include "formfixture.h"

namespace {

// One more card at the end of the deck, its list item made by the card list itself, and
// made current.
void AddCurrentCard(TForm1& form, const QString& path) {
  form.FProject.FrontImages << path;
  form.RefreshImageList();
  form.LstImages->setCurrentRow(form.LstImages->count() - 1);
}

// The user picks an item of the paper list (the list acts on a choice, not on a change).
void ChoosePaper(TForm1& form, int index) {
  form.CmbPaperFormat->setCurrentIndex(index);
  emit form.CmbPaperFormat->activated(index);
}

}  // namespace

TEST_F(FormTest, EverySettingWritesItsFieldDirtiesAndRerendersThePreview) {
  struct Case {
    const char* name;
    std::function<void(TForm1&)> change;
    std::function<bool(const TDeckProject&)> written;
  } cases[] = {
      {"width", [](TForm1& f) { f.CardSize->SpnWidth->setValue(70); },
       [](auto& p) { return p.CardWidth == 70; }},
      {"height", [](TForm1& f) { f.CardSize->SpnHeight->setValue(100.5); },
       [](auto& p) { return p.CardHeight == 100.5; }},
      {"radius", [](TForm1& f) { f.CardSize->SpnRadius->setValue(4.5); },
       [](auto& p) { return p.CornerRadius == 4.5; }},
      {"shape", [](TForm1& f) { f.CardSize->CmbShape->setCurrentIndex(3); },
       [](auto& p) { return p.CardShape == TCardShape::csHexagon; }},
      {"image fit", [](TForm1& f) { f.CmbImageFit->setCurrentIndex(1); },
       [](auto& p) { return p.ImageFit == TImageFit::Fill; }},
      {"numbers", [](TForm1& f) { f.CkNumbers->setChecked(true); },
       [](auto& p) { return p.ShowCardNumbers; }},
      {"number position", [](TForm1& f) { f.SpnNumPosX->setValue(30); },
       [](auto& p) { return p.NumberPosX == 30; }},
      {"font size", [](TForm1& f) { f.SpnNumFontSize->setValue(20); },
       [](auto& p) { return p.NumberFontSize == 20; }},
      {"style x", [](TForm1& f) { f.CmbNumStyle->setCurrentIndex(1); },
       [](auto& p) { return p.NumberStyle == "x"; }},
      {"number background", [](TForm1& f) { f.CkNumBg->setChecked(true); },
       [](auto& p) { return p.ShowNumberBg; }},
      {"A3", [](TForm1& f) { ChoosePaper(f, 1); },
       [](auto& p) { return p.PaperWidthMM == 297 && p.PaperHeightMM == 420; }},
      {"Letter", [](TForm1& f) { ChoosePaper(f, 2); },
       [](auto& p) { return p.PaperWidthMM == 215.9 && p.PaperHeightMM == 279.4; }},
      {"Legal", [](TForm1& f) { ChoosePaper(f, 3); },
       [](auto& p) { return p.PaperWidthMM == 215.9 && p.PaperHeightMM == 355.6; }},
      {"landscape", [](TForm1& f) { f.CkLandscape->setChecked(true); },
       [](auto& p) { return p.PaperWidthMM == 355.6 && p.PaperHeightMM == 215.9; }},
      {"custom", [](TForm1& f) { ChoosePaper(f, 4); },
       [](auto& p) { return p.PaperWidthMM == 330 && p.PaperHeightMM == 480; }},
      {"turned cards", [](TForm1& f) { f.CkFillTurned->setChecked(true); },
       [](auto& p) { return p.FillWithTurnedCards; }},
      {"short edge", [](TForm1& f) { f.CmbFlipMode->setCurrentIndex(1); },
       [](auto& p) { return p.FlipShortEdge; }},
      {"number text reset", [](TForm1& f) { f.BtnNumTextColorReset->click(); },
       [](auto& p) { return p.NumberTextColor == "#ffffff"; }},
      {"number background reset", [](TForm1& f) { f.BtnNumBgColorReset->click(); },
       [](auto& p) { return p.NumberBgColor == "#000000"; }},
  };
  TForm1& form = Form();
  form.FDialogs.AskPaperSize = [](QSizeF) { return std::optional<QSizeF>(QSizeF(330, 480)); };
  AddCurrentCard(form, Image("a.png", Qt::red));
  for (const Case& c : cases) {
    form.FProject.NumberTextColor = "#123456";
    form.FProject.NumberBgColor = "#654321";
    form.FProject.IsDirty = false;
    form.UpdatePreview();
    ASSERT_FALSE(c.written(form.FProject)) << c.name << " is already there";
    const qint64 before = form.FPreviewBitmap.cacheKey();
    c.change(form);
    EXPECT_TRUE(c.written(form.FProject)) << c.name;
    EXPECT_TRUE(form.FProject.IsDirty) << c.name;
    EXPECT_NE(form.FPreviewBitmap.cacheKey(), before) << c.name << ": preview not rendered again";
    EXPECT_TRUE(form.windowTitle().endsWith(" *")) << c.name;
  }
  // Back to the first entries of the lists.
  form.CmbNumStyle->setCurrentIndex(0);
  EXPECT_EQ(form.FProject.NumberStyle, "x/total");
  form.CmbFlipMode->setCurrentIndex(0);
  EXPECT_FALSE(form.FProject.FlipShortEdge);
}

TEST_F(FormTest, FillingTheControlsNeverWritesBack) {
  TForm1& form = Form();
  TDeckProject& p = form.FProject;
  p.CardWidth = 0.5;  // below the width box's range: the box shows 10, the project keeps 0.5
  p.CardHeight = 120;
  p.CornerRadius = 2;
  p.CardShape = TCardShape::csTombstone;
  p.ShowCardNumbers = true;
  p.NumberPosX = 25;
  p.NumberFontSize = 9;
  p.NumberStyle = "x";
  p.ShowNumberBg = true;
  p.PaperWidthMM = 215.9;
  p.PaperHeightMM = 355.6;
  p.FlipShortEdge = true;
  const TDeckProject loaded = p;

  form.SyncSettingsUI();
  EXPECT_TRUE(form.FProject == loaded) << "the project changed, or became dirty";
  EXPECT_FALSE(form.FUpdatingUI);
  EXPECT_EQ(form.CardSize->SpnWidth->value(), 10);
  EXPECT_EQ(form.CardSize->SpnHeight->value(), 120);
  EXPECT_EQ(form.CardSize->SpnRadius->value(), 2);
  EXPECT_EQ(form.CardSize->CmbShape->currentIndex(), int(TCardShape::csTombstone));
  EXPECT_TRUE(form.CkNumbers->isChecked());
  EXPECT_EQ(form.SpnNumPosX->value(), 25);
  EXPECT_EQ(form.SpnNumFontSize->value(), 9);
  EXPECT_EQ(form.CmbNumStyle->currentIndex(), 1);
  EXPECT_TRUE(form.CkNumBg->isChecked());
  EXPECT_EQ(form.CmbPaperFormat->currentIndex(), 3);
  EXPECT_EQ(form.CmbFlipMode->currentIndex(), 1);

  // Any other writer of the controls is ignored while the guard is up.
  form.FUpdatingUI = true;
  form.CardSize->SpnHeight->setValue(50);
  form.CmbFlipMode->setCurrentIndex(0);
  form.CkNumbers->setChecked(false);
  form.FUpdatingUI = false;
  EXPECT_TRUE(form.FProject == loaded);
  // A fresh window is clean as well.
  RecreateForm();
  EXPECT_FALSE(Form().FProject.IsDirty);
  EXPECT_EQ(Form().windowTitle(), "Quillory - Sans titre");
}

TEST_F(FormTest, EachControlIsEnabledWhenItsSettingCanBeUsed) {
  // The states a user goes through, one column each of the table below.
  enum { NoCards, OneCard, BackgroundOnly, Numbers, NumbersOnBackground, CardsRemoved, STATES };
  TForm1& form = Form();
  const std::function<void()> reach[STATES] = {
      [&] { form.RefreshControlsEnabled(); },
      [&] { AddCurrentCard(form, Image("a.png", Qt::red)); },
      [&] { form.CkNumBg->setChecked(true); },
      [&] {
        form.CkNumBg->setChecked(false);
        form.CkNumbers->setChecked(true);
      },
      [&] { form.CkNumBg->setChecked(true); },
      [&] {
        form.FProject.FrontImages.clear();
        form.RefreshControlsEnabled();
      },
  };
  const auto action = [](QAction* a) { return [a] { return a->isEnabled(); }; };
  const auto widget = [](QWidget* w) { return [w] { return w->isEnabled(); }; };
  const char* const withCards = "011110";
  const char* const withNumbers = "000110";
  const char* const always = "111111";
  const struct Row {
    const char* name;
    std::function<bool()> enabled;
    const char* on;  // '1' where the control is enabled, by state
  } rows[] = {
      {"template", widget(form.CmbTemplate), withCards},
      {"shape", widget(form.CardSize->CmbShape), withCards},
      {"width", widget(form.CardSize->SpnWidth), withCards},
      {"height", widget(form.CardSize->SpnHeight), withCards},
      {"radius", widget(form.CardSize->SpnRadius), withCards},
      {"image fit", widget(form.CmbImageFit), withCards},
      {"up", widget(form.BtnMoveUp), withCards},
      {"down", widget(form.BtnMoveDown), withCards},
      {"duplicate", widget(form.BtnDuplicate), withCards},
      {"remove", widget(form.BtnRemove), withCards},
      {"export", widget(form.BtnExportPdf), withCards},
      {"print preview", widget(form.BtnPdfPreview), withCards},
      {"png export", action(form.MnuExportPng), withCards},
      {"cut files", action(form.MnuExportCutFiles), withCards},
      {"numbers", widget(form.CkNumbers), withCards},
      {"number position", widget(form.SpnNumPosX), withNumbers},
      {"font size", widget(form.SpnNumFontSize), withNumbers},
      {"number style", widget(form.CmbNumStyle), withNumbers},
      {"text colour", widget(form.BtnNumTextColor), withNumbers},
      {"background", widget(form.CkNumBg), withNumbers},
      {"background colour", widget(form.BtnNumBgColor), "000010"},
      {"text colour reset", widget(form.BtnNumTextColorReset), always},
      {"background colour reset", widget(form.BtnNumBgColorReset), always},
      {"zoom colour", widget(form.BtnZoomColor), always},
      {"zoom colour reset", widget(form.BtnZoomColorReset), always},
      {"paper", widget(form.CmbPaperFormat), always},
      {"landscape", widget(form.CkLandscape), always},
      {"flip", widget(form.CmbFlipMode), always},
      {"fill with turned cards", widget(form.CkFillTurned), always},
      {"import back", widget(form.BtnImportBack), always},
      {"remove back", widget(form.BtnRemoveBack), always},
      // The selection exports say so themselves when nothing is selected.
      {"selection pdf", action(form.MnuExportSelectionPdf), always},
      {"selection png", action(form.MnuExportSelectionPng), always},
  };
  for (int state = 0; state < STATES; ++state) {
    reach[state]();
    for (const Row& row : rows)
      EXPECT_EQ(row.enabled(), row.on[state] == '1') << row.name << ", state " << state;
  }
}

// What a user types is kept within each box's range: a key that would take the value
// out of it is refused, and a value left too small goes back to the one before.
TEST_F(FormTest, TypedValuesStayWithinEachBoxsRange) {
  TForm1& form = FormWithDeck({Image("a.png", Qt::red)});
  const struct Case {
    const char* name;
    QDoubleSpinBox* box;
    const char* typed;
    std::function<double()> stored;
    double expected;
  } cases[] = {
      {"width", form.CardSize->SpnWidth, "120", [&] { return form.FProject.CardWidth; }, 120},
      {"width under 10 mm", form.CardSize->SpnWidth, "5", [&] { return form.FProject.CardWidth; },
       120},
      {"height over 300 mm", form.CardSize->SpnHeight, "301",
       [&] { return form.FProject.CardHeight; }, 30},
      {"radius over 50 mm", form.CardSize->SpnRadius, "80",
       [&] { return form.FProject.CornerRadius; }, 8},
      {"number position over 100 %", form.SpnNumPosX, "150",
       [&] { return form.FProject.NumberPosX; }, 15},
      {"font size in whole points", form.SpnNumFontSize, "12,5",
       [&] { return form.FProject.NumberFontSize; }, 12},
  };
  form.CkNumbers->setChecked(true);
  for (const Case& c : cases) {
    TypeInto(c.box, c.typed);
    EXPECT_EQ(c.stored(), c.expected) << c.name;
  }
}

TEST_F(FormTest, ShapeDecidesWidthLabelHeightAndRadius) {
  TForm1& form = Form();
  QStringList labels;
  for (int i = 0; i < form.CardSize->CmbShape->count(); ++i)
    labels << form.CardSize->CmbShape->itemText(i);
  EXPECT_EQ(labels, (QStringList{"Rectangle", "Carré", "Cercle", "Hexagone", "Octogone",
                                 "Triangle", "Tombstone (Arche)"}));

  AddCurrentCard(form, Image("a.png", Qt::red));
  form.FProject.CardHeight = 77;
  form.FProject.CornerRadius = 4;
  form.SyncSettingsUI();
  // Backwards, so every shape is a change from the one before.
  for (int i = CARD_SHAPE_COUNT - 1; i >= 0; --i) {
    const TCardShape shape = TCardShape(i);
    SCOPED_TRACE(CardShapeLabels[i]);
    form.CardSize->CmbShape->setCurrentIndex(i);
    EXPECT_EQ(form.FProject.CardShape, shape);
    EXPECT_EQ(form.CardSize->LblWidth->text(), ShapeWidthCaption(shape));
    EXPECT_EQ(form.CardSize->SpnHeight->isEnabled(), !IsEquilateral(shape));
    EXPECT_EQ(form.CardSize->SpnRadius->isEnabled(), HasCornerRadius(shape));
    // A dimension the shape does not use keeps its value, in the project and the box.
    EXPECT_EQ(form.FProject.CardHeight, 77);
    EXPECT_EQ(form.FProject.CornerRadius, 4);
    EXPECT_EQ(form.CardSize->SpnHeight->value(), 77);
    EXPECT_EQ(form.CardSize->SpnRadius->value(), 4);
    EXPECT_EQ(form.CardSize->LblHeight->text(), "Hauteur (mm)");
  }

  // No selected shape is no change at all.
  form.FProject.IsDirty = false;
  form.CardSize->CmbShape->setCurrentIndex(-1);
  EXPECT_FALSE(form.FProject.IsDirty);
  EXPECT_EQ(form.FProject.CardShape, TCardShape::csRectangle);
}

TEST_F(FormTest, SearchFilterDisablesOnlyTheMoveButtons) {
  TForm1& form = Form();
  AddCurrentCard(form, Image("a.png", Qt::red));
  form.CkNumbers->setChecked(true);
  const QList<QWidget*> all =
      form.PnlSettingsCol->findChildren<QWidget*>() + form.PnlListCol->findChildren<QWidget*>();
  const auto enabledSet = [&] {
    QList<QWidget*> on;
    for (QWidget* w : all)
      if (w->isEnabled()) on << w;
    return on;
  };
  const QList<QWidget*> before = enabledSet();
  ASSERT_TRUE(before.contains(form.BtnMoveUp));
  ASSERT_TRUE(before.contains(form.BtnExportPdf));
  ASSERT_TRUE(form.MnuExportPng->isEnabled());

  struct Case {
    const char* text;
    bool filtered;
  } cases[] = {{"abc", true}, {"   ", false}, {" a ", true}, {"", false}};
  for (const Case& c : cases) {
    form.EdtSearch->setText(c.text);
    form.RefreshControlsEnabled();
    QList<QWidget*> expected = before;
    if (c.filtered) {
      expected.removeOne(form.BtnMoveUp);
      expected.removeOne(form.BtnMoveDown);
    }
    EXPECT_EQ(enabledSet(), expected) << '"' << c.text << '"';
    EXPECT_TRUE(form.MnuExportPng->isEnabled()) << '"' << c.text << '"';
  }
}

TEST_F(FormTest, PaperListShowsTheNearestKnownFormatEitherWayRound) {
  // Decimals as a French system writes them.
  const TLocaleScope french(QLocale(QLocale::French, QLocale::France));
  struct Case {
    double width, height;
    int index;  // -1: no known format
    bool landscape;
    const char* shown;
  } cases[] = {
      {210, 297, 0, false, "A4 (210 x 297 mm)"},
      {210, 297.3, 0, false, "A4 (210 x 297 mm)"},
      {297.4, 419.6, 1, false, "A3 (297 x 420 mm)"},
      {420, 297, 1, true, "A3 (297 x 420 mm)"},  // A3 turned sideways
      {297, 210, 0, true, "A4 (210 x 297 mm)"},
      {216.3, 279.0, 2, false, "US Letter (215,9 x 279,4 mm)"},
      {215.9, 356.2, -1, false, "Personnalisé (215,9 x 356,2 mm)"},
      {480, 330, -1, true, "Personnalisé (480 x 330 mm)"},
  };
  TForm1& form = Form();
  for (const Case& c : cases) {
    form.FProject.PaperWidthMM = c.width;
    form.FProject.PaperHeightMM = c.height;
    EXPECT_EQ(form.PaperFormatIndexFromProject(), c.index) << c.width << " x " << c.height;
    form.SyncSettingsUI();
    EXPECT_EQ(form.CmbPaperFormat->currentText(), QString::fromUtf8(c.shown)) << c.width;
    EXPECT_EQ(form.CkLandscape->isChecked(), c.landscape) << c.width << " x " << c.height;
    EXPECT_EQ(form.FProject.PaperWidthMM, c.width) << "showing a format does not choose it";
  }

  // Choosing A4 writes exactly A4, whatever size showed as A4 before, and keeps the
  // sheet the way round it was.
  form.FProject.PaperWidthMM = 209.8;
  form.FProject.PaperHeightMM = 297.2;
  form.StartUndoHistory();  // as a project holding that paper opens
  form.SyncSettingsUI();
  ChoosePaper(form, 0);  // the user picks the A4 already shown
  EXPECT_EQ(form.FProject.PaperWidthMM, 210.0);
  EXPECT_EQ(form.FProject.PaperHeightMM, 297.0);
  EXPECT_TRUE(form.FProject.IsDirty);
  form.CkLandscape->setChecked(true);
  ChoosePaper(form, 1);
  EXPECT_EQ(form.FProject.PaperWidthMM, 420.0);
  EXPECT_EQ(form.FProject.PaperHeightMM, 297.0);

  // A cancelled custom size changes nothing and shows the paper in use again.
  form.FDialogs.AskPaperSize = [](QSizeF) { return std::optional<QSizeF>(); };
  ChoosePaper(form, 4);
  EXPECT_EQ(form.FProject.PaperWidthMM, 420.0);
  EXPECT_EQ(form.CmbPaperFormat->currentIndex(), 1);
}

TEST_F(FormTest, ChoosingATemplateAppliesItsSizeAndShape) {
  // The templates folder is the process's; later tests must not see these.
  struct RemoveTemplates {
    ~RemoveTemplates() { QDir("gabarits").removeRecursively(); }
  } cleanup;
  QDir().mkpath("gabarits");
  SaveTemplateToFolder("Mini", TCardShape::csRectangle, 44, 68, 2, "gabarits");
  SaveTemplateToFolder("Tarot Hexa", TCardShape::csHexagon, 70, 120, 1, "gabarits");
  TForm1& form = Form();
  const auto items = [&] {
    QStringList names;
    for (int i = 0; i < form.CmbTemplate->count(); ++i) names << form.CmbTemplate->itemText(i);
    return names;
  };
  // The built-in default is offered beside the folder's own, and is the new project's.
  ASSERT_EQ(items(), (QStringList{"Mini", "Poker Standard", "Tarot Hexa"}));
  EXPECT_EQ(form.CmbTemplate->currentText(), "Poker Standard");
  EXPECT_FALSE(form.FProject.IsDirty);

  AddCurrentCard(form, Image("a.png", Qt::red));
  form.CmbTemplate->setCurrentIndex(2);
  const TDeckProject& p = form.FProject;
  EXPECT_EQ(p.TemplateName, "Tarot Hexa");
  EXPECT_EQ(p.CardShape, TCardShape::csHexagon);
  EXPECT_EQ(p.CardWidth, 70);
  EXPECT_EQ(p.CardHeight, 120);
  EXPECT_EQ(p.CornerRadius, 1);
  EXPECT_TRUE(p.IsDirty);
  EXPECT_EQ(form.CardSize->SpnWidth->value(), 70);
  EXPECT_EQ(form.CardSize->CmbShape->currentIndex(), int(TCardShape::csHexagon));
  EXPECT_FALSE(form.CardSize->SpnHeight->isEnabled());
  EXPECT_EQ(form.FPreviewBitmap.size(), QSize(320, 549));

  // A size or shape that is no longer the template's shows "Personnalisé"; the project
  // keeps the template's name, and choosing "Personnalisé" changes nothing.
  const struct {
    const char* what;
    std::function<void()> change;
    QString shown;
  } edits[] = {
      {"wider", [&] { form.CardSize->SpnWidth->setValue(72); }, "Personnalisé"},
      {"back to its width", [&] { form.CardSize->SpnWidth->setValue(70); }, "Tarot Hexa"},
      {"another shape", [&] { form.CardSize->CmbShape->setCurrentIndex(0); }, "Personnalisé"},
      {"its shape again",
       [&] { form.CardSize->CmbShape->setCurrentIndex(int(TCardShape::csHexagon)); },
       "Tarot Hexa"},
  };
  for (const auto& e : edits) {
    e.change();
    EXPECT_EQ(form.CmbTemplate->currentText(), e.shown) << e.what;
    EXPECT_EQ(items().count("Personnalisé"), e.shown == "Personnalisé" ? 1 : 0) << e.what;
    EXPECT_EQ(p.TemplateName, "Tarot Hexa") << e.what;
  }
  form.CardSize->SpnWidth->setValue(72);
  form.CmbTemplate->setCurrentIndex(form.CmbTemplate->findText("Personnalisé"));
  EXPECT_EQ(p.CardWidth, 72);
  EXPECT_EQ(p.TemplateName, "Tarot Hexa");

  // Refilling selects the project's template, whatever its letter case, when the card
  // still matches it.
  form.CardSize->SpnWidth->setValue(70);
  form.FProject.TemplateName = "tarot hexa";
  form.FUpdatingUI = true;
  form.PopulateTemplateCombo();
  form.FUpdatingUI = false;
  EXPECT_EQ(form.CmbTemplate->currentText(), "Tarot Hexa");
  EXPECT_EQ(form.FProject.CardWidth, 70);
}

TEST_F(FormTest, ColourButtonsAskTheDialogAndStoreUpperCase) {
  struct Case {
    const char* name;
    QPushButton* TForm1::*button;
    QString TDeckProject::*field;
    bool rerenders;
  } cases[] = {
      {"number text", &TForm1::BtnNumTextColor, &TDeckProject::NumberTextColor, true},
      {"number background", &TForm1::BtnNumBgColor, &TDeckProject::NumberBgColor, true},
      {"hover frame", &TForm1::BtnZoomColor, &TDeckProject::HoverZoomColor, false},
  };
  TForm1& form = Form();
  AddCurrentCard(form, Image("a.png", Qt::red));
  form.CkNumbers->setChecked(true);
  form.CkNumBg->setChecked(true);
  QColor offered;
  for (const Case& c : cases) {
    form.FProject.*c.field = "#2563eb";
    form.FProject.IsDirty = false;
    form.UpdatePreview();
    const qint64 before = form.FPreviewBitmap.cacheKey();
    FColourAnswers = {std::nullopt, QColor(Qt::white)};
    const auto script = form.FDialogs.PickColor;
    form.FDialogs.PickColor = [&](QColor initial) {
      offered = initial;
      return script(initial);
    };

    (form.*c.button)->click();  // cancelled
    EXPECT_EQ(offered, QColor(0x25, 0x63, 0xeb)) << c.name;
    EXPECT_EQ(form.FProject.*c.field, "#2563eb") << c.name;
    EXPECT_FALSE(form.FProject.IsDirty) << c.name;
    EXPECT_EQ(form.FPreviewBitmap.cacheKey(), before) << c.name;

    (form.*c.button)->click();  // white chosen
    EXPECT_EQ(form.FProject.*c.field, "#FFFFFF") << c.name;
    EXPECT_TRUE(form.FProject.IsDirty) << c.name;
    EXPECT_EQ(form.FPreviewBitmap.cacheKey() != before, c.rerenders) << c.name;
    EXPECT_EQ(form.windowTitle(), "Quillory - Sans titre *") << c.name;
    form.FDialogs.PickColor = script;
  }
}

TEST_F(FormTest, HoverColourResetDirtiesWithoutRendering) {
  TForm1& form = Form();
  AddCurrentCard(form, Image("a.png", Qt::red));
  form.FProject.HoverZoomColor = "#FFFFFF";
  const qint64 before = form.FPreviewBitmap.cacheKey();
  form.BtnZoomColorReset->click();
  EXPECT_EQ(form.FProject.HoverZoomColor, "#2563eb");
  EXPECT_TRUE(form.FProject.IsDirty);
  EXPECT_EQ(form.FPreviewBitmap.cacheKey(), before);
}

TEST(ColourStrings, HexToTColorReadsLikeTheCardRenderer) {
  struct Case {
    const char* hex;
    QColor colour;
  } cases[] = {
      {"#2563eb", {0x25, 0x63, 0xeb}},
      {"2563EB", {0x25, 0x63, 0xeb}},
      {"#12345678", {0x12, 0x34, 0x56}},
      {"#fff", {0, 0, 0}},
      {"", {0, 0, 0}},
      {"#", {0, 0, 0}},
      {"#zz3456", {0, 0x34, 0x56}},
      {"#12 456", {0x12, 0, 0x56}},
      {"##123456", {0, 0x23, 0x45}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HexToTColor(c.hex), c.colour) << c.hex;
    EXPECT_EQ(HexToTColor(c.hex).alpha(), 255) << c.hex;
  }
}

TEST(ColourStrings, TColorToHexStrWritesUpperCaseAndRoundTrips) {
  EXPECT_EQ(TColorToHexStr(Qt::red), "#FF0000");
  EXPECT_EQ(TColorToHexStr(QColor(1, 2, 171)), "#0102AB");
  EXPECT_EQ(TColorToHexStr(QColor::fromHsv(0, 255, 255)), "#FF0000")
      << "any colour model comes out as RGB";
  EXPECT_EQ(TColorToHexStr(HexToTColor("#2563eb")), "#2563EB");
}
