// A card's colour adjustments (brightness, contrast, saturation, gamma) and how they are
// named in the summaries. The pixels themselves are changed by the imaging layer.
#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

// Brightness, contrast and saturation run from -COLOR_ADJUST_MAX to COLOR_ADJUST_MAX.
inline constexpr int COLOR_ADJUST_MAX = 100;
inline constexpr double COLOR_GAMMA_MIN = 0.2;
inline constexpr double COLOR_GAMMA_MAX = 5;

struct TColorAdjust {
  int Brightness = 0;  // +100 adds a full level range's 100 %; 0 leaves the picture
  int Contrast = 0;    // spreads (or packs) levels about mid-grey
  int Saturation = 0;  // -100 gives greys
  double Gamma = 1;    // level^gamma: above 1 darkens the middle tones, below 1 lightens
  bool IsNeutral() const { return *this == TColorAdjust{}; }
  bool operator==(const TColorAdjust&) const = default;
};

// The values brought into their ranges (gamma to two decimals, as it is shown).
TColorAdjust ClampedColorAdjust(TColorAdjust adjust);

// "luminosité +10, gamma 0,90": the values that differ from neutral, French decimals;
// empty when neutral.
QString ColorAdjustText(const TColorAdjust& adjust);

// {"brightness": b, "contrast": c, "saturation": s, "gamma": g} read from a JSON object;
// a number out of range is brought to its limit. Returns false (adjust untouched) when the
// value is not an object or a member is not a number.
bool ReadColorAdjust(const QJsonValue& value, TColorAdjust& adjust);
