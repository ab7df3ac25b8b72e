// Files for print shops: the PDF, written for real and read with qpdf and pdftoppm (the
// page and its boxes, which side each page shows in either order, images shared between
// pages, errors and cancels that leave nothing behind), and the card PNG files with
// their bleed (size, opacity, names, and the card inside the trim as it is without).
#include <QDir>
#include <QFile>
#include <atomic>

#include "deckfixture.h"
#include "pdfexport.h"
#include "printshop.h"
#include "quilloryerror.h"
#include "testfiles.h"

namespace {
bool Near(QRgb a, QColor b, int tolerance = 40) {
  return ColourDistance(a, b.rgb()) <= tolerance;
}

int PageCount(const QByteArray& pdf) {
  return Occurrences(pdf, "/Type /Page ");
}
int ImageCount(const QByteArray& pdf) {
  return Occurrences(pdf, "/Subtype /Image");
}

// The colour in the middle of each page, as a reader prints it.
QList<QRgb> PageCentres(const QString& pdf, int pages) {
  QList<QRgb> colours;
  for (int page = 1; page <= pages; ++page) {
    const QImage img = RenderPdfPage(pdf, page, 20);
    if (img.isNull()) return {};
    colours << (img.pixel(img.width() / 2, img.height() / 2) & 0xF0F0F0);
  }
  return colours;
}
}  // namespace

TEST_F(DeckTest, ShopPagesAreThePokerCardPlusItsBleedWithTheTrimOnTheCard) {
  FProject.CardWidth = 63.5;
  FProject.CardHeight = 88.9;
  FProject.FrontImages = {Solid("face.png", Qt::red, 250, 350)};
  TPrintShopOptions shop;
  shop.BleedMM = 3.175;
  shop.IncludeBacks = false;
  const QString file = PathOf("shop.pdf");
  ExportProjectForPrintShop(FProject, file, shop);
  ASSERT_TRUE(QpdfAccepts(file));
  const QByteArray pdf = ReadBytes(file);

  // 69.85 x 95.25 mm; the cut 1/8 in (9 pt) in from every edge.
  EXPECT_TRUE(
      pdf.contains("/MediaBox [0 0 198 270] /BleedBox [0 0 198 270] "
                   "/TrimBox [9 9 189 261] "))
      << pdf.left(2000).toStdString();
  // The image, exactly 300 DPI, covers the page.
  EXPECT_TRUE(pdf.contains("/Width 825 /Height 1125 "));
  EXPECT_EQ(PageContent(pdf, 1), "q 198 0 0 270 0 0 cm /Im4 Do Q\n");
  // Square corners: the shop's die cuts the shape, so the corners are the card's red.
  const QImage page = RenderPdfPage(file, 1, 72);
  ASSERT_FALSE(page.isNull());
  EXPECT_EQ(page.size(), QSize(198, 270));
  for (QPoint corner : {QPoint(10, 10), QPoint(187, 259), QPoint(1, 1), QPoint(196, 268)})
    EXPECT_GT(qRed(page.pixel(corner)), 200) << corner.x() << "," << corner.y();
  EXPECT_LT(qGreen(page.pixel(1, 1)), 60);
}

TEST_F(DeckTest, ShopPagesComeInTheOrderAskedWithEachCardsOwnBack) {
  const QString red = Solid("red.png", Qt::red), green = Solid("green.png", Qt::green),
                blue = Solid("blue.png", Qt::blue);
  FProject.FrontImages = {red, green, blue};
  FProject.BackImagePath = Solid("back.png", Qt::yellow);
  FProject.BackImagesPerCard.SetValue(green, Solid("custom.png", Qt::magenta));
  const QRgb R = 0xF00000, G = 0x00F000, B = 0x0000F0, Y = 0xF0F000, M = 0xF000F0;
  struct Case {
    const char* name;
    TPrintShopOrder order;
    bool backs;
    QList<QRgb> pages;
  } cases[] = {
      {"alternate", TPrintShopOrder::Alternate, true, {R, Y, G, M, B, Y}},
      {"fronts then backs", TPrintShopOrder::FrontsThenBacks, true, {R, G, B, Y, M, Y}},
      {"alternate without backs", TPrintShopOrder::Alternate, false, {R, G, B}},
      {"fronts then backs without backs", TPrintShopOrder::FrontsThenBacks, false, {R, G, B}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = PathOf(QString(c.name) + ".pdf");
    std::vector<int> progress;
    ExportProjectForPrintShop(FProject, file, {3, c.order, c.backs}, [&](int done, int total) {
      EXPECT_EQ(total, 3);
      progress.push_back(done);
    });
    ASSERT_TRUE(QpdfAccepts(file));
    const QByteArray pdf = ReadBytes(file);
    EXPECT_EQ(PageCount(pdf), c.pages.size());
    EXPECT_EQ(PageCentres(file, int(c.pages.size())), c.pages);
    // The shared back is embedded once whatever the number of its pages.
    EXPECT_EQ(ImageCount(pdf), c.backs ? 5 : 3);
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 3}));
  }
}

// A card without a back picture (its custom back gone, or no back at all) shows the
// card's placeholder outline on its back page, on the trim, as the sheets do.
TEST_F(DeckTest, AShopBackWithoutAPictureShowsThePlaceholder) {
  const QString red = Solid("red.png", Qt::red);
  FProject.CardWidth = 63.5;
  FProject.CardHeight = 88.9;
  FProject.FrontImages = {red, Solid("green.png", Qt::green)};
  FProject.BackImagesPerCard.SetValue(red, PathOf("gone.png"));
  const QString file = PathOf("shop.pdf");
  ExportProjectForPrintShop(FProject, file, {3.175, TPrintShopOrder::Alternate, true});
  ASSERT_TRUE(QpdfAccepts(file));
  const QByteArray pdf = ReadBytes(file);
  EXPECT_EQ(ImageCount(pdf), 2);
  const QByteArray rectangle = "0.2 0.2 0.2 RG 0.5 w\n9 9 m\n189 9 l\n189 261 l\n9 261 l\nh\nS\n";
  EXPECT_EQ(PageContent(pdf, 2), rectangle);
  EXPECT_EQ(PageContent(pdf, 4), rectangle);
}

TEST_F(DeckTest, ShopFacesShareTheirImageUnlessNumbered) {
  const QString face = Solid("face.png", Qt::red);
  FProject.FrontImages = {face, face, face};
  FProject.BackImagePath = Solid("back.png", Qt::blue);
  const QString plain = PathOf("plain.pdf"), numbered = PathOf("numbered.pdf");
  ExportProjectForPrintShop(FProject, plain, {});
  FProject.ShowCardNumbers = true;
  ExportProjectForPrintShop(FProject, numbered, {});
  EXPECT_EQ(ImageCount(ReadBytes(plain)), 2);
  EXPECT_EQ(ImageCount(ReadBytes(numbered)), 3 + 1);
  // The same bytes whatever the number of threads.
  const QString oneThread = PathOf("one.pdf");
  ExportProjectForPrintShop(FProject, oneThread, {}, {}, {1, nullptr});
  const QString fourThreads = PathOf("four.pdf");
  ExportProjectForPrintShop(FProject, fourThreads, {}, {}, {4, nullptr});
  EXPECT_EQ(ReadBytes(oneThread), ReadBytes(fourThreads));
  EXPECT_EQ(ReadBytes(oneThread), ReadBytes(numbered));
}

TEST_F(DeckTest, AShopExportThatFailsOrIsCancelledLeavesTheOlderFileAlone) {
  const QString file = PathOf("shop.pdf");
  WriteBytes(file, "older");
  FProject.FrontImages = {Solid("face.png", Qt::red)};
  for (double bleed : {-0.5, 6.01}) {
    TPrintShopOptions shop;
    shop.BleedMM = bleed;
    EXPECT_THROW(ExportProjectForPrintShop(FProject, file, shop), QuilloryError) << bleed;
  }
  std::atomic_bool cancel{true};
  try {
    ExportProjectForPrintShop(FProject, file, {}, {}, {2, &cancel});
    ADD_FAILURE() << "a cancelled export went on";
  } catch (const QuilloryError& e) {
    EXPECT_EQ(e.Message(), ExportCancelledMessage());
  }
  FProject.FrontImages = {PathOf("missing.png")};
  EXPECT_THROW(ExportProjectForPrintShop(FProject, file, {}), QuilloryError);
  EXPECT_EQ(ReadBytes(file), "older");
}

// Poker cards at the two bleeds shops ask most (36 pixels a side, and 1/8 in) and none:
// the files are exactly card plus bleed at 300 DPI, opaque, each back named after its
// card; inside the trim every pixel is the plain square card's, number included, and the
// band carries each edge of the picture outward.
TEST_F(DeckTest, ShopPngFilesAreTheCardPlusItsBleedWithEachBackBesideItsCard) {
  FProject.CardWidth = 63.5;
  FProject.CardHeight = 88.9;
  FProject.CornerRadius = 3;
  FProject.ShowCardNumbers = true;
  const QString face = Source("quadrants.png", Quadrants(100, 140));
  const QString other = Solid("other.png", Qt::yellow);
  FProject.FrontImages = {face, other, face};
  FProject.BackImagePath = Solid("back.png", Qt::blue);
  FProject.BackImagesPerCard.SetValue(other, Solid("custom.png", Qt::magenta));
  TDeckProject square = FProject;
  square.CornerRadius = 0;
  const QImage plain = BuildHiResCardBitmap(square, face, false, 0, 3, 300, true);
  ASSERT_EQ(plain.size(), QSize(750, 1050));

  struct Case {
    double bleed;
    QSize size;
    QPoint trim;  // where the card starts in the file
  } cases[] = {
      {3.048, {822, 1122}, {36, 36}}, {3.175, {825, 1125}, {37, 37}}, {0, {750, 1050}, {0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bleed);
    const QString out = PathOf(QString::number(c.bleed));
    QDir().mkpath(out);
    ExportProjectToPngFolder(FProject, out, true, {}, {2, nullptr}, c.bleed);
    ASSERT_EQ(QDir(out).entryList(QDir::Files),
              (QStringList{"carte_1.png", "carte_1_dos.png", "carte_2.png", "carte_2_dos.png",
                           "carte_3.png", "carte_3_dos.png"}));
    const QDir dir(out);
    // The shared back is the same file beside both its cards; the custom one its own.
    EXPECT_EQ(ReadBytes(dir.filePath("carte_1_dos.png")),
              ReadBytes(dir.filePath("carte_3_dos.png")));
    EXPECT_TRUE(
        Near(QImage(dir.filePath("carte_2_dos.png")).pixel(c.size.width() / 2, 20), Qt::magenta));

    const QImage card(dir.filePath("carte_1.png"));
    EXPECT_EQ(card.size(), c.size);
    EXPECT_FALSE(card.hasAlphaChannel());
    EXPECT_EQ(card.dotsPerMeterX(), 11811);
    EXPECT_EQ(card.dotsPerMeterY(), 11811);
    EXPECT_TRUE(card.copy(QRect(c.trim, plain.size())).convertToFormat(QImage::Format_RGB32) ==
                plain.convertToFormat(QImage::Format_RGB32));
    if (c.bleed == 0) continue;
    // Quadrants: red top left, green top right, blue bottom left, white bottom right.
    const int w = c.size.width(), h = c.size.height();
    const struct {
      QPoint at;
      QColor colour;
    } band[] = {{{1, h / 4}, Qt::red},       {{w / 4, 1}, Qt::red},
                {{w - 2, h / 4}, Qt::green}, {{3 * w / 4, 1}, Qt::green},
                {{1, 3 * h / 4}, Qt::blue},  {{w / 4, h - 2}, Qt::blue},
                {{w - 2, h - 2}, Qt::white}, {{1, 1}, Qt::red}};
    for (const auto& b : band)
      EXPECT_TRUE(Near(card.pixel(b.at), b.colour, 8)) << b.at.x() << "," << b.at.y();
  }
}

TEST_F(DeckTest, ShopPngFilesRefuseABleedBeyondSixMillimetres) {
  FProject.FrontImages = {Solid("face.png", Qt::red)};
  EXPECT_THROW(ExportProjectToPngFolder(FProject, PathOf(""), false, {}, {}, 6.5), QuilloryError);
  EXPECT_EQ(QDir(PathOf("")).entryList({"*.png"}, QDir::Files), QStringList{"face.png"});
}
