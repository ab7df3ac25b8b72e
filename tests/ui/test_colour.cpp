// Colour in the window: the settings column's "Couleurs" section (values, reset, undo, a
// .cube table refused with its line or loaded), the card menu's own values, the preview
// and the list showing the colour, and the colour test sheet from the "Fichier" menu.
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "cardlistview.h"
#include "coloradjustfields.h"
#include "formfixture.h"
#include "testfiles.h"

namespace {
// Opaque mid-grey with 0x80 (128) in each channel, so every colour change shows as a shift from
// 128 in the red channel.
constexpr QRgb GREY = 0xff808080u;

// Samples the middle pixel, e.g. (250, 250) on a 500 x 500 preview. Only red is read because the
// grey input keeps all channels equal.
int RedAtCentre(const QImage& image) {
  return qRed(image.pixel(image.width() / 2, image.height() / 2));
}
}  // namespace

TEST_F(FormTest, DeckColourIsSetResetUndoneAndShownInThePreviewAndTheList) {
  TForm1& form = FormWithDeck({Image("a.png", GREY), Image("b.png", GREY)});
  ListOf(form)->setCurrentRow(0);
  ProcessEvents();
  // The neutral baseline; the tolerance of 1 allows for rounding in the preview's scaling.
  const int plain = RedAtCentre(form.PreviewImage(false));
  EXPECT_NEAR(plain, 128, 1);
  TColorAdjustFields* fields = OnlyPart<TColorAdjustFields>(form);
  ASSERT_NE(fields, nullptr);

  TypeInto(Part<QSpinBox>(form, "Luminosité"), "20");
  // Typed with a comma as the decimal mark, the form the field expects.
  TypeInto(Part<QDoubleSpinBox>(form, "Gamma"), "0,9");
  // Brightness is the first value and gamma the last; the two middle values keep their neutral 0.
  EXPECT_EQ(form.Project().ColorAdjust, (TColorAdjust{20, 0, 0, 0.9}));
  EXPECT_TRUE(form.Project().IsDirty);
  // The preview and the list's thumbnail show it.
  EXPECT_GT(RedAtCentre(form.PreviewImage(false)), plain + 50);
  ShowThumbnails(form);
  const QImage pair = ThumbnailOf(form, 0);
  // Sampled at half the height on both axes, so the point stays inside the leftmost square of the
  // thumbnail however wide it is.
  EXPECT_GT(qRed(pair.pixel(pair.height() / 2, pair.height() / 2)), plain + 50);

  // One undo reverts only the gamma edit and keeps brightness 20, so each field change is its own
  // undo step.
  Command(form, "Annuler")->trigger();
  EXPECT_EQ(form.Project().ColorAdjust, (TColorAdjust{20, 0, 0, 1}));
  EXPECT_EQ(fields->SpnGamma->value(), 1);  // the section shows the state undone to
  Part<QPushButton>(form, "Réinitialiser")->click();
  EXPECT_TRUE(form.Project().ColorAdjust.IsNeutral());
  EXPECT_EQ(fields->SpnBrightness->value(), 0);
  // Exact equality: after a reset the preview must come back to the untouched pixel.
  EXPECT_EQ(RedAtCentre(form.PreviewImage(false)), plain);
}

TEST_F(FormTest, AColourTableIsRefusedWithItsLineOrLoadedAndRemoved) {
  TForm1& form = FormWithDeck({Image("a.png", GREY)});
  ListOf(form)->setCurrentRow(0);
  QPushButton* choose = Part<QPushButton>(form, "Table de couleurs (.cube)...");
  const QString broken = PathOf("abime.cube");
  WriteBytes(broken, "LUT_3D_SIZE 2\n0 0 0\n1 0\n");
  // The queued answers are used in order: the open dialog returns the broken file, and the error
  // box is answered Ok.
  FOpenFilesAnswers.push_back({broken});
  FAnswers.push_back(TMsgButton::Ok);
  choose->click();
  ASSERT_EQ(FBoxes.size(), 1u);
  EXPECT_EQ(FBoxes[0].Caption, "Table de couleurs");
  EXPECT_TRUE(FBoxes[0].Text.contains("ligne 3 : trois nombres attendus")) << FBoxes[0].Text.toStdString();
  EXPECT_EQ(FBoxes[0].Icon, TMsgIcon::Error);
  // A refused table leaves the project's table path empty.
  EXPECT_EQ(form.Project().ColorLutPath, "");
  EXPECT_EQ(FFileDialogs.back().Filter, "Table de couleurs (*.cube)|*.cube|Tous les fichiers|*.*");

  const QString invert = PathOf("inverse.cube");
  // A one-dimensional table mapping input 0 to white and input 1 to black. Interpolated, it turns
  // 128 into 255 - 128 = 127.
  WriteBytes(invert, "LUT_1D_SIZE 2\n1 1 1\n0 0 0\n");
  FOpenFilesAnswers.push_back({invert});
  choose->click();
  EXPECT_EQ(form.Project().ColorLutPath, invert);
  EXPECT_EQ(Part<QLabel>(form, "ColorLutName")->text(), "Table « inverse.cube »");
  EXPECT_EQ(RedAtCentre(form.PreviewImage(false)), 255 - 128);

  Part<QPushButton>(form, "Retirer la table de couleurs")->click();
  EXPECT_EQ(form.Project().ColorLutPath, "");
  EXPECT_EQ(Part<QLabel>(form, "ColorLutName")->text(), "Aucune table");
  EXPECT_EQ(RedAtCentre(form.PreviewImage(false)), 128);
}

TEST_F(FormTest, TheCardMenuGivesTheSelectedCardsTheirOwnColourOrTheDecksAgain) {
  const QString a = Image("a.png", GREY), b = Image("b.png", GREY);
  TForm1& form = FormWithDeck({a, b});
  ShowAsOpened(form, [](TDeckProject& p) { p.ColorAdjust = {10, 0, 0, 1}; });
  ListOf(form)->setCurrentRow(1);
  // A false first field with values gives the selected card its own adjustment. A true first field
  // returns the card to the deck's values, as below.
  FCardColorAnswers.push_back(TCardColorAnswer{false, {-30, 0, 0, 1}});
  Command(form, "Couleurs de la carte...")->trigger();
  ASSERT_EQ(FCardColorDialogs.size(), 1u);
  // With no values of its own, the card's dialog opens on the deck's values and reports Own as
  // false.
  EXPECT_EQ(FCardColorDialogs[0].Initial, (TColorAdjust{10, 0, 0, 1}));  // the deck's
  EXPECT_FALSE(FCardColorDialogs[0].Own);
  EXPECT_EQ(FCardColorDialogs[0].Cards, 1);
  EXPECT_EQ(form.Project().ColorAdjustForCard(b, false), (TColorAdjust{-30, 0, 0, 1}));
  EXPECT_EQ(form.Project().ColorAdjustForCard(a, false), (TColorAdjust{10, 0, 0, 1}));
  EXPECT_NEAR(RedAtCentre(form.PreviewImage(false)), 128 - 77, 1);

  // Cancelled: nothing changes. Then the deck's values again.
  FCardColorAnswers.push_back(std::nullopt);
  Command(form, "Couleurs de la carte...")->trigger();
  EXPECT_TRUE(FCardColorDialogs[1].Own);
  EXPECT_TRUE(form.Project().ColorAdjustPerCard.Has(b));
  FCardColorAnswers.push_back(TCardColorAnswer{true, {}});
  Command(form, "Couleurs de la carte...")->trigger();
  EXPECT_FALSE(form.Project().ColorAdjustPerCard.Has(b));
  EXPECT_NEAR(RedAtCentre(form.PreviewImage(false)), 128 + 26, 1);
  // The return to the deck's values is undoable, and undoing it brings back b's own entry.
  Command(form, "Annuler")->trigger();
  EXPECT_TRUE(form.Project().ColorAdjustPerCard.Has(b));
}

TEST_F(FormTest, TheColourTestSheetIsSavedFromTheFileMenu) {
  TForm1& form = FormWithDeck({Image("a.png", GREY)});
  const QString sheet = PathOf("test.pdf");
  FSaveFileAnswers.push_back(sheet);
  // The box shown after saving is answered No.
  FAnswers.push_back(TMsgButton::No);
  Command(form, "Enregistrer une page de test des couleurs...")->trigger();
  ASSERT_EQ(FFileDialogs.size(), 1u);
  EXPECT_EQ(FFileDialogs[0].Title, "Enregistrer une page de test des couleurs");
  EXPECT_EQ(FFileDialogs[0].DefaultExt, "pdf");
  // Only the PDF header is checked, not the page's content.
  EXPECT_TRUE(ReadBytes(sheet).startsWith("%PDF"));
  ASSERT_EQ(FBoxes.size(), 1u);
  EXPECT_EQ(FBoxes[0].Caption, "Page de test des couleurs");
  EXPECT_TRUE(FBoxes[0].Text.contains(sheet));
  // Saving the test sheet does not mark the project as changed.
  EXPECT_FALSE(form.Project().IsDirty);

  // A table gone missing is said in the box too.
  ShowAsOpened(form, [&](TDeckProject& p) { p.ColorLutPath = PathOf("parti.cube"); });
  FSaveFileAnswers.push_back(sheet);
  FAnswers.push_back(TMsgButton::No);
  Command(form, "Enregistrer une page de test des couleurs...")->trigger();
  ASSERT_EQ(FBoxes.size(), 2u);
  EXPECT_TRUE(FBoxes[1].Text.contains("Table de couleurs introuvable")) << FBoxes[1].Text.toStdString();
}
