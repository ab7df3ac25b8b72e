// Registration marks: each mark printed at its place on the pages that carry it, the
// paper around it kept clear of cards, bleed and crop marks at the cost of only the places
// that touch it, backs still behind their faces, the cut files in the same frame, and the
// cut test sheet.
#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QTransform>
#include <cmath>

#include "cardbleed.h"
#include "cutfiles.h"
#include "cuttestsheet.h"
#include "deckfixture.h"
#include "exportchecks.h"
#include "pdfexport_exports.h"
#include "pdfexport_layout.h"
#include "quilloryerror.h"
#include "registrationmarks.h"
#include "testfiles.h"

namespace {
constexpr double PT_TO_MM = 25.4 / 72;
constexpr double TOLERANCE_MM = 0.05;

// A mark as measured: a filled square (4 corners) or an L (6), its bounding box, the
// corner of the box the L's arms start from, and its line width.
struct TMark {
  bool Square = false;
  QRectF Box;
  QPointF Outer;
  double Line = 0;
};

std::string Show(const TMark& m) {
  return QString("%1 (%2, %3)-(%4, %5) coin (%6, %7) trait %8")
      .arg(m.Square ? "carré" : "équerre")
      .arg(m.Box.left())
      .arg(m.Box.top())
      .arg(m.Box.right())
      .arg(m.Box.bottom())
      .arg(m.Outer.x())
      .arg(m.Outer.y())
      .arg(m.Line)
      .toStdString();
}

bool Near(double a, double b) {
  return std::abs(a - b) <= TOLERANCE_MM;
}
bool Near(QPointF a, QPointF b) {
  return Near(a.x(), b.x()) && Near(a.y(), b.y());
}
bool SameMark(const TMark& a, const TMark& b) {
  return a.Square == b.Square && Near(a.Box.topLeft(), b.Box.topLeft()) &&
         Near(a.Box.bottomRight(), b.Box.bottomRight()) &&
         (a.Square || (Near(a.Outer, b.Outer) && Near(a.Line, b.Line)));
}

// A polygon read back as a mark: an L's outer corner is the corner of its box facing
// away from the one corner of the box it does not reach.
TMark Measured(const QPolygonF& poly) {
  TMark m;
  m.Box = poly.boundingRect();
  m.Square = poly.size() == 4;
  if (m.Square) return m;
  const QPointF corners[4] = {m.Box.topLeft(), m.Box.topRight(), m.Box.bottomRight(),
                              m.Box.bottomLeft()};
  for (int i = 0; i < 4; ++i) {
    const bool reached =
        std::any_of(poly.begin(), poly.end(), [&](QPointF p) { return Near(p, corners[i]); });
    if (!reached) m.Outer = corners[(i + 2) % 4];
  }
  // The line: the smallest step between the L's distinct x positions.
  std::vector<double> xs;
  for (QPointF p : poly) xs.push_back(p.x());
  std::sort(xs.begin(), xs.end());
  m.Line = 1e9;
  for (size_t i = 1; i < xs.size(); ++i)
    if (xs[i] - xs[i - 1] > 0.01) m.Line = std::min(m.Line, xs[i] - xs[i - 1]);
  return m;
}

// The filled polygons of a PDF page, in millimetres from its top-left corner.
std::vector<TMark> PdfMarks(const QByteArray& pdf, int page, double paperH) {
  std::vector<TMark> marks;
  static const QRegularExpression fill("q 0 g ([-\\d. ml]+) h f Q");
  static const QRegularExpression point("([-\\d.]+) ([-\\d.]+) [ml]");
  for (auto it = fill.globalMatch(QString::fromLatin1(PageContent(pdf, page))); it.hasNext();) {
    QPolygonF poly;
    for (auto p = point.globalMatch(it.next().captured(1)); p.hasNext();) {
      const auto m = p.next();
      poly << QPointF(m.captured(1).toDouble() * PT_TO_MM,
                      paperH - m.captured(2).toDouble() * PT_TO_MM);
    }
    marks.push_back(Measured(poly));
  }
  return marks;
}

// The marks as the sets are defined, on a fronts page of w x h.
std::vector<TMark> ExpectedFrontMarks(TMarkSet set, double w, double h, double inset, double arm,
                                      double line, double square) {
  if (set == TMarkSet::FourCorner6mm) inset = 6 - 0.5, arm = 13, line = 1;
  const auto l = [&](double x, double y) {  // outer corner (x, y)
    const double left = x < w / 2 ? x : x - arm, top = y < h / 2 ? y : y - arm;
    return TMark{false, QRectF(left, top, arm, arm), QPointF(x, y), line};
  };
  std::vector<TMark> marks;
  if (set == TMarkSet::ThreePoint)
    marks.push_back({true, QRectF(inset, inset, square, square), {}, 0});
  else
    marks.push_back(l(inset, inset));
  marks.push_back(l(w - inset, inset));
  marks.push_back(l(inset, h - inset));
  if (set != TMarkSet::ThreePoint) marks.push_back(l(w - inset, h - inset));
  return marks;
}

// The marks of a backs page: the set as seen on that page, moved by the back offset.
std::vector<TMark> Shifted(std::vector<TMark> marks, QPointF offset) {
  for (TMark& m : marks) {
    m.Box.translate(offset);
    m.Outer += offset;
  }
  return marks;
}

void ExpectMarks(const std::vector<TMark>& got, const std::vector<TMark>& want,
                 const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (const TMark& w : want)
    EXPECT_TRUE(std::any_of(got.begin(), got.end(), [&](const TMark& g) { return SameMark(g, w); }))
        << what << " : attendu " << Show(w) << ", premier lu " << Show(got[0]);
}

std::vector<QRectF> Zones(const std::vector<TMark>& marks) {
  std::vector<QRectF> zones;
  for (const TMark& m : marks) zones.push_back(m.Box.adjusted(-2, -2, 2, 2));
  return zones;
}

bool Overlaps(const QRectF& a, const QRectF& b) {
  // Touching the zone's edge is allowed; a hundredth of a millimetre is rounding.
  return a.left() < b.right() - 0.01 && b.left() < a.right() - 0.01 &&
         a.top() < b.bottom() - 0.01 && b.top() < a.bottom() - 0.01;
}

// What a page puts on paper besides its marks, each as a box in millimetres: images (any
// turn) and stroked lines.
std::vector<QRectF> PdfInk(const QByteArray& pdf, int page, double paperH) {
  std::vector<QRectF> ink;
  const QString content = QString::fromLatin1(PageContent(pdf, page));
  static const QRegularExpression image(
      "q ([-\\d.]+) ([-\\d.]+) ([-\\d.]+) ([-\\d.]+) ([-\\d.]+) ([-\\d.]+) cm /Im");
  for (auto it = image.globalMatch(content); it.hasNext();) {
    const auto m = it.next();
    double v[6];
    for (int i = 0; i < 6; ++i) v[i] = m.captured(i + 1).toDouble() * PT_TO_MM;
    const QRectF box = QTransform(v[0], v[1], v[2], v[3], v[4], v[5]).mapRect(QRectF(0, 0, 1, 1));
    ink.push_back(QRectF(box.left(), paperH - box.bottom(), box.width(), box.height()));
  }
  static const QRegularExpression line("([-\\d.]+) ([-\\d.]+) m ([-\\d.]+) ([-\\d.]+) l S");
  for (auto it = line.globalMatch(content); it.hasNext();) {
    const auto m = it.next();
    const QPointF a(m.captured(1).toDouble() * PT_TO_MM,
                    paperH - m.captured(2).toDouble() * PT_TO_MM);
    const QPointF b(m.captured(3).toDouble() * PT_TO_MM,
                    paperH - m.captured(4).toDouble() * PT_TO_MM);
    ink.push_back(QRectF(a, b).normalized().adjusted(-0.05, -0.05, 0.05, 0.05));
  }
  return ink;
}

// Whether a card in `cell` with its bleed band and its 4 mm crop marks would touch a zone.
bool CardTouches(const TPlacedCell& c, QSizeF bleed, bool cropMarks,
                 const std::vector<QRectF>& zones) {
  const QRectF card(c.Left, c.Top, c.Width, c.Height);
  std::vector<QRectF> ink = {
      card.adjusted(-bleed.width(), -bleed.height(), bleed.width(), bleed.height())};
  if (cropMarks) {
    ink.push_back(card.adjusted(-4, 0, 4, 0).adjusted(0, -0.05, 0, -c.Height + 0.05));  // top
    ink.push_back(card.adjusted(-4, c.Height - 0.05, 4, 0.05));                         // bottom
    ink.push_back(QRectF(c.Left - 0.05, c.Top - 4, 0.1, c.Height + 8));                 // left
    ink.push_back(QRectF(c.Left + c.Width - 0.05, c.Top - 4, 0.1, c.Height + 8));       // right
  }
  for (const QRectF& z : zones)
    for (const QRectF& i : ink)
      if (Overlaps(i, z)) return true;
  return false;
}

bool SameCell(const TPlacedCell& a, const TPlacedCell& b) {
  return Near(a.Left, b.Left) && Near(a.Top, b.Top) && Near(a.Width, b.Width) &&
         Near(a.Height, b.Height);
}

struct TPaper {
  const char* Name;
  double W, H;
};
const TPaper PAPERS[] = {{"A4 portrait", 210, 297}, {"Letter paysage", 279.4, 215.9}};
const TMarkSet SETS[] = {TMarkSet::ThreePoint, TMarkSet::FourCorner, TMarkSet::FourCorner6mm};
const TMarkSide SIDES[] = {TMarkSide::Fronts, TMarkSide::Backs, TMarkSide::Both};
}  // namespace

class RegistrationMarksTest : public DeckTest {
 protected:
  void SetUp() override {
    DeckTest::SetUp();
    for (int i = 0; i < 12; ++i)
      FProject.FrontImages << Solid(QString("f%1.png").arg(i), QColor(20 * i, 80, 200), 20, 28);
    FProject.BackImagePath = Solid("dos.png", Qt::darkGreen, 20, 28);
    // Margins of 5 mm bring the corner cards within reach of the marks.
    FProject.MarginX = FProject.MarginY = 5;
    FProject.BackOffsetXMM = 1.5;
    FProject.BackOffsetYMM = -1;
  }
  QByteArray Pdf(const TDeckProject& p, const QString& name) {
    ExportProjectToPdf(p, PathOf(name));
    return ReadBytes(PathOf(name));
  }
};

TEST_F(RegistrationMarksTest, EachMarkAtItsPlaceAndThePaperAroundItClear) {
  int freed = 0;
  for (const TPaper& paper : PAPERS)
    for (const TMarkSet set : SETS)
      for (const TMarkSide side : SIDES) {
        TDeckProject p = FProject;
        p.PaperWidthMM = paper.W;
        p.PaperHeightMM = paper.H;
        p.RegistrationMarks = set;
        p.RegistrationSide = side;
        p.RegistrationInsetMM = 8;
        p.RegistrationArmMM = 18;
        p.RegistrationLineMM = 0.7;
        p.RegistrationSquareMM = 6;
        // Letter gets a bleed band, which the marks keep clear of too.
        p.BleedMM = paper.W > paper.H ? 1 : 0;
        const std::string what = std::string(paper.Name) + " " + MarkSetToStr(set).toStdString() +
                                 " " + MarkSideToStr(side).toStdString();
        const QByteArray pdf = Pdf(p, "marks.pdf");
        ASSERT_TRUE(QpdfAccepts(PathOf("marks.pdf"))) << what;

        const std::vector<TMark> fronts = ExpectedFrontMarks(set, paper.W, paper.H, 8, 18, 0.7, 6);
        // A cutter reads the backs page as it sees it: the same arrangement there.
        const std::vector<TMark> backs = Shifted(fronts, {1.5, -1});
        const bool onFronts = side != TMarkSide::Backs, onBacks = side != TMarkSide::Fronts;
        ExpectMarks(PdfMarks(pdf, 1, paper.H), onFronts ? fronts : std::vector<TMark>{},
                    what + " recto");
        ExpectMarks(PdfMarks(pdf, 2, paper.H), onBacks ? backs : std::vector<TMark>{},
                    what + " verso");

        // Nothing printed within a mark's clear paper, on either page.
        for (int page : {1, 2}) {
          const std::vector<QRectF> zones =
              Zones(page == 1 ? (onFronts ? fronts : std::vector<TMark>{})
                              : (onBacks ? backs : std::vector<TMark>{}));
          for (const QRectF& ink : PdfInk(pdf, page, paper.H))
            for (const QRectF& zone : zones)
              EXPECT_FALSE(Overlaps(ink, zone)) << what << " page " << page;
        }

        // The places kept are exactly those of the sheet without marks whose card touches
        // no mark on either page: none lost that the marks did not need.
        TDeckProject plain = p;
        plain.RegistrationMarks = TMarkSet::None;
        const TSheetGeometry before = SheetGeometry(plain, 1), after = SheetGeometry(p, 1);
        const QSizeF bleed = PdfBleedReach(p, {p.CardWidth, p.CardHeight});
        std::vector<TPlacedCell> expected;
        for (int i = 0; i < before.PerSheet(); ++i)
          if (!(onFronts && CardTouches(before.Front(i), bleed, true, Zones(fronts))) &&
              !(onBacks && CardTouches(before.Back(i), bleed, true, Zones(backs))))
            expected.push_back(before.Front(i));
        ASSERT_EQ(after.PerSheet(), int(expected.size())) << what;
        for (int i = 0; i < after.PerSheet(); ++i)
          EXPECT_TRUE(SameCell(after.Front(i), expected[size_t(i)])) << what << " place " << i;
        EXPECT_EQ(after.FreedSlots, before.PerSheet() - after.PerSheet()) << what;
        // The cards move on: a full first sheet prints every place that is left.
        EXPECT_EQ(Occurrences(PageContent(pdf, 1), " Do Q"), after.PerSheet()) << what;
        freed += after.FreedSlots;
      }
  EXPECT_GT(freed, 0) << "no case made the marks take a place";
}

// The default sheet's corner cards start 40.5 mm from the side edges; a 20 mm L mark
// with its 2 mm of clear paper reaches inset + 22 mm in. A tenth of a millimetre decides.
TEST_F(RegistrationMarksTest, APlaceIsLeftOutOnlyWhenItsCardTouchesTheClearPaper) {
  struct Case {
    double inset;
    // 4 mm strokes reaching 36.5 mm in; the top row's run along the sheet's 10 mm margin,
    // above the marks' clear paper, so only the bottom row's meet it.
    bool cropMarks;
    double bleed;  // 1 mm reaching 39.5 mm in
    int perSheet;
  } cases[] = {
      {18.4, false, 0, 6}, {18.6, false, 0, 2}, {14.4, true, 0, 6},
      {14.6, true, 0, 4},  {17.4, false, 1, 6}, {17.6, false, 1, 2},
  };
  for (const Case& c : cases) {
    TDeckProject p = FProject;
    p.MarginX = p.MarginY = 10;
    p.BackOffsetXMM = p.BackOffsetYMM = 0;
    p.ShowCropMarks = c.cropMarks;
    p.BleedMM = c.bleed;
    p.RegistrationMarks = TMarkSet::FourCorner;
    p.RegistrationInsetMM = c.inset;
    int cols = 0, rows = 0, perSheet = 0;
    CalcLayout(p, cols, rows, perSheet);
    EXPECT_EQ(perSheet, c.perSheet)
        << c.inset << (c.cropMarks ? " traits de coupe" : "") << (c.bleed > 0 ? " fond perdu" : "");
  }
}

TEST_F(RegistrationMarksTest, BacksStayBehindTheirFaces) {
  struct Case {
    const char* what;
    std::function<void(TDeckProject&)> set;
  } cases[] = {
      {"recto verso, bord long", [](TDeckProject&) {}},
      {"recto verso, bord court", [](TDeckProject& p) { p.FlipShortEdge = true; }},
      {"recto verso paysage", [](TDeckProject& p) { std::swap(p.PaperWidthMM, p.PaperHeightMM); }},
      {"cartes tournées", [](TDeckProject& p) { p.FillWithTurnedCards = true, p.CardHeight = 80; }},
      {"plié", [](TDeckProject& p) { p.PrintMode = TPrintMode::Fold; }},
      {"plié, petites cartes",
       [](TDeckProject& p) { p.PrintMode = TPrintMode::Fold, p.CardWidth = p.CardHeight = 40; }},
      {"manuel", [](TDeckProject& p) { p.PrintMode = TPrintMode::Manual; }},
  };
  for (const Case& c : cases)
    for (const TMarkSide side : SIDES) {
      TDeckProject p = FProject;
      p.RegistrationMarks = TMarkSet::ThreePoint;
      p.RegistrationSide = side;
      c.set(p);
      const TSheetGeometry g = SheetGeometry(p, 1);
      const std::string what = std::string(c.what) + " " + MarkSideToStr(side).toStdString();
      ASSERT_GT(g.PerSheet(), 0) << what;
      const bool leftToRight = BacksMirrorLeftToRight(p);
      const QPointF offset = g.Fold ? QPointF() : QPointF(1.5, -1);
      for (int i = 0; i < g.PerSheet(); ++i) {
        const TPlacedCell f = g.Front(i), b = g.Back(i);
        TPlacedCell mirrored = f;
        if (leftToRight)
          mirrored.Left = p.PaperWidthMM - f.Left - f.Width;
        else
          mirrored.Top = p.PaperHeightMM - f.Top - f.Height;
        mirrored.Left += offset.x();
        mirrored.Top += offset.y();
        EXPECT_TRUE(SameCell(b, mirrored)) << what << " carte " << i;
      }
    }
}

TEST_F(RegistrationMarksTest, ASheetPrintedOnOnePageCarriesTheMarksThere) {
  for (const TPrintMode mode : {TPrintMode::Single, TPrintMode::Fold})
    for (const TMarkSide side : SIDES) {
      TDeckProject p = FProject;
      p.PrintMode = mode;
      // Three marks: a fold's backs, mirrored across the fold line, meet the L marks where
      // their fronts met only the small square.
      p.RegistrationMarks = TMarkSet::ThreePoint;
      p.RegistrationSide = side;
      if (mode == TPrintMode::Fold) p.CardWidth = p.CardHeight = 40;
      const std::string what =
          PrintModeToStr(mode).toStdString() + " " + MarkSideToStr(side).toStdString();
      const QByteArray pdf = Pdf(p, "one.pdf");
      const std::vector<TMark> marks =
          ExpectedFrontMarks(TMarkSet::ThreePoint, 210, 297, MARK_INSET_DEFAULT_MM,
                             MARK_ARM_DEFAULT_MM, MARK_LINE_DEFAULT_MM, MARK_SQUARE_DEFAULT_MM);
      ExpectMarks(PdfMarks(pdf, 1, 297), marks, what);
      // A fold page's backs keep clear of the marks as its fronts do.
      const std::vector<QRectF> ink = PdfInk(pdf, 1, 297);
      EXPECT_GE(int(ink.size()), SheetGeometry(p, 1).PerSheet()) << what;
      for (const QRectF& i : ink)
        for (const QRectF& zone : Zones(marks)) EXPECT_FALSE(Overlaps(i, zone)) << what;
    }
}

// A sheet cut from its back: the cutter looks at the backs page and expects the 3-point
// set's square at the top-left corner it sees, whichever edge the sheet turns over.
TEST_F(RegistrationMarksTest, OnABacksPageTheSquareIsAtTheTopLeftSeenThere) {
  for (const TPaper& paper : PAPERS)
    for (const bool shortEdge : {false, true}) {
      TDeckProject p = FProject;
      p.PaperWidthMM = paper.W;
      p.PaperHeightMM = paper.H;
      p.FlipShortEdge = shortEdge;
      p.RegistrationMarks = TMarkSet::ThreePoint;
      p.RegistrationSide = TMarkSide::Backs;
      const std::string what = std::string(paper.Name) + (shortEdge ? " bord court" : " bord long");
      const std::vector<TMark> backs = PdfMarks(Pdf(p, "backs.pdf"), 2, paper.H);
      ASSERT_EQ(backs.size(), 3u) << what;
      const auto square =
          std::find_if(backs.begin(), backs.end(), [](const TMark& m) { return m.Square; });
      ASSERT_NE(square, backs.end()) << what;
      const QRectF at(10 + 1.5, 10 - 1, MARK_SQUARE_DEFAULT_MM, MARK_SQUARE_DEFAULT_MM);
      EXPECT_TRUE(Near(square->Box.topLeft(), at.topLeft()) &&
                  Near(square->Box.bottomRight(), at.bottomRight()))
          << what << " : " << Show(*square);
    }
}

TEST_F(RegistrationMarksTest, CutFilesShareThePagesFrame) {
  struct Case {
    TMarkSet set;
    TMarkSide side;
    TPaper paper;
  } cases[] = {
      {TMarkSet::ThreePoint, TMarkSide::Fronts, PAPERS[0]},
      {TMarkSet::FourCorner, TMarkSide::Both, PAPERS[1]},
      {TMarkSet::ThreePoint, TMarkSide::Backs, PAPERS[0]},
      {TMarkSet::FourCorner6mm, TMarkSide::Backs, PAPERS[1]},
  };
  // Each POLYLINE's layer and bounding box, y upward.
  const char* const layers = R"(
import sys, ezdxf
from ezdxf import bbox
doc = ezdxf.readfile(sys.argv[1])
print(len(doc.audit().errors))
for e in doc.modelspace():
    b = bbox.extents([e], fast=False)
    print(e.dxf.layer, b.extmin.x, b.extmin.y, b.extmax.x, b.extmax.y)
)";
  for (const Case& c : cases) {
    TDeckProject p = FProject;
    p.ShowCropMarks = false;
    p.PaperWidthMM = c.paper.W;
    p.PaperHeightMM = c.paper.H;
    p.RegistrationMarks = c.set;
    p.RegistrationSide = c.side;
    const std::string what = c.paper.Name + (" " + MarkSetToStr(c.set).toStdString()) + " " +
                             MarkSideToStr(c.side).toStdString();
    const QString folder = PathOf("cut");
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    ExportCutFiles(p, folder, true);
    const QByteArray pdf = Pdf(p, "cut.pdf");
    // Cut from the page that carries the marks: the backs page when only it does.
    const int page = c.side == TMarkSide::Backs ? 2 : 1;
    const std::vector<TMark> printed = PdfMarks(pdf, page, c.paper.H);
    ASSERT_FALSE(printed.empty()) << what;
    std::vector<QRectF> cards = PdfInk(pdf, page, c.paper.H);
    const QByteArray svg = ReadBytes(folder + "/decoupe_1.svg");
    EXPECT_TRUE(svg.contains(QString("width=\"%1mm\" height=\"%2mm\" viewBox=\"0 0 %1 %2\"")
                                 .arg(c.paper.W)
                                 .arg(c.paper.H)
                                 .toLatin1()))
        << what;

    // The SVG's marks, in their own group, where the PDF prints them.
    const int group = int(svg.indexOf("<g id=\"reperes\""));
    ASSERT_GE(group, 0) << what;
    const QByteArray marksGroup = svg.mid(group, svg.indexOf("</g>", group) - group);
    std::vector<TMark> drawn;
    static const QRegularExpression path("<path d=\"([^\"]+) Z\"/>");
    static const QRegularExpression point("[ML] ([-\\d.]+) ([-\\d.]+)");
    for (auto it = path.globalMatch(QString::fromLatin1(marksGroup)); it.hasNext();) {
      QPolygonF poly;
      for (auto pt = point.globalMatch(it.next().captured(1)); pt.hasNext();) {
        const auto m = pt.next();
        poly << QPointF(m.captured(1).toDouble(), m.captured(2).toDouble());
      }
      drawn.push_back(Measured(poly));
    }
    ExpectMarks(drawn, printed, what + " SVG");
    EXPECT_FALSE(marksGroup.contains("carte_")) << what;
    // One outline per card of the page, each on its printed card.
    EXPECT_EQ(Occurrences(svg, "id=\"carte_"), int(cards.size())) << what;

    QByteArray out;
    ASSERT_EQ(RunTool("/usr/bin/python3", {"-c", layers, folder + "/decoupe_1.dxf"}, &out), 0)
        << what;
    QList<QByteArray> lines = out.trimmed().split('\n');
    EXPECT_EQ(lines.takeFirst(), "0") << what << " : problèmes à l'audit du DXF";
    std::vector<QRectF> outlines, dxfMarks;
    for (const QByteArray& line : lines) {
      const QList<QByteArray> v = line.split(' ');
      ASSERT_EQ(v.size(), 5) << what;
      const QRectF box(QPointF(v[1].toDouble(), c.paper.H - v[4].toDouble()),
                       QPointF(v[3].toDouble(), c.paper.H - v[2].toDouble()));
      (v[0] == "REPERES" ? dxfMarks : outlines).push_back(box);
      EXPECT_TRUE(v[0] == "REPERES" || v[0] == "0") << what << " calque " << v[0].toStdString();
    }
    ASSERT_EQ(dxfMarks.size(), printed.size()) << what;
    for (const QRectF& box : dxfMarks)
      EXPECT_TRUE(std::any_of(printed.begin(), printed.end(),
                              [&](const TMark& m) {
                                return Near(m.Box.topLeft(), box.topLeft()) &&
                                       Near(m.Box.bottomRight(), box.bottomRight());
                              }))
          << what << " DXF";
    ASSERT_EQ(outlines.size(), cards.size()) << what;
    // The default card is a rectangle: its outline is its printed cell.
    for (const QRectF& outline : outlines)
      EXPECT_TRUE(std::any_of(cards.begin(), cards.end(),
                              [&](const QRectF& card) {
                                return Near(card.topLeft(), outline.topLeft()) &&
                                       Near(card.bottomRight(), outline.bottomRight());
                              }))
          << what << " contour DXF sans carte imprimée";
  }
}

TEST_F(RegistrationMarksTest, WithoutMarksTheFilesAreAsBefore) {
  // The marks' sizes and side alone change nothing: no set, no marks.
  TDeckProject p = FProject;
  p.RegistrationInsetMM = 20;
  p.RegistrationArmMM = 6;
  p.RegistrationSide = TMarkSide::Both;
  EXPECT_EQ(Pdf(p, "a.pdf"), Pdf(FProject, "b.pdf"));
  EXPECT_FALSE(ReadBytes(PathOf("a.pdf")).contains(" h f Q"));
  const auto outlines = SheetCutOutlines(p);
  EXPECT_EQ(CutSheetSvg(p, outlines[0]), CutSheetSvg(FProject, outlines[0]));
  EXPECT_EQ(CutSheetDxf(p, outlines[0]), CutSheetDxf(FProject, outlines[0]));
  EXPECT_FALSE(CutSheetDxf(p, outlines[0]).contains("REPERES"));
}

TEST_F(RegistrationMarksTest, SummaryLines) {
  const QLocale before;
  struct Case {
    std::function<void(TDeckProject&)> set;
    const char* perSheet;  // "" when there is no such line
    const char* cutter;
  } cases[] = {
      {[](TDeckProject& p) { p.RegistrationMarks = TMarkSet::ThreePoint; },
       "Cartes par feuille : 6 (3 places laissées libres pour les repères)",
       "À régler dans le logiciel de découpe : repères de type 3 points, décalage 10 mm, "
       "longueur 20 mm, épaisseur 0,5 mm"},
      // Default margins: the cards are clear of the marks already.
      {[](TDeckProject& p) {
         p.MarginX = p.MarginY = 10;
         p.RegistrationMarks = TMarkSet::FourCorner;
         p.RegistrationInsetMM = 12.5;
         p.RegistrationLineMM = 1;
       },
       "",
       "À régler dans le logiciel de découpe : repères de type 4 équerres, décalage 12,5 mm, "
       "longueur 20 mm, épaisseur 1 mm"},
      {[](TDeckProject& p) {
         p.RegistrationMarks = TMarkSet::FourCorner6mm;
         p.RegistrationInsetMM = 25;  // fixed by the set: ignored
         p.MarginX = 10;
         p.CardWidth = 40;  // 4 x 3: the cards clear the marks, the top corners' crop marks not
       },
       "Cartes par feuille : 10 (2 places laissées libres pour les repères)",
       "À régler dans le logiciel de découpe : repères de type 4 équerres (6 mm), rien d'autre à "
       "régler"},
      {[](TDeckProject& p) { p.RegistrationMarks = TMarkSet::None; }, "", ""},
  };
  // The cutter's line is printed on the cut test sheet too: French in every locale.
  for (const QLocale& locale : {QLocale(QLocale::French, QLocale::France), QLocale::c()})
    for (const Case& c : cases) {
      QLocale::setDefault(locale);
      TDeckProject p = FProject;
      c.set(p);
      EXPECT_EQ(CardsPerSheetLine(p), QString::fromUtf8(c.perSheet));
      EXPECT_EQ(CutterSettingsLine(p), QString::fromUtf8(c.cutter));
      const QString summary = PdfExportSummaryText(p, {});
      if (*c.perSheet) EXPECT_TRUE(summary.contains(QString::fromUtf8(c.perSheet)));
      if (*c.cutter) EXPECT_TRUE(summary.contains(QString::fromUtf8(c.cutter)));
    }
  QLocale::setDefault(before);
}

TEST_F(RegistrationMarksTest, CutTestSheet) {
  for (const TPaper& paper : PAPERS)
    for (const TMarkSet set : SETS) {
      TDeckProject p;
      p.PaperWidthMM = paper.W;
      p.PaperHeightMM = paper.H;
      p.RegistrationMarks = set;
      p.RegistrationInsetMM = 30;  // the largest marks leave the least room
      p.RegistrationArmMM = 30;
      const std::string what = paper.Name + (" " + MarkSetToStr(set).toStdString());
      const QString pdfPath = PathOf("test.pdf");
      WriteCutTestSheet(pdfPath, p);
      ASSERT_TRUE(QpdfAccepts(pdfPath)) << what;
      const QByteArray pdf = ReadBytes(pdfPath);
      EXPECT_EQ(Occurrences(pdf, "/Type /Page "), 1) << what;
      const std::vector<TMark> marks = ExpectedFrontMarks(
          set, paper.W, paper.H, 30, 30, MARK_LINE_DEFAULT_MM, MARK_SQUARE_DEFAULT_MM);
      ExpectMarks(PdfMarks(pdf, 1, paper.H), marks, what);

      const std::vector<QRectF> squares = CutTestSquares(p);
      ASSERT_EQ(squares.size(), 9u) << what;
      for (const QRectF& s : squares) {
        EXPECT_NEAR(s.width(), 10, 1e-9);
        EXPECT_NEAR(s.height(), 10, 1e-9);
        for (const QRectF& z : Zones(marks)) EXPECT_FALSE(Overlaps(s, z)) << what;
      }
      // Each square outlined thinly in the PDF and cut in the SVG beside it.
      EXPECT_EQ(Occurrences(PageContent(pdf, 1), "0.25 w"), 9) << what;
      const QByteArray svg = ReadBytes(PathOf("test.svg"));
      EXPECT_EQ(Occurrences(svg, "id=\"carte_"), 9) << what;
      EXPECT_TRUE(svg.contains("<g id=\"reperes\"")) << what;
    }

  TDeckProject none;
  EXPECT_THROW(WriteCutTestSheet(PathOf("none.pdf"), none), QuilloryError);
  TDeckProject tiny;
  tiny.RegistrationMarks = TMarkSet::FourCorner;
  tiny.PaperWidthMM = tiny.PaperHeightMM = 80;
  EXPECT_THROW(WriteCutTestSheet(PathOf("tiny.pdf"), tiny), QuilloryError);
  EXPECT_FALSE(QFile::exists(PathOf("tiny.pdf")));
  EXPECT_FALSE(QFile::exists(PathOf("tiny.svg")));
}
