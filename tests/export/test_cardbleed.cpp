// Bleed: how far it reaches, what the band shows (picture outside the crop, mirrored
// edges where the image ends), where it sits in the PDF, and images that carry their
// own bleed around the card.
#include <QDir>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>

#include "cardbleed.h"
#include "deckfixture.h"
#include "exportchecks.h"
#include "pdfexport.h"
#include "pdfexport_exports.h"
#include "testfiles.h"

namespace {
bool Near(QRgb a, QColor b, int tolerance = 40) {
  return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
         std::abs(qBlue(a) - b.blue()) <= tolerance;
}

// A w x h image of `outside` with the rectangle `inner` filled in `inside`.
QImage Framed(int w, int h, QRect inner, QColor outside, QColor inside) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(outside);
  QPainter(&img).fillRect(inner, inside);
  return img;
}

// Lines (crop marks) and outline points of a page: everything but the images.
QByteArray Strokes(const QByteArray& content) {
  QByteArray out;
  for (const QByteArray& line : content.split('\n'))
    if (!line.startsWith("q ")) out += line + '\n';
  return out;
}
}  // namespace

TEST(Bleed, ReachesAtMostHalfTheSpacing) {
  struct Case {
    double bleed, spacing, effective;
    int px300;
  } cases[] = {
      {3, 10, 3, 35}, {3, 2, 1, 12}, {7, 20, 5, 59}, {0, 10, 0, 0},
      {3, 0, 0, 0},   {3, -4, 0, 0}, {-1, 10, 0, 0},
  };
  for (const Case& c : cases) {
    TDeckProject p;
    p.BleedMM = c.bleed;
    p.Spacing = c.spacing;
    EXPECT_DOUBLE_EQ(EffectiveBleedMM(p), c.effective) << c.bleed << " " << c.spacing;
    EXPECT_EQ(BleedPixels(p, 300), c.px300) << c.bleed << " " << c.spacing;
  }
}

TEST(Bleed, TheSummarySaysTheBleedAndWhenItIsCutShort) {
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  TDeckProject p;
  EXPECT_EQ(BleedSummaryLines(p), "");
  p.BleedMM = 3;
  p.Spacing = 2;
  EXPECT_TRUE(PdfExportSummaryText(p, {}).endsWith(
      QString::fromUtf8("Repères de coupe : activés\r\n"
                        "Fond perdu : 3,0 mm (réduit à 1,0 mm par l'écart entre les cartes)")));
  p.Spacing = 6;
  p.SourceBleedMM = 2.5;
  EXPECT_EQ(BleedSummaryLines(p), "\r\nFond perdu : 3,0 mm\r\nFond perdu des images : 2,5 mm");
  QLocale::setDefault(QLocale::c());
}

// A 300 x 420 picture: red inside its crop box (the middle half), a green ring 10 pixels
// wide right around it, blue further out.
TEST_F(DeckTest, TheBandShowsThePictureOutsideTheCropAtTheCardsScale) {
  QImage img = Framed(300, 420, QRect(65, 95, 170, 230), Qt::blue, Qt::green);
  QPainter(&img).fillRect(QRect(75, 105, 150, 210), Qt::red);
  FProject.FrontImages << Source("framed.png", img);
  FProject.CropBoxesFront.SetBox(FProject.FrontImages[0], MakeCropBox(0.25, 0.25, 0.75, 0.75));
  FProject.BleedMM = 3;
  FProject.Spacing = 6;

  const QImage card =
      BuildBleedCardBitmap(FProject, FProject.FrontImages[0], false, 0, 1, 300, true);
  ASSERT_EQ(card.size(), QSize(750 + 70, 1050 + 70));
  // 150 source pixels make 750 card pixels: the 10-pixel ring is 50 pixels of the card,
  // so all of the 35-pixel band is green, and the card itself stays red to its edge.
  const int mid = card.height() / 2;
  for (int x : {1, 17, 29}) EXPECT_TRUE(Near(card.pixel(x, mid), Qt::green)) << x;
  for (int x : {41, 400, 778}) EXPECT_TRUE(Near(card.pixel(x, mid), Qt::red)) << x;
  EXPECT_TRUE(Near(card.pixel(card.width() - 2, mid), Qt::green));
  EXPECT_TRUE(Near(card.pixel(400, 1), Qt::green));
  // Not clipped to the shape: the card's own corner is picture, not white.
  EXPECT_TRUE(Near(card.pixel(36, 36), Qt::red));

  // With a crop that reaches further out, the band shows the blue beyond the ring.
  FProject.CropBoxesFront.SetBox(FProject.FrontImages[0], MakeCropBox(0.2, 0.2, 0.8, 0.8));
  const QImage wide =
      BuildBleedCardBitmap(FProject, FProject.FrontImages[0], false, 0, 1, 300, true);
  EXPECT_TRUE(Near(wide.pixel(2, mid), Qt::blue));
}

// Without room around the crop the band mirrors the image's edge: two red columns on
// the left of a blue picture come back as red next to the card and blue further out,
// never as one stretched colour and never white.
TEST_F(DeckTest, WithoutRoomTheBandMirrorsTheEdge) {
  FProject.FrontImages << Source("edge.png",
                                 Framed(100, 140, QRect(0, 0, 2, 140), Qt::blue, Qt::red));
  FProject.BleedMM = 3;
  FProject.Spacing = 6;
  FProject.CornerRadius = 5;
  const QImage card =
      BuildBleedCardBitmap(FProject, FProject.FrontImages[0], false, 0, 1, 300, true);
  // 7.5 card pixels per source pixel: the two red columns are 15 pixels on each side of
  // the card's left edge.
  const int mid = card.height() / 2;
  EXPECT_TRUE(Near(card.pixel(35 + 5, mid), Qt::red));
  EXPECT_TRUE(Near(card.pixel(35 - 5, mid), Qt::red));
  EXPECT_TRUE(Near(card.pixel(3, mid), Qt::blue));
  EXPECT_TRUE(Near(card.pixel(card.width() - 3, mid), Qt::blue));
  for (int y = 0; y < card.height(); y += 7)
    for (int x = 0; x < card.width(); x += 7)
      ASSERT_FALSE(Near(card.pixel(x, y), Qt::white, 60)) << x << "," << y;
}

// A picture with see-through parts: its left half clear, its right half brown at alpha 77.
// The card inside the band is exactly the card without bleed, flattened on white or
// not, and the band carries on each half.
TEST_F(DeckTest, ASeeThroughPictureKeepsItsCardPixelsInsideTheBand) {
  FProject.FrontImages << Source("halves.png", Framed(100, 140, QRect(50, 0, 50, 140),
                                                      Qt::transparent, QColor(200, 120, 37, 77)));
  FProject.BleedMM = 3;
  FProject.Spacing = 6;
  FProject.CornerRadius = 0;
  const int mid = 1120 / 2;
  for (bool flatten : {true, false}) {
    SCOPED_TRACE(flatten);
    const QImage plain =
        BuildHiResCardBitmap(FProject, FProject.FrontImages[0], false, 0, 1, 300, flatten);
    const QImage card =
        BuildBleedCardBitmap(FProject, FProject.FrontImages[0], false, 0, 1, 300, flatten);
    ASSERT_EQ(card.size(), QSize(820, 1120));
    EXPECT_TRUE(card.copy(35, 35, 750, 1050) == plain.convertToFormat(card.format()));
    const QRgb left = card.pixel(5, mid), right = card.pixel(card.width() - 5, mid);
    if (flatten) {
      EXPECT_EQ(left, qRgb(255, 255, 255));
      EXPECT_TRUE(Near(right, QColor(238, 214, 189), 2)) << std::hex << right;
    } else {
      EXPECT_EQ(qAlpha(left), 0);
      EXPECT_EQ(right, plain.pixel(749, 525));
    }
  }
}

// Two cards side by side, 4 mm apart, with a 5 mm bleed asked: each band reaches 2 mm,
// so the gap is picture up to its middle from each side and neither card is covered.
TEST_F(DeckTest, ThePdfBandStopsHalfWayToTheNextCard) {
  FProject.FrontImages << Solid("red.png", Qt::red) << Solid("blue.png", Qt::blue);
  FProject.Spacing = 4;
  FProject.BleedMM = 5;
  FProject.ShowCropMarks = false;
  ExportProjectToPdf(FProject, PathOf("bleed.pdf"));
  ASSERT_TRUE(QpdfAccepts(PathOf("bleed.pdf")));
  const QImage page = RenderPdfPage(PathOf("bleed.pdf"), 1, 254);  // 10 pixels per mm
  ASSERT_FALSE(page.isNull());
  // The grid: 2 columns of 63.5 mm with 4 mm between, centred on 210 mm.
  const double x0 = (210 - (2 * 63.5 + 4)) / 2, gapMid = x0 + 63.5 + 2;
  const int y = int((10 + 44) * 10);
  const auto at = [&](double mm) { return page.pixel(int(mm * 10), y); };
  EXPECT_TRUE(Near(at(gapMid - 0.5), Qt::red));
  EXPECT_TRUE(Near(at(gapMid + 0.5), Qt::blue));
  EXPECT_TRUE(Near(at(gapMid - 1.8), Qt::red));  // the red card's own band, uncovered
  EXPECT_TRUE(Near(at(x0 - 1.5), Qt::red));      // bands reach past the outer edges too
  EXPECT_TRUE(Near(at(x0 - 2.5), Qt::white));    // but no further than the bleed
  EXPECT_TRUE(Near(page.pixel(int((x0 + 0.3) * 10), int((10 - 1.5) * 10)), Qt::red));
}

// Crop marks and the outlines of backs without an image stay on the cut line: they are
// drawn exactly as without bleed, and only the images grow.
TEST_F(DeckTest, CropMarksAndOutlinesStayOnTheCutLine) {
  for (int i = 0; i < 3; ++i) FProject.FrontImages << Solid(QString("f%1.png").arg(i), Qt::red);
  FProject.CardShape = TCardShape::csHexagon;
  ExportProjectToPdf(FProject, PathOf("plain.pdf"));
  FProject.BleedMM = 1;
  ExportProjectToPdf(FProject, PathOf("bleed.pdf"));
  ASSERT_TRUE(QpdfAccepts(PathOf("bleed.pdf")));
  const QByteArray plain = ReadBytes(PathOf("plain.pdf")), bleed = ReadBytes(PathOf("bleed.pdf"));
  for (int page : {1, 2}) {
    EXPECT_FALSE(Strokes(PageContent(plain, page)).trimmed().isEmpty());
    EXPECT_EQ(Strokes(PageContent(bleed, page)), Strokes(PageContent(plain, page))) << page;
  }
  // 1 mm is 12 pixels of the 750-pixel card: 2.88 points on each side of the 180 x 252
  // cell at (114.803, 561.543), and the image is 24 pixels larger.
  EXPECT_TRUE(PageContent(bleed, 1).startsWith("q 185.76 0 0 257.76 111.923 558.663 cm"));
  EXPECT_TRUE(bleed.contains("/Width 774 /Height 1074"));
}

TEST_F(DeckTest, ABleedThatTheSpacingCutsToNothingPrintsAsWithout) {
  FProject.FrontImages << Solid("f.png", Qt::red);
  FProject.CornerRadius = 6;
  FProject.Spacing = 0;
  ExportProjectToPdf(FProject, PathOf("plain.pdf"));
  FProject.BleedMM = 3;
  ExportProjectToPdf(FProject, PathOf("cut.pdf"));
  EXPECT_EQ(ReadBytes(PathOf("cut.pdf")), ReadBytes(PathOf("plain.pdf")));
}

// A picture made for a 63.5 x 88.9 mm card with 3 mm of bleed, at 10 pixels per mm: the
// card red, its bleed blue. Without a crop box the card is the inner part.
TEST_F(DeckTest, ImagesWithTheirOwnBleedPutTheInnerCardOnTheCard) {
  FProject.FrontImages << Source(
      "printshop.png", Framed(695, 949, QRect(30, 30, 635, 889), Qt::blue, Qt::red));
  FProject.SourceBleedMM = 3;
  FProject.ShowCropMarks = false;
  const double x0 = (210 - (2 * 63.5 + 2)) / 2, y0 = 10;
  const auto check = [&](const QImage& page, bool bleedPrinted) {
    const auto at = [&](double xmm, double ymm) {
      return page.pixel(int(xmm * 10), int(ymm * 10));
    };
    // Half a millimetre inside each edge of the card: red, not the image's blue bleed.
    for (auto [x, y] : {std::pair{x0 + 0.5, y0 + 44},
                        {x0 + 63, y0 + 44},
                        {x0 + 30, y0 + 0.5},
                        {x0 + 30, y0 + 88.4}})
      EXPECT_TRUE(Near(at(x, y), Qt::red)) << x << "," << y;
    // Just outside the cut line: the image's bleed when bleed is printed, else paper.
    EXPECT_TRUE(Near(at(x0 - 0.5, y0 + 44), bleedPrinted ? QColor(Qt::blue) : QColor(Qt::white)));
  };

  ExportProjectToPdf(FProject, PathOf("inner.pdf"));
  check(RenderPdfPage(PathOf("inner.pdf"), 1, 254), false);
  // With bleed printed, the band is the image's own bleed.
  FProject.BleedMM = 1;
  ExportProjectToPdf(FProject, PathOf("band.pdf"));
  check(RenderPdfPage(PathOf("band.pdf"), 1, 254), true);

  // A crop box the user set still rules.
  FProject.CropBoxesFront.SetBox(FProject.FrontImages[0], MakeCropBox(0, 0, 1, 1));
  const QImage whole =
      BuildHiResCardBitmap(FProject, FProject.FrontImages[0], false, 0, 1, 300, true);
  EXPECT_TRUE(Near(whole.pixel(whole.width() / 2, 5), Qt::blue));
}

// The PNG files are the cards at their cut size, whatever bleed the PDF prints.
TEST_F(DeckTest, PngFilesIgnoreTheBleed) {
  FProject.FrontImages << Solid("f.png", Qt::red);
  ASSERT_TRUE(QDir().mkpath(PathOf("plain")) && QDir().mkpath(PathOf("bleed")));
  ExportProjectToPngFolder(FProject, PathOf("plain"), false);
  FProject.BleedMM = 1;
  ExportProjectToPngFolder(FProject, PathOf("bleed"), false);
  EXPECT_EQ(ReadBytes(PathOf("bleed/carte_1.png")), ReadBytes(PathOf("plain/carte_1.png")));
}
