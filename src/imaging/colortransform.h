// Colour applied to pixels: brightness, contrast and gamma as one 256-entry table per
// channel, saturation as an integer mix with the pixel's luma, then a .cube table (a 1D
// table folded into per-channel tables, a 3D table by trilinear interpolation in
// integers). Built once per set of values and shared; Apply is callable from any thread.
#pragma once

#include <QImage>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "coloradjust.h"
#include "colorlut.h"

class TColorTransform {
 public:
  // `lut` may be null: the adjustments alone.
  TColorTransform(const TColorAdjust& adjust, const TColorLut* lut);

  // Changes the red, green and blue of a Format_ARGB32 or Format_RGB32 image in place,
  // alpha untouched. Other formats are converted to Format_ARGB32 first.
  void Apply(QImage& image) const;
  // The same on the part of a Format_ARGB32 or Format_RGB32 image, written in place.
  void ApplyTo(QImage& image, const QRect& part) const;
  // The same on `count` pixels of 0xAARRGGBB.
  void ApplyToPixels(std::uint32_t* pixels, int count) const;

 private:
  // Per channel: the adjustments' curve (before saturation) and, without saturation or
  // a 3D table, everything folded into it.
  std::array<std::array<std::uint8_t, 256>, 3> FPre{};
  std::array<std::array<std::uint8_t, 256>, 3> FPost{};  // 1D table, or identity
  int FSaturation = 256;  // 256ths of the colour kept away from the luma
  bool FPostNeeded = false;
  // A 3D table: lattice values 0 ... LATTICE_ONE (blue, green, red and a zero, a pixel's
  // byte order, so that an entry is one 8-byte load and the result one 32-bit store), and for each input level its lattice cell and the
  // weight (0 ... 256) of the cell's upper corner. Kept to 14 bits, the products of the
  // interpolation stay within 32 bits and the values within 16-bit lanes.
  static constexpr int LATTICE_ONE = 255 * 64;
  int FSize = 0;
  std::vector<std::array<std::int16_t, 4>> FLattice;
  // 0x00RRGGBB.
  inline std::uint32_t Interpolate(int r, int g, int b) const;
  std::array<std::array<std::uint16_t, 256>, 3> FCell{};
  std::array<std::array<std::uint16_t, 256>, 3> FWeight{};
};

// The transform for these values, or null when they change nothing (neutral adjustments
// and no table). Transforms are kept for the last few sets of values asked, so an export
// builds each once.
std::shared_ptr<const TColorTransform> ColorTransformFor(const TColorAdjust& adjust,
                                                         std::shared_ptr<const TColorLut> lut);
