// Rounding to the nearest integer with halves to even, as every pixel size and position
// of the imaging engine uses, with limits that also tame NaN and huge values.
#pragma once

#include <algorithm>
#include <cmath>

// std::nearbyint rounds halves to even under the default rounding mode.
inline double RoundHalfEven(double value) { return std::nearbyint(value); }

// Rounds, then limits to lo ... hi. NaN gives lo, so a broken value never reaches an
// integer conversion.
inline int RoundClamped(double value, int lo, int hi) {
  const double r = std::nearbyint(value);
  if (!(r >= lo)) return lo;
  if (r > hi) return hi;
  return int(r);
}

// Rounds, with at least `minimum`; the upper end keeps the result a valid int.
inline int RoundAtLeast(double value, int minimum) {
  return RoundClamped(value, minimum, 1 << 30);
}
