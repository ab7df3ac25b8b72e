#include "calibrationreadings.h"

#include <algorithm>
#include <cmath>

#include "DeckDataModel.h"
#include "calibrationlayout.h"
#include "localdecimals.h"

namespace {
// The rulers' places on the back as it is printed (x right, y down), from the page's
// centre, where the project's rotation turns: each ruler's place on the front lies behind
// a place of the back, mirrored the way the sheet turns over.
struct TRulerPlaces {
  double TopY, BottomY;  // the X rulers, on the vertical through the centre
  double YRulerX;        // the Y ruler, on the horizontal through the centre
};

TRulerPlaces RulerPlaces(double w, double h, bool flipShortEdge) {
  const bool leftToRight = w > h ? flipShortEdge : !flipShortEdge;
  const double sign = leftToRight ? 1 : -1;
  return {sign * (RULER_BASE_MM - h / 2), sign * (h / 2 - BOTTOM_RULER_BASE_MM),
          sign * (w / 2 - RULER_BASE_MM)};
}
}  // namespace

TBackCorrection BackCorrectionFromReadings(const TCalibrationReadings& r, double w, double h,
                                           bool flipShortEdge) {
  const auto [topY, bottomY, yRulerX] = RulerPlaces(w, h, flipShortEdge);

  // A turn by a (counter-clockwise as seen) moves a point (x, y) of the page to
  // (x cos a + y sin a, -x sin a + y cos a): the X rulers, on the vertical through the
  // centre, move across by y sin a, so their difference gives the angle.
  const auto rounded = [](double value, double step, double limit) {
    return std::clamp(std::round(value / step) * step, -limit, limit);
  };
  // The offset is worked out for the angle the project will hold.
  const double measured = std::atan((r.BottomXMM - r.TopXMM) / (bottomY - topY)) * 180 / M_PI;
  const double deg = rounded(measured, 0.01, BACK_ROTATION_MAX_DEG);
  const double c = std::cos(deg * M_PI / 180), s = std::sin(deg * M_PI / 180);
  // The offset o, applied before the turn, must bring the midpoint of the X rulers across
  // by their mean reading and the Y ruler's place down by its reading:
  //   c ox + s oy = meanX - midY s,   -s ox + c oy = Y + yRulerX s.
  const double midY = (topY + bottomY) / 2, meanX = (r.TopXMM + r.BottomXMM) / 2;
  const double u = meanX - midY * s, v = r.YMM + yRulerX * s;
  return {rounded(c * u - s * v, 0.1, BACK_OFFSET_MAX_MM),
          rounded(s * u + c * v, 0.1, BACK_OFFSET_MAX_MM), deg, measured};
}

QString RotationBeyondRangeMessage(const TBackCorrection& fix) {
  // Within the range once rounded to the hundredth the project keeps.
  if (std::abs(std::round(fix.MeasuredRotationDeg * 100) / 100) <= BACK_ROTATION_MAX_DEG) return {};
  return QStringLiteral("La rotation mesurée (%1°) dépasse ±%2° : vérifiez les lectures.")
      .arg(FrenchSigned(fix.MeasuredRotationDeg, 2), FrenchDecimal(BACK_ROTATION_MAX_DEG, 2));
}

TCalibrationReadings ReadingsForCorrection(const TBackCorrection& fix, double w, double h,
                                           bool flipShortEdge) {
  // The equations above, solved for the readings.
  const auto [topY, bottomY, yRulerX] = RulerPlaces(w, h, flipShortEdge);
  const double a = fix.RotationDeg * M_PI / 180, c = std::cos(a), s = std::sin(a);
  const double u = c * fix.OffsetXMM + s * fix.OffsetYMM;
  const double v = -s * fix.OffsetXMM + c * fix.OffsetYMM;
  const double meanX = u + (topY + bottomY) / 2 * s;
  const double spread = (bottomY - topY) * std::tan(a);
  return {meanX - spread / 2, meanX + spread / 2, v - yRulerX * s};
}
