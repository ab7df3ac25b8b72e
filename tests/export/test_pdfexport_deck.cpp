// The PDF deck export, written for real and checked with qpdf and pdftoppm: pages and
// their order, shared images, mirrored backs, outlines, crop marks, errors, and files
// that are never left half-written.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "ShapeMaskEngine.h"
#include "deckfixture.h"
#include "pdfexport.h"
#include "pdfexport_exports.h"
#include "pdfexport_layout.h"
#include "quilloryerror.h"
#include "sheetselection.h"
#include "testfiles.h"
#include "unitimagecache.h"

namespace {
QByteArray Export(const TDeckProject& p, const QString& file, TExportOptions options = {}) {
  ExportProjectToPdf(p, file, {}, options);
  EXPECT_TRUE(QpdfAccepts(file)) << file.toStdString();
  return ReadBytes(file);
}

int PageCount(const QByteArray& pdf) {
  return Occurrences(pdf, "/Type /Page ");
}
int ImageCount(const QByteArray& pdf) {
  return Occurrences(pdf, "/Subtype /Image");
}
}  // namespace

TEST_F(DeckTest, SevenFacesWithASharedBack) {
  for (int i = 0; i < 7; ++i) FProject.FrontImages << Solid(QString("f%1.png").arg(i), Qt::red);
  FProject.BackImagePath = Solid("back.png", Qt::blue);
  std::vector<std::pair<int, int>> progress;
  ExportProjectToPdf(FProject, PathOf("deck.pdf"), [&](int done, int total) {
    progress.push_back({done, total});
  });
  const QByteArray pdf = ReadBytes(PathOf("deck.pdf"));
  ASSERT_TRUE(QpdfAccepts(PathOf("deck.pdf")));

  EXPECT_EQ(PageCount(pdf), 4);
  EXPECT_EQ(ImageCount(pdf), 1 + 7);
  EXPECT_TRUE(
      pdf.contains("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n3 0 obj\n<< /Type /XObject"));  // the back first
  // Backs pages: six then one, all the shared back.
  EXPECT_EQ(Occurrences(PageContent(pdf, 2), "/Im3 Do"), 6);
  EXPECT_EQ(Occurrences(PageContent(pdf, 4), "/Im3 Do"), 1);
  EXPECT_EQ(
      Occurrences(PageContent(pdf, 1), "/Im3 Do") + Occurrences(PageContent(pdf, 3), "/Im3 Do"), 0);
  // The seventh card opens sheet 2 at the top left; its back is mirrored to the top right.
  EXPECT_TRUE(PageContent(pdf, 3).startsWith("q 180 0 0 252 114.803 561.543 cm"));
  EXPECT_TRUE(PageContent(pdf, 4).startsWith("q 180 0 0 252 300.472 561.543 cm /Im3 Do Q"));

  std::vector<std::pair<int, int>> expected;
  for (int i = 1; i <= 7; ++i) expected.push_back({i, 7});
  EXPECT_EQ(progress, expected);
}

TEST_F(DeckTest, CardsAreEmbeddedAsBaselineColourJpegsAtPrintSize) {
  FProject.FrontImages = {Solid("face.png", Qt::red)};
  const QByteArray pdf = Export(FProject, PathOf("one.pdf"));
  const int start = int(pdf.indexOf("/Filter /DCTDecode /Length "));
  ASSERT_GE(start, 0);
  const QByteArray jpeg = pdf.mid(pdf.indexOf("stream\n", start) + 7);
  ASSERT_TRUE(jpeg.startsWith("\xFF\xD8"));
  const int sof = int(jpeg.indexOf("\xFF\xC0"));  // baseline; a progressive file has FF C2
  ASSERT_GE(sof, 0);
  EXPECT_LT(jpeg.indexOf("\xFF\xC2"), 0);
  const auto byte = [&](int i) { return int(uchar(jpeg[sof + i])); };
  EXPECT_EQ(byte(4), 8);                     // bits per sample
  EXPECT_EQ(byte(5) * 256 + byte(6), 1050);  // height
  EXPECT_EQ(byte(7) * 256 + byte(8), 750);   // width
  EXPECT_EQ(byte(9), 3);                     // colour components
}

TEST_F(DeckTest, PrintedPagesShowFacesAndMirroredBacksWhereTheLayoutPutsThem) {
  FProject.FrontImages << Solid("red.png", QColor(220, 0, 0))
                       << Solid("green.png", QColor(0, 200, 0));
  FProject.BackImagePath = Solid("back.png", QColor(0, 0, 220));
  FProject.ShowCropMarks = false;
  ExportProjectToPdf(FProject, PathOf("deck.pdf"));

  const TSheetGeometry g = SheetGeometry(FProject, 1.0);  // millimetres
  const int dpi = 30;
  auto centre = [&](const QImage& page, TGridCell cell) {
    const double x = (g.CellLeft(cell) + g.CardW / 2) / 25.4 * dpi;
    const double y = (g.CellTop(cell) + g.CardH / 2) / 25.4 * dpi;
    return QColor(page.pixel(int(x), int(y)));
  };
  auto near = [](QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 30 && std::abs(a.green() - b.green()) < 30 &&
           std::abs(a.blue() - b.blue()) < 30;
  };
  const QImage fronts = RenderPdfPage(PathOf("deck.pdf"), 1, dpi);
  const QImage backs = RenderPdfPage(PathOf("deck.pdf"), 2, dpi);
  ASSERT_FALSE(fronts.isNull());
  ASSERT_FALSE(backs.isNull());
  EXPECT_TRUE(near(centre(fronts, {0, 0}), QColor(220, 0, 0)));
  EXPECT_TRUE(near(centre(fronts, {0, 1}), QColor(0, 200, 0)));
  EXPECT_TRUE(near(centre(fronts, {1, 0}), Qt::white));
  EXPECT_TRUE(near(centre(backs, {0, 0}), QColor(0, 0, 220)));
  EXPECT_TRUE(near(centre(backs, {0, 1}), QColor(0, 0, 220)));
  EXPECT_TRUE(near(centre(backs, {1, 1}), Qt::white));
}

TEST_F(DeckTest, AFaceUsedThreeTimesIsEmbeddedOnceUnlessNumbered) {
  const QString face = Solid("face.png", Qt::darkGreen);
  FProject.FrontImages = {face, face, face};
  ClearImageCache();
  int decodes = ImageCacheDecodeCount();
  const QByteArray plain = Export(FProject, PathOf("plain.pdf"));
  EXPECT_EQ(ImageCount(plain), 1);
  EXPECT_EQ(Occurrences(PageContent(plain, 1), "/Im4 Do"), 3);  // page 3, then the face
  // Read by one image only, the face is decoded for it and not kept.
  EXPECT_EQ(ImageCacheDecodeCount() - decodes, 1);
  EXPECT_EQ(ImageCacheEntryCount(), 0);

  // Numbered, each card is an image of its own, all three from one decode.
  FProject.ShowCardNumbers = true;
  decodes = ImageCacheDecodeCount();
  const QByteArray numbered = Export(FProject, PathOf("numbered.pdf"));
  EXPECT_EQ(ImageCount(numbered), 3);
  EXPECT_EQ(ImageCacheDecodeCount() - decodes, 1);
}

TEST_F(DeckTest, BacksWithoutAnImageShowThePlaceholderOutline) {
  const QString a = Solid("a.png", Qt::red), b = Solid("b.png", Qt::green);
  FProject.FrontImages = {a, b};
  FProject.ShowCropMarks = false;
  // Card a, mirrored into the right-hand cell: the rectangle from its lower-left corner,
  // square-cornered.
  const TPlacedCell cellA = SheetGeometry(FProject, MM_TO_PT).Back(0);
  const QByteArray startA =
      "0.2 0.2 0.2 RG 0.5 w\n" + FmtF(float(cellA.Left)) + " " + FmtF(float(cellA.BottomUp)) +
      " m\n" + FmtF(float(cellA.Left + cellA.Width)) + " " + FmtF(float(cellA.BottomUp)) + " l\n";
  struct Case {
    const char* deck;
    std::function<void()> setUp;
    int outlines, images;
  } cases[] = {
      {"no back at all", [] {}, 2, 0},
      // A shared back whose file is gone leaves every card without a back.
      {"shared back gone", [&] { FProject.BackImagePath = PathOf("gone.png"); }, 2, 0},
      // A custom back whose file is gone: the outline, even though a shared back exists.
      {"custom back gone",
       [&] {
         FProject.BackImagePath = Solid("back.png", Qt::blue);
         FProject.BackImagesPerCard.SetValue(a, PathOf("deleted.png"));
         FProject.BackImagesPerCard.SetValue(b, Solid("custom.png", Qt::yellow));
       },
       1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deck);
    c.setUp();
    const QByteArray backs = PageContent(Export(FProject, PathOf("backs.pdf")), 2);
    EXPECT_EQ(Occurrences(backs, "0.2 0.2 0.2 RG 0.5 w\n"), c.outlines);
    EXPECT_EQ(Occurrences(backs, " Do Q"), c.images);
    EXPECT_EQ(Occurrences(backs, " c\n"), 0);
    EXPECT_TRUE(backs.startsWith(startA)) << backs.left(90).toStdString();
  }
}

TEST_F(DeckTest, CropMarks) {
  FProject.FrontImages = {Solid("a.png", Qt::red)};
  QByteArray pdf = Export(FProject, PathOf("marks.pdf"));
  const QByteArray fronts = PageContent(pdf, 1);
  EXPECT_EQ(Occurrences(fronts, " l S\n"), 8);
  EXPECT_TRUE(fronts.contains("Do Q\n0.4 G 0.3 w 103.465 813.543 m 114.803 813.543 l S\n"));
  EXPECT_EQ(Occurrences(PageContent(pdf, 2), " l S\n"), 8);

  FProject.ShowCropMarks = false;
  pdf = Export(FProject, PathOf("nomarks.pdf"));
  EXPECT_EQ(Occurrences(pdf, " G "), 0);
}

// A card without a back shows a fixed drawing of its shape: a closed polygon whose points
// are given by the shape alone (the circle's radius from the width, square corners, the
// octagon from 22.5 degrees), starting where that list starts.
TEST(PlaceholderOutline, EveryShapeDrawsItsPointList) {
  struct Case {
    TCardShape shape;
    int points;
    const char *first, *second, *third, *last;
  } cases[] = {
      {TCardShape::csRectangle, 4, "100 200", "280 200", "280 452", "100 452"},
      {TCardShape::csSquare, 4, "100 236", "280 236", "280 416", "100 416"},
      {TCardShape::csCircle, 72, "280 326", "279.658 333.844", "278.633 341.628",
       "279.658 318.156"},
      {TCardShape::csHexagon, 6, "267.942 371", "190 416", "112.058 371", "267.942 281"},
      {TCardShape::csOctagon, 8, "273.149 360.441", "224.442 409.149", "155.558 409.149",
       "273.149 291.559"},
      {TCardShape::csTriangle, 3, "190 452", "100 200", "280 200", "280 200"},
      {TCardShape::csTombstone, 27, "100 200", "280 200", "280 362", "100 362"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CardShapeKeys[int(c.shape)]);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TPdfWriter w(buffer);
    w.NewPage();
    DrawShapeOutlineOnWriter(w, 100, 200, 180, 252, c.shape);  // a 63.5 x 88.9 mm card
    w.Finish();
    const QByteArray content = PageContent(buffer.data(), 1);
    const QByteArray start = QByteArray("0.2 0.2 0.2 RG 0.5 w\n") + c.first + " m\n" + c.second +
                             " l\n" + c.third + " l\n";
    EXPECT_TRUE(content.startsWith(start)) << content.left(120).toStdString();
    EXPECT_TRUE(content.endsWith(QByteArray(c.last) + " l\nh\nS\n"))
        << content.right(60).toStdString();
    EXPECT_EQ(Occurrences(content, " l\n"), c.points - 1);
    EXPECT_EQ(Occurrences(content, " c\n"), 0);
  }
}

TEST_F(DeckTest, ErrorsComeBeforeAnythingIsWritten) {
  struct Case {
    std::function<void(TDeckProject&)> setUp;
    QString message;
  } cases[] = {
      {[](TDeckProject& p) { p.CardWidth = 300; },  // nothing fits is told before the empty deck
       "Les dimensions ou marges sont trop grandes pour tenir sur la page choisie."},
      {[](TDeckProject&) {}, "Aucune carte (recto) n'a été importée."},
      {[this](TDeckProject& p) { p.FrontImages = {PathOf("missing.png")}; },
       "Image introuvable ou illisible : " + PathOf("missing.png")},
  };
  for (const Case& c : cases) {
    TDeckProject p;
    c.setUp(p);
    try {
      ExportProjectToPdf(p, PathOf("out.pdf"));
      ADD_FAILURE() << "no error for " << c.message.toStdString();
    } catch (const QuilloryError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_FALSE(QFile::exists(PathOf("out.pdf")));
  }
}

TEST_F(DeckTest, AFailedOrCancelledExportLeavesTheOlderFileAlone) {
  WriteBytes(PathOf("deck.pdf"), "older file");
  WriteBytes(PathOf("broken.png"), "not an image");
  for (int i = 0; i < 10; ++i) FProject.FrontImages << Solid(QString("f%1.png").arg(i), Qt::red);
  FProject.FrontImages.insert(8, PathOf("broken.png"));
  EXPECT_THROW(ExportProjectToPdf(FProject, PathOf("deck.pdf"), {}, {2, nullptr}), QuilloryError);

  FProject.FrontImages.removeAt(8);
  std::atomic_bool cancel{false};
  try {
    ExportProjectToPdf(FProject, PathOf("deck.pdf"), [&](int done, int) { cancel = done == 3; },
                       {2, &cancel});
    ADD_FAILURE() << "the cancelled export reported success";
  } catch (const QuilloryError& e) {
    EXPECT_EQ(e.Message(), "Export annulé.");
  }

  EXPECT_EQ(ReadBytes(PathOf("deck.pdf")), "older file");
  const QStringList left = QDir(PathOf("")).entryList({"*deck*"}, QDir::Files | QDir::Hidden);
  EXPECT_EQ(left, QStringList{"deck.pdf"});  // no temporary file left behind
}

TEST_F(DeckTest, ParallelExportWritesTheSameBytesAsOneThread) {
  for (int i = 0; i < 9; ++i)
    FProject.FrontImages << Solid(QString("f%1.png").arg(i), QColor::fromHsv(i * 40, 200, 200));
  FProject.FrontImages << FProject.FrontImages[2];
  FProject.BackImagePath = Solid("back.png", Qt::blue);
  FProject.BackImagesPerCard.SetValue(FProject.FrontImages[4], Solid("custom.png", Qt::yellow));
  FProject.ShowCardNumbers = true;
  const QByteArray one = Export(FProject, PathOf("one.pdf"), {1, nullptr});
  ClearImageCache();
  const QByteArray four = Export(FProject, PathOf("four.pdf"), {4, nullptr});
  EXPECT_EQ(PageCount(one), 4);
  EXPECT_TRUE(one == four);
}

namespace {
// How far a pixel is from white paper: 0 for white, 255 for a saturated colour.
int Ink(QRgb p) {
  return 255 - std::min({qRed(p), qGreen(p), qBlue(p)});
}

QRect CellPixels(const TSheetGeometry& mm, TGridCell cell, int dpi) {
  const auto px = [dpi](double v) { return int(std::lround(v / 25.4 * dpi)); };
  return {px(mm.CellLeft(cell)), px(mm.CellTop(cell)), px(mm.CardW), px(mm.CardH)};
}

QColor CellCentre(const QImage& page, const QRect& cell) {
  return QColor(page.pixel(cell.center()));
}

bool Near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) < 30 && std::abs(a.green() - b.green()) < 30 &&
         std::abs(a.blue() - b.blue()) < 30;
}

// The points a content stream's paths pass through (curves' ends, not their control
// points), y upward.
std::vector<QPointF> OutlinePoints(const QByteArray& content) {
  std::vector<QPointF> pts;
  for (const QByteArray& line : content.split('\n')) {
    const QList<QByteArray> f = line.split(' ');
    if (f.size() == 3 && (f[2] == "m" || f[2] == "l"))
      pts.emplace_back(f[0].toDouble(), f[1].toDouble());
    if (f.size() == 7 && f[6] == "c") pts.emplace_back(f[4].toDouble(), f[5].toDouble());
  }
  return pts;
}
}  // namespace

// On a case-sensitive file system A.png and a.png are two pictures: each card prints
// its own face and its own back.
TEST_F(DeckTest, PathsDifferingOnlyInCaseAreDifferentCards) {
  QDir().mkpath(PathOf("img"));
  const QString upper = Solid("img/A.png", QColor(240, 140, 0));
  const QString lower = Solid("img/a.png", QColor(0, 0, 220));
  FProject.FrontImages = {upper, lower};
  FProject.BackImagePath = Solid("back.png", QColor(0, 160, 0));
  FProject.BackImagesPerCard.SetValue(upper, Solid("custom.png", QColor(200, 0, 200)));
  FProject.CropBoxesFront.SetBox(lower, MakeCropBox(0, 0, 1, 1));
  FProject.ShowCropMarks = false;
  const QByteArray pdf = Export(FProject, PathOf("deck.pdf"));
  EXPECT_EQ(ImageCount(pdf), 4);  // shared back, two faces, one custom back

  const int dpi = 30;
  const TSheetGeometry g = SheetGeometry(FProject, 1.0);
  const QImage fronts = RenderPdfPage(PathOf("deck.pdf"), 1, dpi);
  const QImage backs = RenderPdfPage(PathOf("deck.pdf"), 2, dpi);
  ASSERT_FALSE(fronts.isNull());
  ASSERT_FALSE(backs.isNull());
  EXPECT_TRUE(Near(CellCentre(fronts, CellPixels(g, {0, 0}, dpi)), QColor(240, 140, 0)));
  EXPECT_TRUE(Near(CellCentre(fronts, CellPixels(g, {0, 1}, dpi)), QColor(0, 0, 220)));
  // Long edge: the backs of row 0 swap columns.
  EXPECT_TRUE(Near(CellCentre(backs, CellPixels(g, {0, 1}, dpi)), QColor(200, 0, 200)));
  EXPECT_TRUE(Near(CellCentre(backs, CellPixels(g, {0, 0}, dpi)), QColor(0, 160, 0)));
}

// A custom back entry that holds no path is no custom back: the card gets the shared one.
TEST_F(DeckTest, AnEmptyCustomBackIsNoCustomBack) {
  const QString face = Solid("face.png", Qt::red);
  FProject.FrontImages = {face};
  FProject.BackImagePath = Solid("back.png", Qt::blue);
  FProject.BackImagesPerCard.SetValue(face, "");
  const QByteArray pdf = Export(FProject, PathOf("deck.pdf"));
  EXPECT_EQ(Occurrences(PageContent(pdf, 2), "/Im3 Do Q"), 1);
  EXPECT_EQ(Occurrences(PageContent(pdf, 2), "RG 0.5 w\n"), 0);
}

// What each back cell shows is decided before anything is written: a back that
// appears while the export runs changes nothing, and every later card keeps its own
// picture. One that disappears before it is read is reported by its own path.
TEST_F(DeckTest, BackFilesThatComeOrGoDuringTheExportMoveNoImage) {
  for (int i = 0; i < 7; ++i)
    FProject.FrontImages << Solid(QString("f%1.png").arg(i), QColor::fromHsv(i * 45, 255, 220));
  FProject.ShowCropMarks = false;
  const QString late = PathOf("late.png");
  FProject.BackImagesPerCard.SetValue(FProject.FrontImages[0], late);
  for (int jobs : {1, 3}) {
    QFile::remove(late);
    ExportProjectToPdf(FProject, PathOf("deck.pdf"),
                       [&](int done, int) {
                         if (done == 1) Solid("late.png", Qt::yellow);
                       },
                       {jobs, nullptr});
    ASSERT_TRUE(QpdfAccepts(PathOf("deck.pdf")));
    const QByteArray pdf = ReadBytes(PathOf("deck.pdf"));
    EXPECT_EQ(ImageCount(pdf), 7) << jobs;
    EXPECT_EQ(Occurrences(PageContent(pdf, 2), " Do Q"), 0) << jobs;
    EXPECT_EQ(Occurrences(PageContent(pdf, 2), "RG 0.5 w\n"), 6) << jobs;
    const QImage sheet2 = RenderPdfPage(PathOf("deck.pdf"), 3, 30);
    ASSERT_FALSE(sheet2.isNull());
    EXPECT_TRUE(Near(CellCentre(sheet2, CellPixels(SheetGeometry(FProject, 1.0), {0, 0}, 30)),
                     QColor::fromHsv(6 * 45, 255, 220)))
        << jobs;
  }

  // Present when the export starts, gone before it is rendered (one thread renders
  // each image only when the file needs it).
  WriteBytes(PathOf("deck.pdf"), "older file");
  try {
    ExportProjectToPdf(FProject, PathOf("deck.pdf"),
                       [&](int done, int) {
                         if (done == 1) QFile::remove(late);
                       },
                       {1, nullptr});
    ADD_FAILURE() << "a back that vanished was not reported";
  } catch (const QuilloryError& e) {
    EXPECT_EQ(e.Message(), "Image introuvable ou illisible : " + late);
  }
  EXPECT_EQ(ReadBytes(PathOf("deck.pdf")), "older file");
}

// Printed, cut and turned over, each back lies under its own face: the back image
// covers exactly what the face covers and the outline of a card without a back runs
// along the face's edge, whichever edge the sheet is turned over. A triangle shows it:
// turned over the short edge, an upright back would point the other way.
TEST_F(DeckTest, BacksLineUpWithTheirFacesOnceTheSheetIsTurnedOver) {
  FProject.CardShape = TCardShape::csTriangle;
  FProject.ShowCropMarks = false;
  const QString red = Solid("red.png", QColor(220, 0, 0));
  FProject.FrontImages = {red, Solid("green.png", QColor(0, 160, 0))};
  FProject.BackImagesPerCard.SetValue(red, Solid("blue.png", QColor(0, 0, 220)));
  const int dpi = 100;
  for (bool shortEdge : {true, false}) {
    FProject.FlipShortEdge = shortEdge;
    ExportProjectToPdf(FProject, PathOf("deck.pdf"));
    const QImage fronts = RenderPdfPage(PathOf("deck.pdf"), 1, dpi);
    // The backs page as seen through the sheet once it is turned over.
    const QImage backs = RenderPdfPage(PathOf("deck.pdf"), 2, dpi).mirrored(!shortEdge, shortEdge);
    ASSERT_FALSE(fronts.isNull());
    ASSERT_EQ(backs.size(), fronts.size());
    const TSheetGeometry g = SheetGeometry(FProject, 1.0);

    const QRect imageCell = CellPixels(g, {0, 0}, dpi);
    int differ = 0;
    for (int y = imageCell.top(); y <= imageCell.bottom(); ++y)
      for (int x = imageCell.left(); x <= imageCell.right(); ++x) {
        const int f = Ink(fronts.pixel(x, y)), b = Ink(backs.pixel(x, y));
        differ += (f > 192 && b < 64) || (f < 64 && b > 192);
      }
    EXPECT_LT(differ, imageCell.width() * imageCell.height() / 100)
        << (shortEdge ? "short" : "long") << " edge: back image";

    const QRect outlineCell = CellPixels(g, {0, 1}, dpi);
    int stroked = 0, astray = 0;
    for (int y = outlineCell.top(); y <= outlineCell.bottom(); ++y)
      for (int x = outlineCell.left(); x <= outlineCell.right(); ++x) {
        if (Ink(backs.pixel(x, y)) < 40) continue;
        ++stroked;
        bool in = false, out = false;  // the face's edge is within three pixels
        for (int dy = -3; dy <= 3; ++dy)
          for (int dx = -3; dx <= 3; ++dx) {
            const int f = Ink(fronts.pixel(x + dx, y + dy));
            in = in || f > 192;
            out = out || f < 64;
          }
        astray += !(in && out);
      }
    EXPECT_GT(stroked, 100) << (shortEdge ? "short" : "long") << " edge";
    EXPECT_LT(astray, stroked / 20) << (shortEdge ? "short" : "long") << " edge: outline";
  }
}

// On a turned cell the placeholder is the upright card's, turned about the cell's centre:
// each point, turned back, is the upright drawing's point in the same place of the list.
TEST(PlaceholderOutline, TurnsWithItsCell) {
  const double w = 120, h = 200;
  const auto drawn = [](double cellW, double cellH, TCardShape shape, int rotation) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TPdfWriter writer(buffer);
    writer.NewPage();
    DrawShapeOutlineOnWriter(writer, 10, 20, cellW, cellH, shape, rotation);
    writer.Finish();
    return OutlinePoints(PageContent(buffer.data(), 1));
  };
  for (int s = 0; s < CARD_SHAPE_COUNT; ++s) {
    const std::vector<QPointF> upright = drawn(w, h, TCardShape(s), 0);
    for (int rotation : {90, 180, 270}) {
      SCOPED_TRACE(testing::Message() << CardShapeKeys[s] << " turned " << rotation);
      const bool quarter = rotation % 180 != 0;
      const double cellW = quarter ? h : w, cellH = quarter ? w : h;
      const std::vector<QPointF> turned = drawn(cellW, cellH, TCardShape(s), rotation);
      ASSERT_EQ(turned.size(), upright.size());
      // A clockwise turn on the page is undone counter-clockwise (y upward), about the
      // centre both cells share once moved onto each other.
      const double cx = 10 + cellW / 2, cy = 20 + cellH / 2;
      for (size_t i = 0; i < turned.size(); ++i) {
        const double dx = turned[i].x() - cx, dy = turned[i].y() - cy;
        const QPointF back = rotation == 90    ? QPointF(-dy, dx)
                             : rotation == 180 ? QPointF(-dx, -dy)
                                               : QPointF(dy, -dx);
        EXPECT_NEAR(back.x(), upright[i].x() - 10 - w / 2, 0.002) << i;
        EXPECT_NEAR(back.y(), upright[i].y() - 20 - h / 2, 0.002) << i;
      }
    }
  }
}

// A render from a reduced JPEG decode and one from the cached full bitmap used to
// differ: the bytes must not depend on what the image cache holds.
TEST_F(DeckTest, TheSameProjectGivesTheSameBytesWhateverTheCacheHolds) {
  QImage photo(1500, 2100, QImage::Format_RGB32);
  for (int y = 0; y < photo.height(); ++y)
    for (int x = 0; x < photo.width(); ++x)
      photo.setPixel(x, y, qRgb(x * 255 / 1500, y * 255 / 2100, (x ^ y) & 0xff));
  const QString path = PathOf("photo.jpg");
  ASSERT_TRUE(photo.save(path, "jpeg", 90));
  FProject.FrontImages = {path};
  FProject.BackImagePath = path;

  const QByteArray cold = Export(FProject, PathOf("cold.pdf"));
  ClearImageCache();
  ASSERT_FALSE(GetWorkingBitmap(path).isNull());
  const QByteArray warm = Export(FProject, PathOf("warm.pdf"));
  EXPECT_TRUE(cold == warm);
}

namespace {
// A content stream as (operator, operands) in order; every operand is a number here.
struct TOp {
  QByteArray Name;
  std::vector<double> Args;
};
std::vector<TOp> Ops(const QByteArray& content) {
  std::vector<TOp> ops(1);
  for (const QByteArray& token : content.simplified().split(' ')) {
    bool number = false;
    const double v = token.toDouble(&number);
    if (number) {
      ops.back().Args.push_back(v);
    } else {
      ops.back().Name = token;
      ops.emplace_back();
    }
  }
  ops.pop_back();
  return ops;
}
}  // namespace

// Everything on a backs page moves by the offset, as seen on the backs side: images
// (turned or not), cut outlines and crop marks. Fronts pages keep their bytes.
TEST_F(DeckTest, TheBackOffsetMovesEverythingOnTheBacksPagesAndNothingElse) {
  const QString a = Solid("a.png", Qt::red), b = Solid("b.png", Qt::green);
  FProject.FrontImages = {a, b, a};
  FProject.BackImagePath = Solid("back.png", Qt::blue);
  FProject.BackImagesPerCard.SetValue(b, PathOf("gone.png"));  // an outline on the backs
  FProject.CardShape = TCardShape::csHexagon;
  struct Case {
    double x, y;
  } cases[] = {{1.5, -0.8}, {0, 2.25}, {-10, 10}};
  for (bool shortEdge : {false, true}) {
    FProject.FlipShortEdge = shortEdge;
    FProject.BackOffsetXMM = FProject.BackOffsetYMM = 0;
    const QByteArray plain = Export(FProject, PathOf("plain.pdf"));
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (shortEdge ? "short" : "long") << " edge, offset "
                                      << c.x << " / " << c.y);
      FProject.BackOffsetXMM = c.x;
      FProject.BackOffsetYMM = c.y;
      const QByteArray moved = Export(FProject, PathOf("moved.pdf"));
      EXPECT_EQ(PageContent(moved, 1), PageContent(plain, 1));

      const std::vector<TOp> before = Ops(PageContent(plain, 2)), after = Ops(PageContent(moved, 2));
      ASSERT_EQ(after.size(), before.size());
      // Down the backs side is down the page, so a positive Y lowers PDF y.
      const double dx = c.x * MM_TO_PT, dy = -c.y * MM_TO_PT;
      int points = 0;
      for (size_t i = 0; i < before.size(); ++i) {
        const TOp &was = before[i], &now = after[i];
        ASSERT_EQ(now.Name, was.Name) << i;
        ASSERT_EQ(now.Args.size(), was.Args.size()) << i;
        // Where the operator takes positions: "m" and "l" points, the translation of "cm".
        std::vector<size_t> xs;
        if (was.Name == "m" || was.Name == "l") {
          for (size_t k = 0; k + 1 < was.Args.size(); k += 2) xs.push_back(k);
        } else if (was.Name == "cm") {
          xs.push_back(4);
        }
        std::vector<double> expected = was.Args;
        for (size_t k : xs) expected[k] += dx, expected[k + 1] += dy, ++points;
        for (size_t k = 0; k < expected.size(); ++k)
          EXPECT_NEAR(now.Args[k], expected[k], 0.0015) << was.Name.constData() << " #" << i;
      }
      EXPECT_GT(points, 3 + 16 + 6);  // two images, the marks of three cards, an outline
    }
  }
}

namespace {
// Every image drawn on a page: its box in points and the direction its top points to.
struct TDrawn {
  double Left, Bottom, Right, Top;
  double UpX, UpY;
};

std::vector<TDrawn> DrawnImages(const QByteArray& content) {
  std::vector<TDrawn> drawn;
  static const QRegularExpression re(R"(q (\S+) (\S+) (\S+) (\S+) (\S+) (\S+) cm /Im\d+ Do Q)");
  for (auto it = re.globalMatch(QString::fromLatin1(content)); it.hasNext();) {
    const auto m = it.next();
    double v[6];
    for (int i = 0; i < 6; ++i) v[i] = m.captured(i + 1).toDouble();
    // The image's unit square goes to e,f + u (a,b) + v (c,d); its top is the v side.
    const double xs[] = {v[4], v[4] + v[0], v[4] + v[2], v[4] + v[0] + v[2]};
    const double ys[] = {v[5], v[5] + v[1], v[5] + v[3], v[5] + v[1] + v[3]};
    drawn.push_back({*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4),
                     *std::max_element(xs, xs + 4), *std::max_element(ys, ys + 4), v[2], v[3]});
  }
  return drawn;
}
}  // namespace

// Turn the backs page over the flip's edge, as the printer does: every back must then
// cover its face exactly and point the same way up, for portrait and landscape paper,
// both flips, the plain grid and turned cards, with and without bleed.
TEST_F(DeckTest, EveryBackLandsBehindItsFace) {
  const QString face = Solid("face.png", Qt::red, 120, 170);
  FProject.BackImagePath = Solid("back.png", Qt::blue, 120, 170);
  struct Case {
    double paperW, paperH, cardW, cardH;
    bool shortEdge, fill;
    double bleed;
  } cases[] = {
      {210, 297, 63.5, 88.9, false, false, 0}, {210, 297, 63.5, 88.9, true, false, 0},
      {297, 210, 63.5, 88.9, false, false, 0}, {297, 210, 63.5, 88.9, true, false, 0},
      {210, 297, 44, 68, false, true, 0},      {210, 297, 44, 68, true, true, 0},
      {297, 210, 44, 68, false, true, 0},      {297, 210, 44, 68, true, true, 1},
      {215.9, 279.4, 63.5, 88.9, true, true, 1},
  };
  for (const Case& c : cases) {
    TDeckProject p = FProject;
    p.PaperWidthMM = c.paperW, p.PaperHeightMM = c.paperH;
    p.CardWidth = c.cardW, p.CardHeight = c.cardH;
    p.FlipShortEdge = c.shortEdge, p.FillWithTurnedCards = c.fill;
    p.BleedMM = c.bleed, p.Spacing = 4;
    p.FrontImages.clear();
    for (int i = 0; i < 17; ++i) p.FrontImages << face;
    const QByteArray pdf = Export(p, PathOf("backs.pdf"));
    const std::string what = QStringLiteral("%1x%2 %3 %4 %5")
                                 .arg(c.paperW)
                                 .arg(c.paperH)
                                 .arg(c.shortEdge ? "short" : "long")
                                 .arg(c.fill ? "fill" : "grid")
                                 .arg(c.bleed)
                                 .toStdString();
    const double W = c.paperW * MM_TO_PT, H = c.paperH * MM_TO_PT;
    const bool leftToRight = BacksMirrorLeftToRight(p);
    int turned = 0;
    for (int page = 1; page < Occurrences(pdf, "/Type /Page "); page += 2) {
      const std::vector<TDrawn> fronts = DrawnImages(PageContent(pdf, page));
      const std::vector<TDrawn> backs = DrawnImages(PageContent(pdf, page + 1));
      ASSERT_EQ(fronts.size(), backs.size()) << what;
      for (size_t i = 0; i < fronts.size(); ++i) {
        TDrawn b = backs[i];
        if (leftToRight)
          b = {W - b.Right, b.Bottom, W - b.Left, b.Top, -b.UpX, b.UpY};
        else
          b = {b.Left, H - b.Top, b.Right, H - b.Bottom, b.UpX, -b.UpY};
        const TDrawn& f = fronts[i];
        EXPECT_NEAR(b.Left, f.Left, 0.01) << what << " page " << page << " card " << i;
        EXPECT_NEAR(b.Right, f.Right, 0.01) << what << " page " << page << " card " << i;
        EXPECT_NEAR(b.Bottom, f.Bottom, 0.01) << what << " page " << page << " card " << i;
        EXPECT_NEAR(b.Top, f.Top, 0.01) << what << " page " << page << " card " << i;
        EXPECT_GT(b.UpX * f.UpX + b.UpY * f.UpY, 0) << what << " page " << page << " card " << i;
        turned += f.UpY == 0;
      }
    }
    EXPECT_EQ(turned > 0, c.fill) << what;
  }
}

// Single-sided prints fronts only; manual duplex prints every fronts page, then every
// backs page in the same sheet order, each back behind its face once the stack is turned.
TEST_F(DeckTest, SingleAndManualPrintModesOrderThePages) {
  for (int i = 0; i < 10; ++i) FProject.FrontImages << Solid(QString("f%1.png").arg(i), Qt::red);
  FProject.BackImagePath = Solid("back.png", Qt::blue);
  FProject.ShowCardNumbers = true;  // every face its own image

  FProject.PrintMode = TPrintMode::Single;
  QByteArray pdf = Export(FProject, PathOf("single.pdf"));
  EXPECT_EQ(PageCount(pdf), 2);
  EXPECT_EQ(ImageCount(pdf), 10);  // no back at all
  EXPECT_EQ(DrawnImages(PageContent(pdf, 1)).size() + DrawnImages(PageContent(pdf, 2)).size(), 10u);

  for (const bool landscape : {false, true}) {
    TDeckProject p = FProject;
    p.PrintMode = TPrintMode::Manual;
    if (landscape) std::swap(p.PaperWidthMM, p.PaperHeightMM);
    pdf = Export(p, PathOf("manual.pdf"));
    const int sheets = landscape ? 2 : 2;  // 6 then 4 cards, 8 then 2 on landscape
    ASSERT_EQ(PageCount(pdf), 2 * sheets);
    const double W = p.PaperWidthMM * MM_TO_PT, H = p.PaperHeightMM * MM_TO_PT;
    const bool leftToRight = BacksMirrorLeftToRight(p);
    for (int s = 1; s <= sheets; ++s) {
      const std::vector<TDrawn> fronts = DrawnImages(PageContent(pdf, s));
      const std::vector<TDrawn> backs = DrawnImages(PageContent(pdf, sheets + s));
      ASSERT_EQ(fronts.size(), backs.size());
      EXPECT_FALSE(PageContent(pdf, s).contains("/Im3 Do")) << "a fronts page shows no back";
      for (size_t i = 0; i < fronts.size(); ++i) {
        TDrawn b = backs[i];
        b = leftToRight ? TDrawn{W - b.Right, b.Bottom, W - b.Left, b.Top, -b.UpX, b.UpY}
                        : TDrawn{b.Left, H - b.Top, b.Right, H - b.Bottom, b.UpX, -b.UpY};
        EXPECT_NEAR(b.Left, fronts[i].Left, 0.01) << landscape << " " << s << " " << i;
        EXPECT_NEAR(b.Top, fronts[i].Top, 0.01) << landscape << " " << s << " " << i;
        EXPECT_GT(b.UpX * fronts[i].UpX + b.UpY * fronts[i].UpY, 0);
      }
    }
  }
}

// A fold sheet holds each front and, mirrored across the fold line through the page's
// centre, its back; nothing crosses the line, and the line is drawn only in the margins.
TEST_F(DeckTest, FoldSheetsMirrorEveryBackAcrossTheFoldLine) {
  const QString face = Solid("face.png", Qt::red, 120, 170);
  FProject.BackImagePath = Solid("back.png", Qt::blue, 120, 170);
  struct Case {
    double paperW, paperH, cardW, cardH, bleed;
    bool horizontalFold;
  } cases[] = {
      {210, 297, 63.5, 88.9, 0, false},  // three cards a half beside the line, two above it
      {210, 297, 44, 68, 1, false},      // mini cards: 6 beside the line, 4 above it
      {297, 420, 63.5, 88.9, 1, true},   // A3: 8 cards either way, the line across the long side
      {297, 210, 63.5, 88.9, 1, false},  // landscape: the line runs down the page
  };
  for (const Case& c : cases) {
    TDeckProject p = FProject;
    p.PaperWidthMM = c.paperW, p.PaperHeightMM = c.paperH;
    p.CardWidth = c.cardW, p.CardHeight = c.cardH, p.BleedMM = c.bleed, p.Spacing = 3;
    p.PrintMode = TPrintMode::Fold;
    p.FrontImages.clear();
    for (int i = 0; i < 9; ++i) p.FrontImages << face;
    const QByteArray pdf = Export(p, PathOf("fold.pdf"));
    const double W = c.paperW * MM_TO_PT, H = c.paperH * MM_TO_PT;
    EXPECT_EQ(BacksMirrorLeftToRight(p), !c.horizontalFold) << c.paperW << " " << c.cardW;
    for (int page = 1; page <= PageCount(pdf); ++page) {
      const QByteArray content = PageContent(pdf, page);
      const std::vector<TDrawn> drawn = DrawnImages(content);
      ASSERT_EQ(drawn.size() % 2, 0u);
      const size_t half = drawn.size() / 2;
      for (size_t i = 0; i < half; ++i) {
        const TDrawn& f = drawn[i];
        TDrawn b = drawn[half + i];
        if (c.horizontalFold) {
          EXPECT_GE(f.Bottom, H / 2) << "the front stays in its half";
          EXPECT_LE(b.Top, H / 2) << "the back stays in its half";
          b = {b.Left, H - b.Top, b.Right, H - b.Bottom, b.UpX, -b.UpY};
        } else {
          EXPECT_LE(f.Right, W / 2) << "the front stays in its half";
          EXPECT_GE(b.Left, W / 2) << "the back stays in its half";
          b = {W - b.Right, b.Bottom, W - b.Left, b.Top, -b.UpX, b.UpY};
        }
        EXPECT_NEAR(b.Left, f.Left, 0.01) << c.paperW << " page " << page << " card " << i;
        EXPECT_NEAR(b.Bottom, f.Bottom, 0.01) << c.paperW << " page " << page << " card " << i;
        EXPECT_NEAR(b.Right, f.Right, 0.01);
        EXPECT_NEAR(b.Top, f.Top, 0.01);
        EXPECT_GT(b.UpX * f.UpX + b.UpY * f.UpY, 0) << c.paperW << " card " << i;
      }
      // The dashed line, in grey, only where no card is.
      EXPECT_GE(Occurrences(content, "] 0 d 0.6 G"), 1) << c.paperW;
    }
  }
}

// A printer that prints 99.5 % of the size: every page is drawn 1 / 0.995 larger about
// its centre, so a card corner at distance d from the centre lands at d / 0.995.
TEST_F(DeckTest, ThePrintScaleEnlargesEveryPageAboutItsCentre) {
  FProject.FrontImages << Solid("face.png", Qt::red);
  FProject.BackImagePath = Solid("back.png", Qt::blue);
  const QByteArray plain = Export(FProject, PathOf("plain.pdf"));
  FProject.PrintScaleXPct = 99.5;
  FProject.PrintScaleYPct = 100.4;
  const QByteArray scaled = Export(FProject, PathOf("scaled.pdf"));
  const double W = 210 * MM_TO_PT, H = 297 * MM_TO_PT;
  for (int page = 1; page <= 2; ++page) {
    const QByteArray content = PageContent(scaled, page);
    const QRegularExpression wrap(R"(^q (\S+) 0 0 (\S+) (\S+) (\S+) cm\n)");
    const auto m = wrap.match(QString::fromLatin1(content));
    ASSERT_TRUE(m.hasMatch()) << content.left(80).toStdString();
    ASSERT_TRUE(content.endsWith("Q\n"));
    const double sx = m.captured(1).toDouble(), sy = m.captured(2).toDouble();
    const double tx = m.captured(3).toDouble(), ty = m.captured(4).toDouble();
    const TDrawn card = DrawnImages(PageContent(plain, page)).at(0);
    const TDrawn inner = DrawnImages(content).at(0);
    EXPECT_NEAR(inner.Left, card.Left, 1e-9);  // drawn as before, inside the scaling
    const double x = sx * card.Left + tx, y = sy * card.Bottom + ty;
    EXPECT_NEAR(x - W / 2, (card.Left - W / 2) / 0.995, 1e-3);
    EXPECT_NEAR(y - H / 2, (card.Bottom - H / 2) / 1.004, 1e-3);
  }
}

// A sheet printed again after a jam is the deck's own sheet: the same pages, numbers
// counted in the whole deck, whatever the print mode puts where.
TEST_F(DeckTest, ASheetPrintedAgainIsTheDecksOwnSheet) {
  for (int i = 0; i < 8; ++i)
    FProject.FrontImages << Solid(QString("f%1.png").arg(i), QColor::fromHsv(i * 40, 200, 220));
  FProject.BackImagePath = Solid("back.png", Qt::darkBlue);
  FProject.ShowCardNumbers = true;
  Export(FProject, PathOf("whole.pdf"));
  std::vector<int> progress;
  TExportOptions second;
  second.Sheets = {1};
  ExportProjectToPdf(FProject, PathOf("second.pdf"), [&](int done, int total) {
    EXPECT_EQ(total, 2);
    progress.push_back(done);
  }, second);
  ASSERT_TRUE(QpdfAccepts(PathOf("second.pdf")));
  EXPECT_EQ(PageCount(ReadBytes(PathOf("second.pdf"))), 2);
  EXPECT_EQ(progress, (std::vector<int>{1, 2}));
  for (int page : {1, 2})
    EXPECT_EQ(RenderPdfPage(PathOf("second.pdf"), page, 30),
              RenderPdfPage(PathOf("whole.pdf"), page + 2, 30))
        << "page " << page;
}

TEST(SheetList, ReadsRangesAndRefusesWhatTheDeckLacks) {
  struct Case {
    const char* text;
    QList<int> sheets;  // empty: refused
  } cases[] = {
      {"1", {0}},         {"1-3,5", {0, 1, 2, 4}}, {" 2 - 3 , 1 ", {0, 1, 2}},
      {"4,4,4", {3}},     {"5", {4}},              {"6", {}},
      {"0", {}},          {"3-2", {}},             {"1;2", {}},
      {"", {}},           {"-1", {}},              {"1-", {}},
      {"99999999999", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.sheets.isEmpty()) {
      EXPECT_THROW(ParseSheetList(c.text, 5), QuilloryError);
    } else {
      EXPECT_EQ(ParseSheetList(c.text, 5), c.sheets);
    }
  }
  EXPECT_EQ(CardsOfSheets({1, 3}, 6, 20), (QList<int>{6, 7, 8, 9, 10, 11, 18, 19}));
}
