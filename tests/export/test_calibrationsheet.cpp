// The duplex alignment test sheet, rendered with pdftoppm and read with pdftotext: the
// back's crosshairs fall behind the front's once the sheet is turned over, and what
// the rulers read for a printer that shifts the back is the offset that undoes it.
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTransform>
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <ostream>

#include "calibrationsheet.h"
#include "deckfixture.h"
#include "pdfexport_writer.h"
#include "quilloryerror.h"
#include "testfiles.h"

namespace {
constexpr int DPI = 150;
constexpr double PX_PER_MM = DPI / 25.4;

double Ink(QRgb p) {
  return 255 - qGray(p);
}

// The centre of the crosshair near `expected` (pixels), found from its arms alone: the
// horizontal arm is looked at left and right of the ring, the vertical one above and
// below it, each by the ink-weighted mean of its rows or columns.
QPointF CrosshairCentre(const QImage& img, QPointF expected) {
  const int cx = int(expected.x()), cy = int(expected.y());
  const int reach = int(9 * PX_PER_MM), inner = int(3.6 * PX_PER_MM), outer = int(5.8 * PX_PER_MM);
  double rowSum = 0, rowInk = 0, colSum = 0, colInk = 0;
  for (int d = -reach; d <= reach; ++d)
    for (int a = inner; a <= outer; ++a)
      for (int side : {-1, 1}) {
        const double h = Ink(img.pixel(cx + side * a, cy + d));  // a row crossing the arm
        rowSum += h * (cy + d + 0.5), rowInk += h;
        const double v = Ink(img.pixel(cx + d, cy + side * a));
        colSum += v * (cx + d + 0.5), colInk += v;
      }
  if (rowInk < 100 || colInk < 100) return {-1, -1};  // no crosshair there
  return {colSum / colInk, rowSum / rowInk};
}

QString Sheet(const QTemporaryDir& dir, const TPaperFormat& paper, bool shortEdge) {
  const QString file =
      dir.filePath(QStringLiteral("%1-%2.pdf").arg(paper.Key, shortEdge ? "short" : "long"));
  WriteCalibrationSheet(file, paper.WidthMM, paper.HeightMM, shortEdge);
  return file;
}

// Where the back's crosshair seen at `onBack` (pixels of the back page) lies once the
// sheet is turned over its long or short edge, in pixels of the front page.
QPointF TurnedOver(QPointF onBack, const TPaperFormat& paper, bool shortEdge) {
  const double w = paper.WidthMM * PX_PER_MM, h = paper.HeightMM * PX_PER_MM;
  return shortEdge ? QPointF(onBack.x(), h - onBack.y()) : QPointF(w - onBack.x(), onBack.y());
}

// The ruler labels "+5" and "-5" on the front, found by a PDF reader: returns +1 when
// "+5" lies to the right of (or below) "-5", for the top ruler (x) and the left one (y).
QPoint RulerDirections(const QString& pdf, const TPaperFormat& paper) {
  QByteArray words;
  EXPECT_EQ(RunTool("pdftotext", {"-f", "1", "-l", "1", "-bbox", pdf, "-"}, &words), 0);
  static const QRegularExpression word(
      "xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"[\\d.]+\">([^<]*)<");
  QPointF top[2], left[2];  // [0]: "-5", [1]: "+5"
  int found = 0;
  for (auto it = word.globalMatch(QString::fromUtf8(words)); it.hasNext();) {
    const auto m = it.next();
    const QString text = m.captured(3);
    if (text != "+5" && text != "-5") continue;
    const QPointF at(m.captured(1).toDouble() / MM_TO_PT, m.captured(2).toDouble() / MM_TO_PT);
    const int i = text == "+5";
    if (at.y() < 25) top[i] = at, ++found;                                      // along the top
    else if (at.x() < 25 && std::abs(at.y() - paper.HeightMM / 2) < 25) left[i] = at, ++found;
  }
  EXPECT_EQ(found, 4) << words.constData();
  return {top[1].x() > top[0].x() ? 1 : -1, left[1].y() > left[0].y() ? 1 : -1};
}
}  // namespace

TEST(CalibrationSheet, TwoPagesOfThePapersSizeInBothFlipModes) {
  QTemporaryDir dir;
  for (const TPaperFormat& paper : PAPER_FORMATS)
    for (bool shortEdge : {false, true}) {
      SCOPED_TRACE(testing::Message() << paper.Key << (shortEdge ? " short" : " long"));
      const QString pdf = Sheet(dir, paper, shortEdge);
      EXPECT_TRUE(QpdfAccepts(pdf));
      QByteArray info;
      ASSERT_EQ(RunTool("pdfinfo", {"-f", "1", "-l", "9", pdf}, &info), 0);
      const QString text = QString::fromLatin1(info);
      EXPECT_TRUE(text.contains(QRegularExpression("\nPages: +2\n"))) << info.constData();
      static const QRegularExpression size("Page +\\d size: +([\\d.]+) x ([\\d.]+) pts");
      int pages = 0;
      for (auto it = size.globalMatch(text); it.hasNext(); ++pages) {
        const auto m = it.next();
        EXPECT_NEAR(m.captured(1).toDouble(), paper.WidthMM * MM_TO_PT, 0.01);
        EXPECT_NEAR(m.captured(2).toDouble(), paper.HeightMM * MM_TO_PT, 0.01);
      }
      EXPECT_EQ(pages, 2) << info.constData();
    }
}

// Held against the light, each crosshair of the back covers its front crosshair: the
// back page, turned over the sheet's edge, puts it within a pixel at 150 DPI.
TEST(CalibrationSheet, BackCrosshairsFallBehindTheFrontOnes) {
  QTemporaryDir dir;
  for (const TPaperFormat& paper : {PAPER_FORMATS[0], PAPER_FORMATS[2]})
    for (bool shortEdge : {false, true}) {
      SCOPED_TRACE(testing::Message() << paper.Key << (shortEdge ? " short" : " long"));
      const QString pdf = Sheet(dir, paper, shortEdge);
      const QImage front = RenderPdfPage(pdf, 1, DPI), back = RenderPdfPage(pdf, 2, DPI);
      ASSERT_FALSE(front.isNull());
      ASSERT_FALSE(back.isNull());
      const std::vector<QPointF> marks = CalibrationCrosshairs(paper.WidthMM, paper.HeightMM);
      ASSERT_EQ(marks.size(), 5u);
      for (const QPointF& mm : marks) {
        const QPointF expected = mm * PX_PER_MM;
        const QPointF onFront = CrosshairCentre(front, expected);
        // Where the back shows this crosshair, looked for on the back page itself.
        const QPointF onBack =
            TurnedOver(CrosshairCentre(back, TurnedOver(expected, paper, shortEdge)), paper,
                       shortEdge);
        EXPECT_NEAR(onFront.x(), expected.x(), 1) << mm.x() << ", " << mm.y();
        EXPECT_NEAR(onFront.y(), expected.y(), 1) << mm.x() << ", " << mm.y();
        EXPECT_NEAR(onBack.x(), onFront.x(), 1) << mm.x() << ", " << mm.y();
        EXPECT_NEAR(onBack.y(), onFront.y(), 1) << mm.x() << ", " << mm.y();
      }
    }
}

// A printer that moves the back by (dx, dy), as seen on the back side: looking through
// the sheet from the front, the crosshairs part by some distance, and the front's
// rulers, read the way their labels run, give the offset that moves the backs back.
TEST(CalibrationSheet, TheRulersReadTheOffsetThatUndoesThePrintersShift) {
  QTemporaryDir dir;
  const TPaperFormat& a4 = PAPER_FORMATS[0];
  const double dx = 2.0, dy = -1.5;  // millimetres, right and down on the back side
  for (bool shortEdge : {false, true}) {
    SCOPED_TRACE(shortEdge ? "short edge" : "long edge");
    const QString pdf = Sheet(dir, a4, shortEdge);
    const QImage front = RenderPdfPage(pdf, 1, DPI), printed = RenderPdfPage(pdf, 2, DPI);
    ASSERT_FALSE(printed.isNull());
    QImage back(printed.size(), printed.format());
    back.fill(Qt::white);
    {
      QPainter painter(&back);
      painter.drawImage(QPointF(dx * PX_PER_MM, dy * PX_PER_MM), printed);
    }
    const QPointF centre = CalibrationCrosshairs(a4.WidthMM, a4.HeightMM).back() * PX_PER_MM;
    const QPointF onFront = CrosshairCentre(front, centre);
    // Search around where the shifted back puts it, then turn it over.
    const QPointF searchAt =
        TurnedOver(centre, a4, shortEdge) + QPointF(dx, dy) * PX_PER_MM;
    const QPointF seen = TurnedOver(CrosshairCentre(back, searchAt), a4, shortEdge);
    const QPointF apart = (seen - onFront) / PX_PER_MM;  // millimetres, as seen from the front

    const QPoint labels = RulerDirections(pdf, a4);
    const double readX = labels.x() * apart.x(), readY = labels.y() * apart.y();
    EXPECT_NEAR(readX, -dx, 0.1);
    EXPECT_NEAR(readY, -dy, 0.1);
  }
}

TEST(CalibrationSheet, PapersItCannotUseAndFailedWritesLeaveNoFile) {
  QTemporaryDir dir;
  struct Case {
    double w, h;
    QString file;
  } cases[] = {
      {100, 297, dir.filePath("small.pdf")},
      {210, 6000, dir.filePath("huge.pdf")},
      {std::nan(""), 297, dir.filePath("nan.pdf")},
      {210, 297, dir.filePath("missing/folder.pdf")},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(WriteCalibrationSheet(c.file, c.w, c.h, false), QuilloryError) << c.w << c.h;
    EXPECT_FALSE(QFile::exists(c.file));
  }
  // An older file of that name is left as it was.
  const QString older = dir.filePath("older.pdf");
  WriteBytes(older, "older");
  EXPECT_THROW(WriteCalibrationSheet(older, 90, 90, true), QuilloryError);
  EXPECT_EQ(ReadBytes(older), "older");
}

namespace {
constexpr int FINE_DPI = 600;
constexpr double FINE_PX_PER_MM = FINE_DPI / 25.4;

// A part of a page at 600 DPI: `origin` and `size` in pixels of the whole page.
QImage RenderPart(const QString& pdf, int page, QPoint origin, QSize size) {
  const QString prefix = pdf + QStringLiteral("-part");
  const QString n = QString::number(page);
  if (RunTool("pdftoppm",
              {"-gray", "-r", QString::number(FINE_DPI), "-f", n, "-l", n, "-x",
               QString::number(origin.x()), "-y", QString::number(origin.y()), "-W",
               QString::number(size.width()), "-H", QString::number(size.height()),
               "-singlefile", "-png", pdf, prefix}) != 0)
    return {};
  return QImage(prefix + ".png").convertToFormat(QImage::Format_Grayscale8);
}

// The row of a band with the most ink: a scale's base line.
int BaseRow(const QImage& band) {
  int best = 0;
  double most = -1;
  for (int y = 0; y < band.height(); ++y) {
    double ink = 0;
    for (int x = 0; x < band.width(); ++x) ink += Ink(band.pixel(x, y));
    if (ink > most) most = ink, best = y;
  }
  return best;
}

// Centres of the vertical strokes crossing row y, in pixels.
std::vector<double> Strokes(const QImage& band, int y) {
  std::vector<double> centres;
  double sum = 0, ink = 0;
  for (int x = 0; x <= band.width(); ++x) {
    const double v = x < band.width() ? Ink(band.pixel(x, y)) : 0;
    if (v > 60) {
      sum += v * (x + 0.5), ink += v;
    } else if (ink > 0) {
      centres.push_back(sum / ink);
      sum = ink = 0;
    }
  }
  return centres;
}

// Reads a scale pair the way the sheet tells a person to: `ruler` has the front's
// millimetre marks rising from its base line, `vernier` the back's divisions hanging
// from its own, both seen from the front with the axis running left to right;
// `labels` is +1 when the ruler's values grow that way. Returns tenths of a millimetre.
int ReadScale(const QImage& ruler, const QImage& vernier, int labels) {
  const int mm1 = int(std::lround(FINE_PX_PER_MM));
  const int rulerBase = BaseRow(ruler), vernierBase = BaseRow(vernier);
  const std::vector<double> marks = Strokes(ruler, rulerBase - mm1);
  const std::vector<double> divisions = Strokes(vernier, vernierBase + mm1);
  // The zero of each is its only stroke longer than 4 mm.
  const std::vector<double> rulerZero = Strokes(ruler, rulerBase - int(4.5 * FINE_PX_PER_MM));
  const std::vector<double> vernierZero = Strokes(vernier, vernierBase + int(4.5 * FINE_PX_PER_MM));
  EXPECT_EQ(rulerZero.size(), 1u);
  EXPECT_EQ(vernierZero.size(), 1u);
  if (rulerZero.size() != 1 || vernierZero.size() != 1) return INT_MIN;
  const double zero = rulerZero[0], vzero = vernierZero[0];
  const int side = vzero >= zero ? 1 : -1;

  // Whole millimetres: the marks passed between the ruler's zero and the vernier's.
  int whole = 0;
  for (double m : marks) whole += (m - zero) * side > 0.5 && (m - vzero) * side < 0.5;
  // Tenths: the division, counted from the vernier's zero away from the ruler's zero,
  // that comes closest to a mark.
  std::vector<double> away;
  for (double d : divisions)
    if ((d - vzero) * side > -0.5) away.push_back(std::abs(d - vzero));
  std::sort(away.begin(), away.end());
  int tenths = 0;
  double closest = 1e9;
  for (int j = 0; j < 10 && j < int(away.size()); ++j)
    for (double m : marks) {
      const double gap = std::abs(vzero + side * away[size_t(j)] - m);
      if (gap < closest) closest = gap, tenths = j;
    }
  return labels * side * (whole * 10 + tenths);
}

// Swaps x and y, so that a scale running down the page runs across.
QImage Transposed(const QImage& img) {
  return img.transformed(QTransform().rotate(90)).mirrored(true, false);
}
}  // namespace

// A printer that moves the back by whole tenths of a millimetre: read as the sheet
// says (whole millimetres on the ruler at the vernier's zero, tenths at the division
// that meets a mark, sign from the ruler's labels), both scales give the offset that
// moves the backs back, to the tenth, over either edge.
TEST(CalibrationSheet, TheVerniersReadTheShiftToATenthOfAMillimetre) {
  QTemporaryDir dir;
  const TPaperFormat& a4 = PAPER_FORMATS[0];
  const double w = a4.WidthMM * FINE_PX_PER_MM, h = a4.HeightMM * FINE_PX_PER_MM;
  struct Case {
    double dx, dy;  // millimetres, right and down on the back side
    double dxBottom;  // across, behind the front's bottom X ruler: a back that turned
  } cases[] = {{1.3, -0.6, 1.3}, {-2.7, 0.4, -1.9}, {0.8, 3.1, 1.5}};
  for (bool shortEdge : {false, true}) {
    const QString pdf = Sheet(dir, a4, shortEdge);
    const QPoint labels = RulerDirections(pdf, a4);
    // Bands along the top and left edges of the front, around their middles.
    const QRect top(int(w / 2 - 21 * FINE_PX_PER_MM), int(4 * FINE_PX_PER_MM),
                    int(42 * FINE_PX_PER_MM), int(28 * FINE_PX_PER_MM));
    const QRect left(int(2 * FINE_PX_PER_MM), int(h / 2 - 21 * FINE_PX_PER_MM),
                     int(28 * FINE_PX_PER_MM), int(42 * FINE_PX_PER_MM));
    // The bottom X ruler's band, between the scale ruler's label and the back's note.
    const QRect bottom(int(w / 2 - 21 * FINE_PX_PER_MM), int(h - 31 * FINE_PX_PER_MM),
                       int(42 * FINE_PX_PER_MM), int(15 * FINE_PX_PER_MM));
    const QImage topRuler = RenderPart(pdf, 1, top.topLeft(), top.size());
    const QImage bottomRuler = RenderPart(pdf, 1, bottom.topLeft(), bottom.size());
    const QImage leftRuler = Transposed(RenderPart(pdf, 1, left.topLeft(), left.size()));
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (shortEdge ? "short" : "long") << " edge, printer shift "
                                      << c.dx << " / " << c.dy);
      QPoint shift(int(std::lround(c.dx * FINE_PX_PER_MM)),
                   int(std::lround(c.dy * FINE_PX_PER_MM)));
      // The part of the printed back that lies behind a band of the front, turned over.
      const auto behind = [&](const QRect& band) {
        const QRect onBack =
            shortEdge ? QRect(band.left(), int(std::lround(h)) - band.bottom() - 1, band.width(),
                              band.height())
                      : QRect(int(std::lround(w)) - band.right() - 1, band.top(), band.width(),
                              band.height());
        return RenderPart(pdf, 2, onBack.topLeft() - shift, onBack.size())
            .mirrored(!shortEdge, shortEdge);
      };
      EXPECT_EQ(ReadScale(topRuler, behind(top), labels.x()), std::lround(-c.dx * 10));
      EXPECT_EQ(ReadScale(leftRuler, Transposed(behind(left)), labels.y()),
                std::lround(-c.dy * 10));
      // The bottom ruler reads the same way as the top one, its own shift (moved across
      // only: the band stops short of the back's note, which a shift down would bring in).
      shift = QPoint(int(std::lround(c.dxBottom * FINE_PX_PER_MM)), 0);
      EXPECT_EQ(ReadScale(bottomRuler, behind(bottom), labels.x()), std::lround(-c.dxBottom * 10));
    }
  }
}

namespace {
// A rectangle in millimetres from the front's top-left corner.
struct Box {
  double left, top, right, bottom;
  bool Overlaps(const Box& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
  bool Within(const Box& o) const {
    return left >= o.left && right <= o.right && top >= o.top && bottom <= o.bottom;
  }
  void Add(const Box& o) {
    left = std::min(left, o.left), top = std::min(top, o.top);
    right = std::max(right, o.right), bottom = std::max(bottom, o.bottom);
  }
};
std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "[" << b.left << ", " << b.top << " - " << b.right << ", " << b.bottom << "]";
}

// A page as seen from the front: a back page is turned over the sheet's edge first.
struct SeenFromFront {
  double w, h;
  bool turnedOverSide;  // over a left/right edge; otherwise over a top/bottom one
  bool back;
  Box operator()(Box b) const {
    if (!back) return b;
    if (turnedOverSide) return {w - b.right, b.top, w - b.left, b.bottom};
    return {b.left, h - b.bottom, b.right, h - b.top};
  }
};

struct PlacedWord {
  QString text;
  Box box;
  int side;
};

// The words of a page, where a PDF reader puts them.
std::vector<PlacedWord> Words(const QString& pdf, int page, const SeenFromFront& seen) {
  QByteArray out;
  const QString n = QString::number(page);
  EXPECT_EQ(RunTool("pdftotext", {"-f", n, "-l", n, "-bbox", pdf, "-"}, &out), 0);
  static const QRegularExpression word(
      "xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)<");
  std::vector<PlacedWord> words;
  for (auto it = word.globalMatch(QString::fromUtf8(out)); it.hasNext();) {
    const auto m = it.next();
    const auto mm = [&](int i) { return m.captured(i).toDouble() / MM_TO_PT; };
    words.push_back({m.captured(5), seen({mm(1), mm(2), mm(3), mm(4)}), page});
  }
  return words;
}

// What a page strokes, as separate pieces: strokes that touch are one piece (a
// crosshair's arms and ring, a ruler's base line and marks). Read from the page's
// content: its lines and polygons, each stroke widened by its line width.
std::vector<Box> DrawnPieces(const QByteArray& content, const SeenFromFront& seen) {
  std::vector<Box> strokes;
  std::vector<double> numbers;
  double width = 1;
  QPointF first, last;
  const auto stroke = [&](QPointF a, QPointF b) {
    const double half = width / 2 / MM_TO_PT;
    const auto x = [](double pt) { return pt / MM_TO_PT; };
    const double h = seen.h;
    strokes.push_back(seen({std::min(x(a.x()), x(b.x())) - half,
                            h - std::max(x(a.y()), x(b.y())) - half,
                            std::max(x(a.x()), x(b.x())) + half,
                            h - std::min(x(a.y()), x(b.y())) + half}));
  };
  int i = 0;
  while (i < content.size()) {
    const char c = content[i];
    if (c == '(') {  // a text's literal: skipped, escapes included
      for (++i; i < content.size() && content[i] != ')'; ++i)
        if (content[i] == '\\') ++i;
      ++i;
      continue;
    }
    if (QChar(c).isSpace()) {
      ++i;
      continue;
    }
    int end = i;
    while (end < content.size() && !QChar(content[end]).isSpace() && content[end] != '(') ++end;
    const QByteArray token = content.mid(i, end - i);
    i = end;
    bool isNumber = false;
    const double v = token.toDouble(&isNumber);
    if (isNumber) {
      numbers.push_back(v);
      continue;
    }
    const auto point = [&] {
      return QPointF(numbers[numbers.size() - 2], numbers[numbers.size() - 1]);
    };
    if (token == "w") width = numbers.back();
    else if (token == "m") first = last = point();
    else if (token == "l") stroke(last, point()), last = point();
    else if (token == "h") stroke(last, first);
    numbers.clear();
  }
  // Strokes that overlap join one piece, until no two pieces share a stroke.
  std::vector<int> pieceOf(strokes.size());
  for (size_t s = 0; s < strokes.size(); ++s) pieceOf[s] = int(s);
  const std::function<int(int)> root = [&](int s) {
    return pieceOf[size_t(s)] == s ? s : pieceOf[size_t(s)] = root(pieceOf[size_t(s)]);
  };
  for (size_t a = 0; a < strokes.size(); ++a)
    for (size_t b = a + 1; b < strokes.size(); ++b) {
      const Box& p = strokes[a];
      const Box& q = strokes[b];
      if (p.left <= q.right && q.left <= p.right && p.top <= q.bottom && q.top <= p.bottom)
        pieceOf[size_t(root(int(a)))] = root(int(b));
    }
  std::map<int, Box> pieces;
  for (size_t s = 0; s < strokes.size(); ++s) {
    const auto [at, added] = pieces.try_emplace(root(int(s)), strokes[s]);
    if (!added) at->second.Add(strokes[s]);
  }
  std::vector<Box> boxes;
  for (const auto& [root, box] : pieces) boxes.push_back(box);
  return boxes;
}
}  // namespace

// Small, square and landscape papers, printed in one pass or fed back by hand: every word of
// either side stays on the page, clear of the crosshairs, rulers, verniers and the drawing
// of the turn of both sides (the other side's are seen through the sheet) and of the other
// words of its side; the crosshairs and rulers stay apart.
TEST(CalibrationSheet, EveryPieceStaysOnThePaperAndApart) {
  QTemporaryDir dir;
  struct Case {
    const char* name;
    double w, h;
  } cases[] = {
      {"A5", 148, 210},          {"127x178", 127, 178},
      {"190x190", 190, 190},     {"A4 landscape", 297, 210},
      {"Letter", 215.9, 279.4},  {"the smallest", CALIBRATION_MIN_SIDE_MM, CALIBRATION_MIN_SIDE_MM},
      {"A5 landscape", 210, 148}, {"a long strip", CALIBRATION_MIN_SIDE_MM, 900},
  };
  constexpr double EDGE_MM = 5;  // what a home printer may leave blank
  for (const Case& c : cases)
    for (const TCalibrationMode mode : {TCalibrationMode::Duplex, TCalibrationMode::Manual})
    for (bool shortEdge : {false, true}) {
      const bool manual = mode == TCalibrationMode::Manual;
      SCOPED_TRACE(testing::Message() << c.name << (shortEdge ? ", short edge" : ", long edge")
                                      << (manual ? ", manual" : ""));
      const QString pdf = dir.filePath(QStringLiteral("%1-%2.pdf").arg(c.w).arg(c.h));
      ASSERT_NO_THROW(WriteCalibrationSheet(pdf, c.w, c.h, shortEdge, mode));
      const bool turnedOverSide = c.w > c.h ? shortEdge : !shortEdge;
      const QByteArray bytes = ReadBytes(pdf);
      const Box page{EDGE_MM, EDGE_MM, c.w - EDGE_MM, c.h - EDGE_MM};

      std::vector<PlacedWord> words;
      std::vector<Box> pieces;
      for (int side : {1, 2}) {
        const SeenFromFront seen{c.w, c.h, turnedOverSide, side == 2};
        const std::vector<PlacedWord> read = Words(pdf, side, seen);
        const std::vector<Box> drawn = DrawnPieces(PageContent(bytes, side), seen);
        // Five crosshairs, and the five rulers (and the drawing of the turn) on the front or
        // the three verniers on the back.
        EXPECT_EQ(drawn.size(), side == 1 ? (manual ? 11u : 10u) : 8u) << "side " << side;
        for (size_t a = 0; a < drawn.size(); ++a) {
          EXPECT_TRUE(drawn[a].Within(page)) << drawn[a];
          for (size_t b = a + 1; b < drawn.size(); ++b)
            EXPECT_FALSE(drawn[a].Overlaps(drawn[b])) << drawn[a] << " and " << drawn[b];
        }
        words.insert(words.end(), read.begin(), read.end());
        pieces.insert(pieces.end(), drawn.begin(), drawn.end());
      }
      // The instructions' last word and the back's note are there.
      const auto said = [&](const char* text) {
        return std::any_of(words.begin(), words.end(),
                           [&](const PlacedWord& w) { return w.text == QString::fromUtf8(text); });
      };
      EXPECT_TRUE(said("99,60."));
      EXPECT_TRUE(said("recto."));
      for (size_t a = 0; a < words.size(); ++a) {
        const PlacedWord& word = words[a];
        EXPECT_TRUE(word.box.Within(page)) << word.text.toStdString() << " " << word.box;
        for (const Box& piece : pieces)
          EXPECT_FALSE(word.box.Overlaps(piece)) << word.text.toStdString() << " " << word.box
                                                 << " runs into " << piece;
        for (size_t b = a + 1; b < words.size(); ++b)
          EXPECT_FALSE(word.side == words[b].side && word.box.Overlaps(words[b].box))
              << word.text.toStdString() << " " << word.box << " and "
              << words[b].text.toStdString() << " " << words[b].box;
      }
    }
}

// The rotation's worked example gives the distance between the X rulers and the angle the
// program works out for that sheet: the other way round over a top/bottom edge. The box
// after saving says how the sheet is printed.
// The sheet is French, decimal commas included, whatever the locale the program runs in.
TEST(CalibrationSheet, TheRotationParagraphAndThePrintingAdvice) {
  QTemporaryDir dir;
  for (const QLocale& locale : {QLocale(QLocale::French, QLocale::France), QLocale::c()})
    for (const bool shortEdge : {false, true}) {
      SCOPED_TRACE(locale.name().toStdString());
      QLocale::setDefault(locale);
      const QString pdf = dir.filePath(QStringLiteral("rotation-%1.pdf").arg(shortEdge));
      WriteCalibrationSheet(pdf, 210, 297, shortEdge);
      QByteArray bytes;
      ASSERT_EQ(RunTool("pdftotext", {pdf, "-"}, &bytes), 0);
      const QString text = QString::fromUtf8(bytes).simplified();
      EXPECT_TRUE(text.contains(
          QString("8. Rotation : les règles X du haut et du bas sont à 257 mm l'une de l'autre. "
                  "Exemple : 0,4 en haut et 1,2 en bas donnent une rotation du verso de %1°")
              .arg(shortEdge ? "-0,18" : "0,18")))
          << text.toStdString();
      EXPECT_TRUE(text.contains("4e trait aligné : 2,4. Zéro entre -1 et -2, 7e trait aligné : "
                                "-1,7."))
          << text.toStdString();
      EXPECT_TRUE(text.contains("une ligne de 150 mm imprimée à 149,4 mm donne 99,60."))
          << text.toStdString();
    }
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(CalibrationPrintAdvice(true, TCalibrationMode::Manual),
            "Imprimez la page 1 seule, à taille réelle. Remettez la feuille dans le bac comme "
            "votre imprimante le demande pour la retourner par le bord court, puis imprimez la "
            "page 2 sur son autre face. Suivez ensuite les instructions du recto.");
  EXPECT_TRUE(CalibrationPrintAdvice(false, TCalibrationMode::Duplex)
                  .startsWith("Imprimez-la en recto verso, retournement par le bord long"));
}
