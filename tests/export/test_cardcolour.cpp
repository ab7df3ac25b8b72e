// Colour in card composition: applied once, after resampling and before the shape and
// the number, a card's own values over the deck's, backs with the deck's, the bleed band
// with its card; neutral values leave every byte; the summaries say what is applied.
#include <gtest/gtest.h>

#include "cardbleed.h"
#include "deckfixture.h"
#include "colortestsheet.h"
#include "exportchecks.h"
#include "pdfexport.h"
#include "pdfexport_exports.h"
#include "projectcorrections.h"
#include "quilloryerror.h"
#include "testfiles.h"

namespace {
constexpr QRgb GREY = 0xff808080u;

int RedAt(const QImage& card) {
  return qRed(card.pixel(card.width() / 2, card.height() / 2));
}

// An inverting 3D table of 2 entries a side.
QByteArray InvertingCube() {
  QByteArray text = "LUT_3D_SIZE 2\n";
  for (int b = 0; b < 2; ++b)
    for (int g = 0; g < 2; ++g)
      for (int r = 0; r < 2; ++r)
        text += QByteArray::number(1 - r) + ' ' + QByteArray::number(1 - g) + ' ' +
                QByteArray::number(1 - b) + '\n';
  return text;
}
}  // namespace

TEST_F(DeckTest, ACardsOwnColourWinsOverTheDecksAndBacksFollowTheDeck) {
  const QString a = Solid("a.png", GREY), b = Solid("b.png", GREY);
  FProject.FrontImages = {a, b};
  FProject.ColorAdjust = {20, 0, 0, 1};
  FProject.ColorAdjustPerCard.Set(a, TColorAdjust{0, 0, 0, 2});
  const auto render = [&](const QString& path, bool back) {
    return BuildHiResCardBitmap(FProject, path, back, -1, 0, 60, true);
  };
  EXPECT_EQ(RedAt(render(b, false)), 128 + 51);                  // the deck's +20
  EXPECT_NEAR(RedAt(render(a, false)), 255 * 0.502 * 0.502, 1);  // its own gamma 2 alone
  EXPECT_EQ(RedAt(render(a, true)), 128 + 51);                   // as a back: the deck's
  // The print-shop and bleed cards, band included, carry the same colour.
  FProject.BleedMM = 2;
  const QImage bled = BuildBleedCardBitmap(FProject, b, false, -1, 0, 60, true);
  EXPECT_EQ(qRed(bled.pixel(0, 0)), 128 + 51);
  EXPECT_EQ(RedAt(bled), 128 + 51);
}

TEST_F(DeckTest, NumbersKeepTheirColoursAndATableInvertsThePicture) {
  const QString face = Solid("face.png", GREY);
  FProject.FrontImages = {face};
  FProject.ShowCardNumbers = true;
  FProject.ShowNumberBg = true;
  FProject.NumberBgColor = "#00ff00";
  FProject.ColorLutPath = PathOf("invert.cube");
  WriteBytes(FProject.ColorLutPath, InvertingCube());
  const QImage card = BuildHiResCardBitmap(FProject, face, false, 0, 1, 150, true);
  EXPECT_EQ(RedAt(card), 255 - 128);
  int green = 0, magenta = 0;
  for (int y = 0; y < card.height(); ++y)
    for (int x = 0; x < card.width(); ++x) {
      green += card.pixel(x, y) == 0xff00ff00u;
      magenta += card.pixel(x, y) == 0xffff00ffu;
    }
  EXPECT_GT(green, 100);  // the number's box, drawn after the colour
  EXPECT_EQ(magenta, 0);

  // A table that goes missing prints the picture as it is, and is named.
  QFile::remove(FProject.ColorLutPath);
  EXPECT_EQ(RedAt(BuildHiResCardBitmap(FProject, face, false, -1, 0, 60, true)), 128);
  EXPECT_TRUE(PdfExportSummaryText(FProject, {}).contains(
      "Table de couleurs introuvable : " + QDir::toNativeSeparators(FProject.ColorLutPath) +
      " ; impression sans table"));
}

TEST_F(DeckTest, NeutralColourExportsTheSameBytesAsNone) {
  FProject.FrontImages = {Solid("a.jpg", GREY), Solid("b.png", 0xff3366ccu)};
  FProject.BackImagePath = Solid("back.png", 0xff112233u);
  ExportProjectToPdf(FProject, PathOf("plain.pdf"));
  FProject.ColorAdjust = {0, 0, 0, 1};
  FProject.ColorAdjustPerCard.Set(FProject.FrontImages[0], TColorAdjust{});
  ExportProjectToPdf(FProject, PathOf("neutral.pdf"));
  EXPECT_EQ(ReadBytes(PathOf("neutral.pdf")), ReadBytes(PathOf("plain.pdf")));
  // Colour on: the images embedded once per path are the coloured ones.
  FProject.ColorAdjustPerCard.Set(FProject.FrontImages[0], TColorAdjust{-50, 0, 0, 1});
  ExportProjectToPdf(FProject, PathOf("coloured.pdf"));
  const QImage page = RenderPdfPage(PathOf("coloured.pdf"), 1, 50);
  const QImage plainPage = RenderPdfPage(PathOf("plain.pdf"), 1, 50);
  ASSERT_FALSE(page.isNull());
  int darker = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      darker += qRed(page.pixel(x, y)) + 40 < qRed(plainPage.pixel(x, y));
  EXPECT_GT(darker, 100);
}

TEST_F(DeckTest, TheSummariesSayWhatColourIsApplied) {
  FProject.FrontImages = {Solid("a.png", GREY), Solid("b.png", GREY), Solid("c.png", GREY)};
  EXPECT_EQ(ColorSummaryLine(FProject), "");
  EXPECT_FALSE(PdfExportSummaryText(FProject, {}).contains("Couleurs"));
  FProject.ColorAdjust = {10, 0, 0, 0.9};
  FProject.ColorLutPath = PathOf("jet-encre.cube");
  WriteBytes(FProject.ColorLutPath, InvertingCube());
  EXPECT_EQ(ColorSummaryLine(FProject),
            "Couleurs : luminosité +10, gamma 0,90 ; table « jet-encre.cube »");
  FProject.ColorAdjustPerCard.Set(FProject.FrontImages[1], TColorAdjust{});
  FProject.ColorAdjustPerCard.Set(FProject.FrontImages[2], FProject.ColorAdjust);  // the same
  EXPECT_EQ(ColorSummaryLine(FProject),
            "Couleurs : luminosité +10, gamma 0,90 ; 1 carte(s) avec leurs propres réglages ; "
            "table « jet-encre.cube »");
  EXPECT_TRUE(PdfExportSummaryText(FProject, {}).contains("\r\nCouleurs : luminosité +10"));
  FProject.ColorAdjust = {};
  FProject.ColorAdjustPerCard.Clear();
  EXPECT_EQ(ColorSummaryLine(FProject), "Couleurs : table « jet-encre.cube »");
}

// The colour test sheet, printed and read back: the wedge's patches are the levels they
// say (through the deck's colour), and each card row holds the labelled settings.
TEST_F(DeckTest, TheColourTestSheetsWedgeReadsBackFromItsRender) {
  FProject.FrontImages = {Solid("a.png", GREY), Solid("b.png", 0xff3366ccu)};
  const TColorTestLayout layout = ColorTestSheetLayout(FProject);
  ASSERT_EQ(layout.Wedge.size(), size_t(COLOR_TEST_WEDGE_STEPS));
  ASSERT_EQ(layout.Ramps.size(), 6u);
  ASSERT_EQ(layout.Cards.size(), 2u);  // two different faces
  const std::vector<TColorAdjust> variants = ColorTestVariants({10, 0, 0, 0.9});
  ASSERT_EQ(variants.size(), layout.Cards[0].size());
  EXPECT_EQ(variants[0].Brightness, 0);
  EXPECT_EQ(variants[1], (TColorAdjust{10, 0, 0, 0.9}));
  EXPECT_EQ(variants[3].Brightness, 30);
  EXPECT_DOUBLE_EQ(variants[4].Gamma, 0.7);

  constexpr int DPI = 100;
  const auto levels = [&](const QString& pdf) {
    const QImage page = RenderPdfPage(pdf, 1, DPI);
    std::vector<int> out;
    if (page.isNull()) return out;
    for (const QRectF& patch : layout.Wedge) {
      const QPointF c = patch.center() * (DPI / 25.4);
      out.push_back(qGray(page.pixel(int(c.x()), int(c.y()))));
    }
    return out;
  };
  WriteColorTestSheet(PathOf("neutre.pdf"), FProject);
  EXPECT_TRUE(QpdfAccepts(PathOf("neutre.pdf")));
  const std::vector<int> neutral = levels(PathOf("neutre.pdf"));
  ASSERT_EQ(neutral.size(), size_t(COLOR_TEST_WEDGE_STEPS));
  for (int i = 0; i < COLOR_TEST_WEDGE_STEPS; ++i)
    EXPECT_NEAR(neutral[size_t(i)], 255 * (1 - i / 20.0), 3) << i * 5 << " %";

  FProject.ColorAdjust = {20, 0, 0, 1};
  WriteColorTestSheet(PathOf("clair.pdf"), FProject);
  const std::vector<int> lighter = levels(PathOf("clair.pdf"));
  ASSERT_EQ(lighter.size(), size_t(COLOR_TEST_WEDGE_STEPS));
  for (int i = 0; i < COLOR_TEST_WEDGE_STEPS; ++i)
    EXPECT_NEAR(lighter[size_t(i)], std::min(255.0, 255 * (1 - i / 20.0) + 51), 3) << i * 5 << " %";

  QByteArray text;
  ASSERT_EQ(RunTool("pdftotext", {PathOf("clair.pdf"), "-"}, &text), 0);
  for (const char* label : {"Page de test des couleurs", "Réglages actuels : luminosité +20",
                            "luminosité +10", "luminosité +40", "gamma 0,80", "Magenta"})
    EXPECT_TRUE(QString::fromUtf8(text).contains(QString::fromUtf8(label))) << label;

  FProject.PaperWidthMM = 60;
  FProject.PaperHeightMM = 60;
  EXPECT_THROW(WriteColorTestSheet(PathOf("petit.pdf"), FProject), QuilloryError);
}
