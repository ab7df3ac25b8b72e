// The back rotation: one turn per backs page about its centre, measured from the content
// stream; the corrections worked out from the calibration sheet's readings; and, for a
// printer that turns and shifts its backs, every back behind its face at both ends of the
// sheet once the corrections are applied.
#include <QRegularExpression>
#include <QTransform>
#include <array>
#include <cmath>

#include "calibrationreadings.h"
#include "deckfixture.h"
#include "pdfexport_exports.h"
#include "pdfexport_layout.h"
#include "pdfexport_writer.h"
#include "testfiles.h"

namespace {
constexpr double PT_TO_MM = 25.4 / 72;


// Each image's corners on the page, in points: the unit square through its own matrix,
// then through the page's.
std::vector<std::array<QPointF, 4>> ImageCorners(const QByteArray& content) {
  const QTransform page = PageMatrix(content);
  static const QRegularExpression image(R"(q (\S+) (\S+) (\S+) (\S+) (\S+) (\S+) cm /Im\d+ Do Q)");
  std::vector<std::array<QPointF, 4>> corners;
  for (auto it = image.globalMatch(QString::fromLatin1(content)); it.hasNext();) {
    const auto m = it.next();
    double v[6];
    for (int i = 0; i < 6; ++i) v[i] = m.captured(i + 1).toDouble();
    const QTransform t = QTransform(v[0], v[1], v[2], v[3], v[4], v[5]) * page;
    corners.push_back({t.map(QPointF(0, 0)), t.map(QPointF(1, 0)), t.map(QPointF(1, 1)),
                       t.map(QPointF(0, 1))});
  }
  return corners;
}

double DistanceMM(QPointF a, QPointF b) {
  return std::hypot(a.x() - b.x(), a.y() - b.y()) * PT_TO_MM;
}
}  // namespace

class BackRotationTest : public DeckTest {
 protected:
  void SetUp() override {
    DeckTest::SetUp();
    for (int i = 0; i < 11; ++i)
      FProject.FrontImages << Solid(QString("f%1.png").arg(i), QColor(20 * i, 90, 160), 20, 28);
    FProject.BackImagePath = Solid("dos.png", Qt::darkBlue, 20, 28);
  }
  QByteArray Pdf(const TDeckProject& p, const QString& name) {
    ExportProjectToPdf(p, PathOf(name));
    EXPECT_TRUE(QpdfAccepts(PathOf(name)));
    return ReadBytes(PathOf(name));
  }
};

// Every back's corners where the same back without the rotation lies, turned about the
// page's centre (counter-clockwise for a positive angle, as the back is seen), then scaled
// about the centre; the fronts pages exactly as without the rotation.
TEST_F(BackRotationTest, EveryBackTurnsAboutThePagesCentreAfterTheOffset) {
  struct Case {
    double deg;
    double offsetX, offsetY;
    double scaleX, scaleY;
    bool landscape, shortEdge;
    TPrintMode mode;
  } cases[] = {
      {0.3, 0, 0, 100, 100, false, false, TPrintMode::Duplex},
      {-0.5, 1.5, -0.8, 100, 100, false, true, TPrintMode::Duplex},
      {0.3, -1, 0.6, 99.5, 100.4, true, false, TPrintMode::Duplex},
      {-0.5, 0, 0, 100.3, 99.7, true, true, TPrintMode::Duplex},
      {-0.5, 2, 1, 99.6, 99.6, false, false, TPrintMode::Manual},
      {2, 0.5, 0.5, 100, 100, false, false, TPrintMode::Duplex},
  };
  for (const Case& c : cases) {
    TDeckProject p = FProject;
    if (c.landscape) std::swap(p.PaperWidthMM, p.PaperHeightMM);
    p.FlipShortEdge = c.shortEdge;
    p.PrintMode = c.mode;
    p.BackOffsetXMM = c.offsetX, p.BackOffsetYMM = c.offsetY;
    TDeckProject straight = p;  // the same backs, neither turned nor scaled
    p.PrintScaleXPct = c.scaleX, p.PrintScaleYPct = c.scaleY;
    p.BackRotationDeg = c.deg;
    const std::string what = QString("%1° décalage %2/%3 échelle %4/%5 %6 %7 %8")
                                 .arg(c.deg)
                                 .arg(c.offsetX)
                                 .arg(c.offsetY)
                                 .arg(c.scaleX)
                                 .arg(c.scaleY)
                                 .arg(c.landscape ? "paysage" : "portrait")
                                 .arg(c.shortEdge ? "bord court" : "bord long")
                                 .arg(PrintModeToStr(c.mode))
                                 .toStdString();
    const QByteArray turned = Pdf(p, "turned.pdf"), plain = Pdf(straight, "plain.pdf");
    const QByteArray scaledOnly = [&] {
      TDeckProject q = p;
      q.BackRotationDeg = 0;
      return Pdf(q, "scaled.pdf");
    }();
    const int pages = Occurrences(turned, "/Type /Page ");
    ASSERT_EQ(pages, 4) << what;
    const double W = p.PaperWidthMM * MM_TO_PT, H = p.PaperHeightMM * MM_TO_PT;
    const double a = c.deg * M_PI / 180;
    int backs = 0;
    for (int page = 1; page <= pages; ++page) {
      const bool backsPage = c.mode == TPrintMode::Manual ? page > 2 : page % 2 == 0;
      if (!backsPage) {
        EXPECT_EQ(PageContent(turned, page), PageContent(scaledOnly, page)) << what << " " << page;
        continue;
      }
      const auto got = ImageCorners(PageContent(turned, page));
      const auto was = ImageCorners(PageContent(plain, page));
      ASSERT_EQ(got.size(), was.size()) << what;
      for (size_t i = 0; i < got.size(); ++i)
        for (int k = 0; k < 4; ++k) {
          const QPointF q = was[i][size_t(k)] - QPointF(W / 2, H / 2);
          const QPointF rotated(q.x() * std::cos(a) - q.y() * std::sin(a),
                                q.x() * std::sin(a) + q.y() * std::cos(a));
          const QPointF expected(W / 2 + rotated.x() * 100 / c.scaleX,
                                 H / 2 + rotated.y() * 100 / c.scaleY);
          EXPECT_LE(DistanceMM(got[i][size_t(k)], expected), 0.02)
              << what << " page " << page << " dos " << i << " coin " << k;
          ++backs;
        }
    }
    EXPECT_GT(backs, 0) << what;
  }
}

// A fold sheet's backs come out of the same pass as its fronts: nothing to turn.
TEST_F(BackRotationTest, FoldSheetsTakeNoRotation) {
  FProject.PrintMode = TPrintMode::Fold;
  const QByteArray plain = Pdf(FProject, "fold.pdf");
  FProject.BackRotationDeg = 0.7;
  EXPECT_EQ(Pdf(FProject, "fold-turned.pdf"), plain);
}

// The sheet's readings worked by hand. A4 portrait: the X rulers are 18 mm below the top
// and 22 mm above the bottom, 257 mm apart; the Y ruler is 18 mm in from the left edge.
// Top 0.4, bottom 1.2: atan(0.8 / 257) = 0.178°. Over the long edge the back is mirrored
// left to right, so the Y ruler lies 87 mm right of the centre on the back: the turn lifts
// it by 87 × sin 0.178° = 0.27 mm, and the offset that leaves it 0.5 mm up is -0.23;
// the X rulers' midpoint, 2 mm above the centre, moves left by 0.006 mm: 0.806.
TEST(CalibrationReadings, OffsetAndAngleFromTheThreeReadings) {
  struct Case {
    TCalibrationReadings read;
    double w, h;
    bool shortEdge;
    TBackCorrection want;
  } cases[] = {
      {{0.4, 1.2, -0.5}, 210, 297, false, {0.8, -0.2, 0.18}},
      // Over the short edge the front's top is behind the back's bottom: the same readings
      // mean the other turn, and the Y ruler lies left of the centre on the back.
      {{0.4, 1.2, -0.5}, 210, 297, true, {0.8, -0.2, -0.18}},
      // One X read and typed in both: no turn, the readings as they are.
      {{-1.3, -1.3, 0.7}, 210, 297, false, {-1.3, 0.7, 0}},
      {{2.4, 2.4, -3.1}, 297, 210, true, {2.4, -3.1, 0}},
      // Beyond what a project holds: the nearest angle it holds, and the offset for it.
      {{-9, 9, 0}, 210, 297, false, {0, 3, 2}},
  };
  for (const auto& c : cases) {
    const TBackCorrection got = BackCorrectionFromReadings(c.read, c.w, c.h, c.shortEdge);
    const std::string what = QString("%1/%2/%3 %4x%5 %6")
                                 .arg(c.read.TopXMM)
                                 .arg(c.read.BottomXMM)
                                 .arg(c.read.YMM)
                                 .arg(c.w)
                                 .arg(c.h)
                                 .arg(c.shortEdge ? "court" : "long")
                                 .toStdString();
    EXPECT_NEAR(got.OffsetXMM, c.want.OffsetXMM, 1e-9) << what;
    EXPECT_NEAR(got.OffsetYMM, c.want.OffsetYMM, 1e-9) << what;
    EXPECT_NEAR(got.RotationDeg, c.want.RotationDeg, 1e-9) << what;
  }
}

// A project's correction shown as readings gives that correction back, on either paper
// and flip, with and without a turn.
TEST(CalibrationReadings, ReadingsForACorrectionGiveItBack) {
  const TBackCorrection fixes[] = {{0.8, -0.2, 0.18}, {-2.4, 1.7, -1.35}, {1.5, 0, 0}};
  for (const TBackCorrection& fix : fixes)
    for (const QSizeF paper : {QSizeF(210, 297), QSizeF(297, 210), QSizeF(215.9, 355.6)})
      for (const bool shortEdge : {false, true}) {
        const TCalibrationReadings read =
            ReadingsForCorrection(fix, paper.width(), paper.height(), shortEdge);
        const TBackCorrection back =
            BackCorrectionFromReadings(read, paper.width(), paper.height(), shortEdge);
        SCOPED_TRACE(QString("%1 %2x%3 %4").arg(fix.RotationDeg).arg(paper.width())
                         .arg(paper.height()).arg(shortEdge).toStdString());
        EXPECT_NEAR(back.OffsetXMM, fix.OffsetXMM, 1e-9);
        EXPECT_NEAR(back.OffsetYMM, fix.OffsetYMM, 1e-9);
        EXPECT_NEAR(back.RotationDeg, fix.RotationDeg, 1e-9);
        // Without a turn the readings are the offset itself.
        if (fix.RotationDeg == 0) {
          EXPECT_EQ((QList<double>{read.TopXMM, read.BottomXMM, read.YMM}),
                    (QList<double>{fix.OffsetXMM, fix.OffsetXMM, fix.OffsetYMM}));
        }
      }
}

// A printer that turns its backs by 0.4° clockwise about the back's top-left corner (where
// the paper is gripped) and shifts them: the calibration sheet's three readings, typed in,
// put every back of a full deck behind its face, at both ends of the sheet. Printed as it
// was, the same deck's far backs miss by more than half a millimetre.
TEST_F(BackRotationTest, ReadingsTypedInPutEveryBackBehindItsFace) {
  const double phi = -0.4 * M_PI / 180;  // counter-clockwise as the back is seen
  const QPointF shift(0.9, -1.3), pivot(0, 0);
  // Where the printer puts a point of the back page, millimetres, y down, seen on the back.
  const auto printed = [&](QPointF p) {
    const QPointF q = p - pivot;
    return pivot + shift +
           QPointF(q.x() * std::cos(phi) + q.y() * std::sin(phi),
                   -q.x() * std::sin(phi) + q.y() * std::cos(phi));
  };
  struct Case {
    double w, h;
    bool shortEdge;
  } cases[] = {{210, 297, false}, {210, 297, true}, {297, 210, false}};
  for (const Case& c : cases) {
    TDeckProject p = FProject;
    p.PaperWidthMM = c.w, p.PaperHeightMM = c.h;
    p.FlipShortEdge = c.shortEdge;
    p.MarginX = p.MarginY = 5;
    const bool leftToRight = BacksMirrorLeftToRight(p);
    const auto behind = [&](QPointF front) {  // the back's point behind a front's point
      return leftToRight ? QPointF(c.w - front.x(), front.y()) : QPointF(front.x(), c.h - front.y());
    };
    // What the sheet's rulers read: the offset that would undo the printer's shift there.
    const auto undo = [&](QPointF front) { return behind(front) - printed(behind(front)); };
    const TCalibrationReadings read{undo({c.w / 2, 18}).x(), undo({c.w / 2, c.h - 22}).x(),
                                    undo({18, c.h / 2}).y()};
    const TBackCorrection fix = BackCorrectionFromReadings(read, c.w, c.h, c.shortEdge);
    const std::string what = QString("%1x%2 %3").arg(c.w).arg(c.h).arg(c.shortEdge).toStdString();

    double worstBefore = 0;
    for (const bool corrected : {false, true}) {
      TDeckProject q = p;
      if (corrected) {
        q.BackOffsetXMM = fix.OffsetXMM;
        q.BackOffsetYMM = fix.OffsetYMM;
        q.BackRotationDeg = fix.RotationDeg;
      }
      const QByteArray pdf = Pdf(q, "deck.pdf");
      const auto fronts = ImageCorners(PageContent(pdf, 1));
      const auto backs = ImageCorners(PageContent(pdf, 2));
      ASSERT_EQ(fronts.size(), backs.size()) << what;
      ASSERT_GE(fronts.size(), 6u) << what;
      double worst = 0;
      for (size_t i = 0; i < fronts.size(); ++i) {
        // The back's corners as they land on paper, seen from the front; the face's box.
        QRectF face, back;
        for (int k = 0; k < 4; ++k) {
          const QPointF f = fronts[i][size_t(k)] * PT_TO_MM, b = backs[i][size_t(k)] * PT_TO_MM;
          const QPointF onPaper = behind(printed({b.x(), c.h - b.y()}));
          face |= QRectF(QPointF(f.x(), c.h - f.y()), QSizeF(1e-9, 1e-9));
          back |= QRectF(onPaper, QSizeF(1e-9, 1e-9));
        }
        for (const double d :
             {face.left() - back.left(), face.right() - back.right(), face.top() - back.top(),
              face.bottom() - back.bottom()})
          worst = std::max(worst, std::abs(d));
      }
      if (!corrected) {
        worstBefore = worst;
        continue;
      }
      EXPECT_LT(worst, 0.1) << what << " : corrections " << fix.OffsetXMM << " / "
                            << fix.OffsetYMM << " / " << fix.RotationDeg << "°";
    }
    EXPECT_GT(worstBefore, 0.5) << what;
  }
}

// Readings that imply a turn the project cannot hold are held at the range's end and
// said, with the measured angle, so that a misread ruler is not corrected in silence.
TEST(CalibrationReadings, ARotationBeyondTheRangeIsSaid) {
  EXPECT_EQ(
      RotationBeyondRangeMessage(BackCorrectionFromReadings({0.4, 1.2, -0.5}, 210, 297, false)),
      "");
  struct Case {
    TCalibrationReadings read;
    bool shortEdge;
    double held;
    QString message;
  } cases[] = {
      // The X rulers of A4 are about 257 mm apart: 18 mm across them is 4 degrees.
      {{-9, 9, 0}, false, 2, "La rotation mesurée (4,01°) dépasse ±2° : vérifiez les lectures."},
      {{-9, 9, 0}, true, -2, "La rotation mesurée (−4,01°) dépasse ±2° : vérifiez les lectures."},
  };
  for (const Case& c : cases) {
    const TBackCorrection fix = BackCorrectionFromReadings(c.read, 210, 297, c.shortEdge);
    EXPECT_EQ(fix.RotationDeg, c.held);
    EXPECT_EQ(RotationBeyondRangeMessage(fix), c.message);
  }
}
