/*
 * Keeps colour adjustments in range, names the changed ones in French for summaries, and reads
 * them from JSON. ReadColorAdjust clamps and rounds the levels itself, then passes the result
 * through ClampedColorAdjust, so a value read from a file has the same ranges and gamma precision
 * as one set on screen.
 */
#include "coloradjust.h"

#include <QJsonObject>
#include <QLocale>
#include <algorithm>
#include <cmath>

TColorAdjust ClampedColorAdjust(TColorAdjust a) {
  a.Brightness = std::clamp(a.Brightness, -COLOR_ADJUST_MAX, COLOR_ADJUST_MAX);
  a.Contrast = std::clamp(a.Contrast, -COLOR_ADJUST_MAX, COLOR_ADJUST_MAX);
  a.Saturation = std::clamp(a.Saturation, -COLOR_ADJUST_MAX, COLOR_ADJUST_MAX);
  // NaN is no gamma: it reads as neutral.
  const double gamma = std::isnan(a.Gamma) ? 1.0 : std::clamp(a.Gamma, COLOR_GAMMA_MIN, COLOR_GAMMA_MAX);
  // Rounding to hundredths turns 0.904 into 0.9, so the value kept equals the one ColorAdjustText
  // shows with two decimals.
  a.Gamma = std::round(gamma * 100) / 100;
  return a;
}

QString ColorAdjustText(const TColorAdjust& a) {
  // A plus sign for raised values, a true minus for lowered ones, as other signed values
  // on screen.
  const auto signedInt = [](int v) {
    return v > 0 ? QStringLiteral("+%1").arg(v)
                 : v < 0 ? QStringLiteral("\u2212%1").arg(-v) : QStringLiteral("0");
  };
  QStringList parts;
  if (a.Brightness != 0) parts << QStringLiteral("luminosité ") + signedInt(a.Brightness);
  if (a.Contrast != 0) parts << QStringLiteral("contraste ") + signedInt(a.Contrast);
  if (a.Saturation != 0) parts << QStringLiteral("saturation ") + signedInt(a.Saturation);
  if (a.Gamma != 1) {
    QLocale french(QLocale::French);
    french.setNumberOptions(QLocale::OmitGroupSeparator);
    parts << QStringLiteral("gamma ") + french.toString(a.Gamma, 'f', 2);
  }
  return parts.join(QStringLiteral(", "));
}

bool ReadColorAdjust(const QJsonValue& value, TColorAdjust& adjust) {
  if (!value.isObject()) return false;
  const QJsonObject o = value.toObject();
  TColorAdjust read;
  const auto number = [&o](const char* name, double& out) {
    const QJsonValue v = o.value(QLatin1String(name));
    if (v.isUndefined()) return true;
    if (!v.isDouble()) return false;
    out = v.toDouble();
    return true;
  };
  // These defaults stand for absent members, so an empty object reads as neutral.
  double b = 0, c = 0, s = 0, g = 1;
  if (!number("brightness", b) || !number("contrast", c) || !number("saturation", s) ||
      !number("gamma", g))
    return false;
  const auto level = [](double v) {
    // The clamp comes before lround so that a huge double cannot overflow the int conversion.
    // lround takes halves away from zero: 12.5 gives 13 and -12.5 gives -13.
    return int(std::lround(std::clamp(v, double(-COLOR_ADJUST_MAX), double(COLOR_ADJUST_MAX))));
  };
  read.Brightness = level(b);
  read.Contrast = level(c);
  read.Saturation = level(s);
  read.Gamma = g;
  adjust = ClampedColorAdjust(read);
  return true;
}
