// The crop marks' style and the guides carried to the paper's edge, measured from the
// PDF's content streams: the strokes' length, width and colour; guides along every cut
// line that stop short of the cards, their bleed and the cutter marks' clear zones; the
// same guides on the backs page at the mirrored places, moved and turned with its cards;
// the lines the print preview is given, which are the PDF's; and the summary's line.
#include <QRegularExpression>
#include <QTransform>
#include <cmath>
#include <functional>

#include "cardbleed.h"
#include "cropmarks.h"
#include "deckfixture.h"
#include "exportchecks.h"
#include "pdfexport.h"
#include "pdfexport_exports.h"
#include "pdfexport_layout.h"
#include "pdfexport_writer.h"
#include "registrationmarks.h"
#include "testfiles.h"

namespace {
// The PDF holds three decimals.
constexpr double NEAR_PT = 0.002;

struct TStroke {
  QString Colour;  // "0.4 G" or "1 0 0 RG"
  double Width;
  QLineF Line;  // points, y upward, in the frame the page draws in
};

// Every single straight stroke of a page, in order (dashed lines and outlines left out).
std::vector<TStroke> Strokes(const QByteArray& content) {
  static const QRegularExpression stroke(
      R"(^(\S+ G|\S+ \S+ \S+ RG) (\S+) w (\S+) (\S+) m (\S+) (\S+) l S$)",
      QRegularExpression::MultilineOption);
  std::vector<TStroke> out;
  for (auto it = stroke.globalMatch(QString::fromLatin1(content)); it.hasNext();) {
    const auto m = it.next();
    out.push_back({m.captured(1), m.captured(2).toDouble(),
                   QLineF(m.captured(3).toDouble(), m.captured(4).toDouble(),
                          m.captured(5).toDouble(), m.captured(6).toDouble())});
  }
  return out;
}

// The rectangle as the PDF's frame has it (y upward), from a cell placed y downward.
QRectF UpRect(const TPlacedCell& c, double pageH) {
  return QRectF(c.Left, pageH - c.Top - c.Height, c.Width, c.Height);
}

bool Near(double a, double b, double tolerance = NEAR_PT) {
  return std::abs(a - b) <= tolerance;
}

// Whether the stroke, with its width, runs into the rectangle (touching its edge is not).
bool Enters(const TStroke& s, const QRectF& r) {
  const QLineF& l = s.Line;
  const double hw = s.Width / 2 - NEAR_PT;
  const double x0 = std::min(l.x1(), l.x2()), x1 = std::max(l.x1(), l.x2());
  const double y0 = std::min(l.y1(), l.y2()), y1 = std::max(l.y1(), l.y2());
  const bool vertical = Near(l.x1(), l.x2());
  const QRectF ink = vertical
                         ? QRectF(QPointF(x0 - hw, y0 + NEAR_PT), QPointF(x1 + hw, y1 - NEAR_PT))
                         : QRectF(QPointF(x0 + NEAR_PT, y0 - hw), QPointF(x1 - NEAR_PT, y1 + hw));
  return ink.left() < r.right() && r.left() < ink.right() && ink.top() < r.bottom() &&
         r.top() < ink.bottom();
}

bool OnPaperEdge(QPointF p, double w, double h) {
  return Near(p.x(), 0) || Near(p.x(), w) || Near(p.y(), 0) || Near(p.y(), h);
}

// The guides of a page: what follows the eight strokes of each of its `cards` cards.
std::vector<TStroke> Guides(const std::vector<TStroke>& strokes, int cards) {
  EXPECT_GE(int(strokes.size()), 8 * cards);
  return std::vector<TStroke>(strokes.begin() + std::min<size_t>(strokes.size(), 8 * cards),
                              strokes.end());
}

// Sorted, so two sets of segments compare whatever their order.
std::vector<QLineF> Sorted(std::vector<QLineF> lines) {
  for (QLineF& l : lines)
    if (std::tie(l.p1().rx(), l.p1().ry()) > std::tie(l.p2().rx(), l.p2().ry()))
      l = QLineF(l.p2(), l.p1());
  std::sort(lines.begin(), lines.end(), [](const QLineF& a, const QLineF& b) {
    const auto key = [](const QLineF& l) {
      return std::array<double, 4>{std::round(l.x1() * 100), std::round(l.y1() * 100),
                                   std::round(l.x2() * 100), std::round(l.y2() * 100)};
    };
    return key(a) < key(b);
  });
  return lines;
}

class CropMarksTest : public DeckTest {
 protected:
  // `n` cards of one colour and a shared back, 2 x 3 to an A4 sheet.
  void Cards(int n) {
    const QString face = Solid("face.png", Qt::red);
    FProject.FrontImages.clear();
    for (int i = 0; i < n; ++i) FProject.FrontImages << face;
    FProject.BackImagePath = Solid("back.png", Qt::blue);
  }
  QByteArray Export(const QString& name) {
    const QString file = PathOf(name);
    ExportProjectToPdf(FProject, file);
    EXPECT_TRUE(QpdfAccepts(file));
    return ReadBytes(file);
  }
};
}  // namespace

TEST_F(CropMarksTest, StrokesTakeTheLengthWidthAndColourOnBothPages) {
  struct Case {
    std::function<void(TDeckProject&)> set;
    const char* colour;
    double width, lengthMM;
  } cases[] = {
      {[](TDeckProject&) {}, "0.4 G", 0.3, 4},
      {[](TDeckProject& p) {
         p.CropMarksLengthMM = 6;
         p.CropMarksWidthPt = 0.5;
         p.CropMarksColor = "#FF0000";
       },
       "1 0 0 RG", 0.5, 6},
      {[](TDeckProject& p) {
         p.CropMarksLengthMM = 20;
         p.CropMarksWidthPt = 2;
         p.CropMarksColor = "#00ff80";
       },
       "0 1 0.502 RG", 2, 20},
      {[](TDeckProject& p) {
         p.CropMarksLengthMM = 1;
         p.CropMarksWidthPt = 0.1;
       },
       "0.4 G", 0.1, 1},
      // Set by hand out of range, or a colour that is none: the limits and the grey.
      {[](TDeckProject& p) {
         p.CropMarksLengthMM = 50;
         p.CropMarksWidthPt = 0.01;
         p.CropMarksColor = "rouge";
       },
       "0.4 G", 0.1, 20},
  };
  Cards(1);
  FProject.MarginX = FProject.MarginY = 30;  // room for the longest strokes
  const TDeckProject base = FProject;
  for (const Case& c : cases) {
    FProject = base;
    c.set(FProject);
    const std::string what = std::string(c.colour) + " " + std::to_string(c.lengthMM);
    const QByteArray pdf = Export("style.pdf");
    const TSheetGeometry g = SheetGeometry(FProject, MM_TO_PT);
    for (int page : {1, 2}) {
      const QRectF cell = UpRect(page == 1 ? g.Front(0) : g.Back(0), g.PageH);
      const std::vector<TStroke> strokes = Strokes(PageContent(pdf, page));
      ASSERT_EQ(strokes.size(), 8u) << what;
      for (const TStroke& s : strokes) {
        EXPECT_EQ(s.Colour, c.colour) << what;
        EXPECT_DOUBLE_EQ(s.Width, c.width) << what;
        EXPECT_NEAR(s.Line.length(), c.lengthMM * MM_TO_PT, NEAR_PT) << what;
        // From a corner of the card outward, along one of its edges.
        bool fromCorner = false;
        for (const QPointF corner :
             {cell.topLeft(), cell.topRight(), cell.bottomLeft(), cell.bottomRight()})
          fromCorner = fromCorner ||
                       (Near(s.Line.x2(), corner.x()) && Near(s.Line.y2(), corner.y())) ||
                       (Near(s.Line.x1(), corner.x()) && Near(s.Line.y1(), corner.y()));
        EXPECT_TRUE(fromCorner) << what;
        EXPECT_FALSE(Enters(s, cell)) << what;
      }
    }
  }
}

// Without the keys, the page is exactly what it has always been: the image, then its eight
// 0.3-point strokes of 40 % grey, and nothing else; a project whose style was set and put
// back writes the same bytes.
TEST_F(CropMarksTest, WithoutTheKeysThePdfIsUnchanged) {
  Cards(1);
  const QByteArray plain = Export("plain.pdf");
  EXPECT_EQ(PageContent(plain, 1),
            "q 180 0 0 252 114.803 561.543 cm /Im5 Do Q\n"
            "0.4 G 0.3 w 103.465 813.543 m 114.803 813.543 l S\n"
            "0.4 G 0.3 w 114.803 813.543 m 114.803 824.882 l S\n"
            "0.4 G 0.3 w 294.803 813.543 m 306.142 813.543 l S\n"
            "0.4 G 0.3 w 294.803 813.543 m 294.803 824.882 l S\n"
            "0.4 G 0.3 w 103.465 561.543 m 114.803 561.543 l S\n"
            "0.4 G 0.3 w 114.803 561.543 m 114.803 550.205 l S\n"
            "0.4 G 0.3 w 294.803 561.543 m 306.142 561.543 l S\n"
            "0.4 G 0.3 w 294.803 561.543 m 294.803 550.205 l S\n");
  FProject.CropMarksLengthMM = 7;
  FProject.CropMarksColor = "#123456";
  FProject.CropMarksToEdge = FProject.CropMarksOnBacks = true;
  EXPECT_NE(Export("styled.pdf"), plain);
  TDeckProject back;
  back.FromJSONString(FProject.ToJSONString());
  back.CropMarksLengthMM = CROP_MARK_LENGTH_DEFAULT_MM;
  back.CropMarksColor.clear();
  back.CropMarksToEdge = back.CropMarksOnBacks = false;
  FProject = back;
  EXPECT_EQ(Export("again.pdf"), plain);
}

// Three cards on a 2 x 2 grid's place: the guides run from the paper's edge to the first
// card on each cut line and from the last one on, through the empty place, never through
// the gaps between cards; with bleed they stop where the band starts; cutter marks'
// clear zones split them.
TEST_F(CropMarksTest, GuidesRunFromTheCardsToTheEdgeAndKeepOffCardsAndMarks) {
  struct Case {
    const char* what;
    double bleedMM;
    TMarkSet marks;
    int guides;
  } cases[] = {
      {"plain", 0, TMarkSet::None, 16},
      {"bleed", 1.5, TMarkSet::None, 16},
      // The top row's upper line at the margin of 10 mm crosses the two upper zones.
      {"marks", 0, TMarkSet::FourCorner, 18},
  };
  for (const Case& c : cases) {
    Cards(3);
    FProject.CardHeight = 120;  // two rows of two
    FProject.BleedMM = c.bleedMM;
    FProject.RegistrationMarks = c.marks;
    FProject.CropMarksToEdge = true;
    const QByteArray pdf = Export("guides.pdf");
    const TSheetGeometry g = SheetGeometry(FProject, MM_TO_PT);
    ASSERT_EQ(g.PerSheet(), 4) << c.what;
    const QSizeF reach = PdfBleedReach(FProject, {g.CardW, g.CardH});
    EXPECT_EQ(reach.width() > 0, c.bleedMM > 0) << c.what;
    std::vector<QRectF> cards, zones;
    for (int i = 0; i < 3; ++i)
      cards.push_back(
          UpRect(g.Front(i), g.PageH)
              .adjusted(-reach.width(), -reach.height(), reach.width(), reach.height()));
    for (const QRectF& z : MarkClearZones(FrontPageMarkShapes(FProject)))
      zones.push_back(QRectF(z.left() * MM_TO_PT, g.PageH - z.bottom() * MM_TO_PT,
                             z.width() * MM_TO_PT, z.height() * MM_TO_PT));
    EXPECT_EQ(zones.size(), c.marks == TMarkSet::None ? 0u : 4u);

    const std::vector<TStroke> guides = Guides(Strokes(PageContent(pdf, 1)), 3);
    ASSERT_EQ(int(guides.size()), c.guides) << c.what;
    const auto onSomeEdge = [&](QPointF p, const std::vector<QRectF>& rects) {
      for (const QRectF& r : rects)
        if ((Near(p.x(), r.left()) || Near(p.x(), r.right()) || Near(p.y(), r.top()) ||
             Near(p.y(), r.bottom())) &&
            r.adjusted(-NEAR_PT, -NEAR_PT, NEAR_PT, NEAR_PT).contains(p))
          return true;
      return false;
    };
    for (const TStroke& s : guides) {
      EXPECT_EQ(s.Colour, "0.4 G");
      EXPECT_TRUE(Near(s.Line.x1(), s.Line.x2()) || Near(s.Line.y1(), s.Line.y2()));
      for (const QRectF& r : cards) EXPECT_FALSE(Enters(s, r)) << c.what;
      for (const QRectF& r : zones) EXPECT_FALSE(Enters(s, r)) << c.what;
      // Each guide ends on the paper's edge, a card's (band's) edge or a zone's edge.
      for (const QPointF end : {s.Line.p1(), s.Line.p2()})
        EXPECT_TRUE(OnPaperEdge(end, g.PageW, g.PageH) || onSomeEdge(end, cards) ||
                    onSomeEdge(end, zones))
            << c.what << " " << end.x() << "," << end.y();
      EXPECT_TRUE(OnPaperEdge(s.Line.p1(), g.PageW, g.PageH) ||
                  OnPaperEdge(s.Line.p2(), g.PageW, g.PageH) || !zones.empty())
          << c.what;
    }
    // Card 3's right edge: below the first row, down through the empty place to the
    // paper's bottom edge; above it, the line goes no further than card 3 (the gap between
    // the rows is no margin).
    const QRectF third = UpRect(g.Front(2), g.PageH);
    const QRectF second = UpRect(g.Front(1), g.PageH);
    int throughEmptyPlace = 0, intoTheGap = 0;
    for (const TStroke& s : guides) {
      const double y0 = std::min(s.Line.y1(), s.Line.y2()), y1 = std::max(s.Line.y1(), s.Line.y2());
      const double x0 = std::min(s.Line.x1(), s.Line.x2()), x1 = std::max(s.Line.x1(), s.Line.x2());
      if (Near(y0, y1) && Near(y0, third.bottom()) && Near(x1, g.PageW) &&
          Near(x0, third.right() + reach.width()))
        ++throughEmptyPlace;
      if (Near(x0, x1) && y1 > third.top() + NEAR_PT && y0 < second.bottom() - NEAR_PT &&
          x0 > third.left() - NEAR_PT && x0 < second.right() + NEAR_PT && y0 > NEAR_PT &&
          y1 < g.PageH - NEAR_PT)
        ++intoTheGap;
    }
    EXPECT_EQ(throughEmptyPlace, 1) << c.what;
    EXPECT_EQ(intoTheGap, 0) << c.what;
    // Without guides asked, none.
    FProject.CropMarksToEdge = false;
    EXPECT_EQ(Strokes(PageContent(Export("none.pdf"), 1)).size(), 24u) << c.what;
  }
}

// On the backs page the guides are the fronts' mirrored, moved by the back offset like
// the cards (their ends on the paper's edge stay there), only when asked; turned with
// the page, they still end on the paper's edge.
TEST_F(CropMarksTest, GuidesOnTheBacksAreMirroredMovedAndTurned) {
  Cards(3);
  FProject.CardHeight = 120;
  FProject.CropMarksToEdge = true;
  FProject.BackOffsetXMM = 1.5;
  FProject.BackOffsetYMM = -0.8;

  FProject.CropMarksOnBacks = false;
  EXPECT_EQ(Strokes(PageContent(Export("fronts.pdf"), 2)).size(), 24u);

  FProject.CropMarksOnBacks = true;
  const QByteArray pdf = Export("backs.pdf");
  const TSheetGeometry g = SheetGeometry(FProject, MM_TO_PT);
  const double dx = 1.5 * MM_TO_PT, dy = 0.8 * MM_TO_PT;  // y upward
  std::vector<QLineF> expected, backs;
  for (const TStroke& s : Guides(Strokes(PageContent(pdf, 1)), 3)) {
    // Mirrored left to right, moved, and held on the paper.
    const auto moved = [&](QPointF p) {
      const bool edgeX = Near(p.x(), 0) || Near(p.x(), g.PageW);
      const bool edgeY = Near(p.y(), 0) || Near(p.y(), g.PageH);
      return QPointF(g.PageW - p.x() + (edgeX ? 0 : dx), p.y() + (edgeY ? 0 : dy));
    };
    expected.push_back(QLineF(moved(s.Line.p1()), moved(s.Line.p2())));
  }
  const std::vector<TStroke> backGuides = Guides(Strokes(PageContent(pdf, 2)), 3);
  for (const TStroke& s : backGuides) backs.push_back(s.Line);
  ASSERT_EQ(backs.size(), 16u);
  expected = Sorted(expected), backs = Sorted(backs);
  for (size_t i = 0; i < backs.size(); ++i)
    for (const auto& [a, b] :
         {std::pair{backs[i].p1(), expected[i].p1()}, std::pair{backs[i].p2(), expected[i].p2()}})
      EXPECT_TRUE(Near(a.x(), b.x(), 2 * NEAR_PT) && Near(a.y(), b.y(), 2 * NEAR_PT))
          << i << ": " << a.x() << "," << a.y() << " vs " << b.x() << "," << b.y();

  // Turned by the back rotation, and scaled by the print scale, with the page.
  FProject.BackRotationDeg = 1.5;
  FProject.PrintScaleXPct = 102;
  const QByteArray turned = Export("turned.pdf");
  const QByteArray content = PageContent(turned, 2);
  ASSERT_TRUE(content.startsWith("q ")) << content.left(60).toStdString();
  const QTransform page = PageMatrix(content);
  ASSERT_FALSE(page.isIdentity());
  const std::vector<TStroke> turnedGuides = Guides(Strokes(content), 3);
  ASSERT_EQ(turnedGuides.size(), 16u);
  for (const TStroke& s : turnedGuides) {
    const QPointF a = page.map(s.Line.p1()), b = page.map(s.Line.p2());
    // The PDF's numbers are rounded: an end on the paper's edge lands within a hair of it.
    const auto onEdge = [&](QPointF p) {
      return Near(p.x(), 0, 0.01) || Near(p.x(), g.PageW, 0.01) || Near(p.y(), 0, 0.01) ||
             Near(p.y(), g.PageH, 0.01);
    };
    EXPECT_TRUE(onEdge(a) != onEdge(b)) << a.x() << "," << a.y() << " " << b.x() << "," << b.y();
    for (const QPointF p : {a, b})
      EXPECT_TRUE(QRectF(-0.01, -0.01, g.PageW + 0.02, g.PageH + 0.02).contains(p));
  }
}

// What the preview is given is what the PDF draws, line for line: in millimetres, y
// downward, in the frame the page's cards are drawn in.
TEST_F(CropMarksTest, ThePreviewGetsThePdfsLines) {
  struct Case {
    const char* what;
    std::function<void(TDeckProject&)> set;
    int sheet;
    bool backs;
    int page;  // of the PDF
  } cases[] = {
      {"fronts", [](TDeckProject&) {}, 1, false, 3},
      {"backs, moved and turned",
       [](TDeckProject& p) {
         p.BackOffsetXMM = -2;
         p.BackOffsetYMM = 1;
         p.BackRotationDeg = -0.7;
       },
       1, true, 4},
      {"short-edge flip, bleed and marks on both sides",
       [](TDeckProject& p) {
         p.FlipShortEdge = true;
         p.BleedMM = 1;
         p.RegistrationMarks = TMarkSet::ThreePoint;
         p.RegistrationSide = TMarkSide::Both;
       },
       0, true, 2},
      {"manual duplex", [](TDeckProject& p) { p.PrintMode = TPrintMode::Manual; }, 0, true, 3},
      {"fold", [](TDeckProject& p) { p.PrintMode = TPrintMode::Fold; }, 1, false, 2},
      {"turned cards",
       [](TDeckProject& p) {
         p.FillWithTurnedCards = true;
         p.MarginX = p.MarginY = 5;
       },
       0, true, 2},
      {"backs without guides", [](TDeckProject& p) { p.CropMarksOnBacks = false; }, 1, true, 4},
  };
  for (const Case& c : cases) {
    FProject = TDeckProject();
    Cards(9);
    FProject.CropMarksToEdge = FProject.CropMarksOnBacks = true;
    FProject.CropMarksColor = "#0000FF";
    FProject.CropMarksLengthMM = 3;
    c.set(FProject);
    const QByteArray pdf = Export("preview.pdf");
    const TCropMarkLines lines = SheetCropMarkLines(FProject, c.sheet, c.backs);
    const std::vector<TStroke> strokes = Strokes(PageContent(pdf, c.page));
    const double pageH = FProject.PaperHeightMM;
    ASSERT_EQ(lines.Lines.size(), strokes.size()) << c.what;
    ASSERT_GT(strokes.size(), 0u);
    EXPECT_NEAR(lines.WidthMM, strokes[0].Width / MM_TO_PT, 1e-9);
    EXPECT_EQ(lines.Color, QColor(0, 0, 255));
    for (size_t i = 0; i < strokes.size(); ++i) {
      const QLineF& l = lines.Lines[i];
      const QLineF& s = strokes[i].Line;
      const double mm = NEAR_PT / MM_TO_PT;
      EXPECT_TRUE(
          Near(l.x1(), s.x1() / MM_TO_PT, mm) && Near(l.y1(), pageH - s.y1() / MM_TO_PT, mm) &&
          Near(l.x2(), s.x2() / MM_TO_PT, mm) && Near(l.y2(), pageH - s.y2() / MM_TO_PT, mm))
          << c.what << " " << i << ": " << l.x1() << "," << l.y1() << " " << l.x2() << "," << l.y2()
          << " vs " << s.x1() / MM_TO_PT << "," << pageH - s.y1() / MM_TO_PT << " "
          << s.x2() / MM_TO_PT << "," << pageH - s.y2() / MM_TO_PT;
    }
  }
  // Crop marks off, a sheet beyond the deck, or the backs of a one-sided deck: nothing.
  FProject.ShowCropMarks = false;
  EXPECT_TRUE(SheetCropMarkLines(FProject, 0, false).Lines.empty());
  FProject.ShowCropMarks = true;
  EXPECT_TRUE(SheetCropMarkLines(FProject, 5, false).Lines.empty());
  FProject.PrintMode = TPrintMode::Single;
  EXPECT_TRUE(SheetCropMarkLines(FProject, 0, true).Lines.empty());
  EXPECT_FALSE(SheetCropMarkLines(FProject, 0, false).Lines.empty());
}

// Longer strokes need more room: a card whose strokes would reach a cutter mark's clear
// zone gives up its place, as the print preview and the PDF both lay it out.
TEST(CropMarkRoom, LongerStrokesFreePlacesNextToCutterMarks) {
  TDeckProject p;
  p.RegistrationMarks = TMarkSet::FourCorner;
  const int usual = SheetGeometry(p, 1).PerSheet();
  p.CropMarksLengthMM = 20;
  EXPECT_LT(SheetGeometry(p, 1).PerSheet(), usual);
  p.ShowCropMarks = false;
  EXPECT_GE(SheetGeometry(p, 1).PerSheet(), usual);
}

TEST(CropMarkSummary, TheLineNamesTheStyleOnlyWhenSet) {
  struct Case {
    std::function<void(TDeckProject&)> set;
    const char* line;
  } cases[] = {
      {[](TDeckProject&) {}, "Repères de coupe : activés"},
      {[](TDeckProject& p) {
         p.CropMarksLengthMM = 6;
         p.CropMarksWidthPt = 0.5;
         p.CropMarksColor = "#ff0000";
         p.CropMarksToEdge = p.CropMarksOnBacks = true;
       },
       "Repères de coupe : activés, 6 mm, 0,5 pt, #FF0000, jusqu'au bord, au verso aussi"},
      {[](TDeckProject& p) { p.CropMarksToEdge = true; },
       "Repères de coupe : activés, 4 mm, 0,3 pt, gris, jusqu'au bord"},
      {[](TDeckProject& p) { p.CropMarksLengthMM = 2.25; },
       "Repères de coupe : activés, 2,25 mm, 0,3 pt, gris"},
      // A one-sided deck has no backs page to guide.
      {[](TDeckProject& p) {
         p.CropMarksToEdge = p.CropMarksOnBacks = true;
         p.PrintMode = TPrintMode::Single;
       },
       "Repères de coupe : activés, 4 mm, 0,3 pt, gris, jusqu'au bord"},
      {[](TDeckProject& p) {
         p.ShowCropMarks = false;
         p.CropMarksToEdge = true;
       },
       "Repères de coupe : désactivés"},
  };
  for (const Case& c : cases) {
    TDeckProject p;
    c.set(p);
    EXPECT_EQ(CropMarksSummaryLine(p), QString::fromUtf8(c.line));
    EXPECT_TRUE(PdfExportSummaryText(p, {}).contains(QString::fromUtf8(c.line))) << c.line;
  }
}
