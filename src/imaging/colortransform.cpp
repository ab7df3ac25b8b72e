#include "colortransform.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
std::uint8_t ToLevel(double v) {
  return std::uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

// Where input level `level` of a channel falls in a table of `size` entries over
// [low, high]: a position 0 ... size - 1.
double LatticePosition(int level, int size, float low, float high) {
  const double t = (level / 255.0 - low) / (double(high) - low);
  return std::clamp(t, 0.0, 1.0) * (size - 1);
}

}  // namespace

TColorTransform::TColorTransform(const TColorAdjust& a, const TColorLut* lut) {
  // Contrast turns levels about mid-grey by 4^(c / 100): x4 at +100, x1/4 at -100.
  const double contrast = std::pow(4.0, a.Contrast / 100.0);
  const double brightness = a.Brightness / 100.0;
  for (int v = 0; v < 256; ++v) {
    double x = (v / 255.0 - 0.5) * contrast + 0.5 + brightness;
    x = std::pow(std::clamp(x, 0.0, 1.0), a.Gamma);
    for (auto& table : FPre) table[size_t(v)] = ToLevel(x);
  }
  FSaturation = (100 + a.Saturation) * 256 / 100;
  for (auto& table : FPost)
    for (int v = 0; v < 256; ++v) table[size_t(v)] = std::uint8_t(v);
  if (!lut) return;
  if (!lut->Is3D) {
    for (int c = 0; c < 3; ++c)
      for (int v = 0; v < 256; ++v) {
        // Linear between the two entries about the level's place.
        const double pos = LatticePosition(v, lut->Size, lut->DomainMin[c], lut->DomainMax[c]);
        const int i = std::min(int(pos), lut->Size - 2);
        const double f = pos - i;
        const double out = lut->Values[size_t(i) * 3 + size_t(c)] * (1 - f) +
                           lut->Values[size_t(i + 1) * 3 + size_t(c)] * f;
        FPost[size_t(c)][size_t(v)] = ToLevel(out);
      }
    FPostNeeded = true;
    return;
  }
  FSize = lut->Size;
  FLattice.resize(lut->Values.size() / 3);
  for (size_t i = 0; i < FLattice.size(); ++i) {
    for (size_t c = 0; c < 3; ++c)
      FLattice[i][2 - c] = std::int16_t(
          std::lround(std::clamp(lut->Values[i * 3 + c], 0.0f, 1.0f) * LATTICE_ONE));
    FLattice[i][3] = 0;
  }
  for (int c = 0; c < 3; ++c)
    for (int v = 0; v < 256; ++v) {
      const double pos = LatticePosition(v, FSize, lut->DomainMin[c], lut->DomainMax[c]);
      // The last entry is reached as the upper corner of the last cell with weight 256.
      const int cell = std::min(int(pos), FSize - 2);
      FCell[size_t(c)][size_t(v)] = std::uint16_t(cell);
      FWeight[size_t(c)][size_t(v)] = std::uint16_t(std::lround((pos - cell) * 256));
    }
}

// Trilinear interpolation in the cell of (r, g, b): along red between the cell's four
// pairs of corners, then along green, then along blue, each step a * (256 - w) + b * w
// shifted back by 8 bits. The SSE2 path does the three channels at once with the same
// integers, so both give the same bytes.
inline std::uint32_t TColorTransform::Interpolate(int r, int g, int b) const {
  const size_t n = size_t(FSize), nn = n * n;
  const size_t base = FCell[0][size_t(r)] + FCell[1][size_t(g)] * n + FCell[2][size_t(b)] * nn;
  const int wr = FWeight[0][size_t(r)], wg = FWeight[1][size_t(g)], wb = FWeight[2][size_t(b)];
  const std::int16_t* c000 = FLattice[base].data();
#if defined(__SSE2__)
  const auto load = [c000](size_t at) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c000 + at * 4));
  };
  const auto weights = [](int w) { return _mm_set1_epi32((w << 16) | (256 - w)); };
  // a and b interleaved, times (256 - w, w), summed in pairs: a * (256 - w) + b * w.
  const auto lerp = [](__m128i a, __m128i b, __m128i w) {
    return _mm_srai_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(a, b), w), 8);
  };
  const auto narrow = [](__m128i v) { return _mm_packs_epi32(v, v); };
  const __m128i xr = weights(wr), xg = weights(wg), xb = weights(wb);
  const __m128i x00 = narrow(lerp(load(0), load(1), xr));
  const __m128i x10 = narrow(lerp(load(n), load(n + 1), xr));
  const __m128i x01 = narrow(lerp(load(nn), load(nn + 1), xr));
  const __m128i x11 = narrow(lerp(load(nn + n), load(nn + n + 1), xr));
  const __m128i y0 = narrow(lerp(x00, x10, xg)), y1 = narrow(lerp(x01, x11, xg));
  // Back to levels, rounded: LATTICE_ONE is 255 * 64.
  const __m128i v = _mm_srai_epi32(_mm_add_epi32(lerp(y0, y1, xb), _mm_set1_epi32(32)), 6);
  const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(v, v), _mm_setzero_si128());
  return std::uint32_t(_mm_cvtsi128_si32(bytes));
#else
  const auto at = [c000](size_t i, int c) { return int(c000[i * 4 + size_t(c)]); };
  const auto lerp = [](int a, int b, int w) { return (a * (256 - w) + b * w) >> 8; };
  std::uint32_t rgb = 0;
  for (int c = 0; c < 3; ++c) {
    const int x00 = lerp(at(0, c), at(1, c), wr), x10 = lerp(at(n, c), at(n + 1, c), wr);
    const int x01 = lerp(at(nn, c), at(nn + 1, c), wr);
    const int x11 = lerp(at(nn + n, c), at(nn + n + 1, c), wr);
    rgb |= std::uint32_t((lerp(lerp(x00, x10, wg), lerp(x01, x11, wg), wb) + 32) >> 6) << (8 * c);
  }
  return rgb;
#endif
}

void TColorTransform::ApplyToPixels(std::uint32_t* px, int count) const {
  const auto& preR = FPre[0];
  const auto& preG = FPre[1];
  const auto& preB = FPre[2];
  const int sat = FSaturation;
  const bool saturate = sat != 256;
  for (int i = 0; i < count; ++i) {
    const std::uint32_t p = px[i];
    int r = preR[(p >> 16) & 0xff], g = preG[(p >> 8) & 0xff], b = preB[p & 0xff];
    if (saturate) {
      // Rec. 601 luma in 256ths; the colour's distance from it scaled by sat / 256.
      const int y = (77 * r + 150 * g + 29 * b + 128) >> 8;
      r = std::clamp(y + (((r - y) * sat) >> 8), 0, 255);
      g = std::clamp(y + (((g - y) * sat) >> 8), 0, 255);
      b = std::clamp(y + (((b - y) * sat) >> 8), 0, 255);
    }
    if (FSize) {
      px[i] = (p & 0xff000000u) | Interpolate(r, g, b);
      continue;
    }
    if (FPostNeeded) {
      r = FPost[0][size_t(r)], g = FPost[1][size_t(g)], b = FPost[2][size_t(b)];
    }
    px[i] = (p & 0xff000000u) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
  }
}

void TColorTransform::Apply(QImage& image) const {
  if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_RGB32)
    image = image.convertToFormat(QImage::Format_ARGB32);
  const int w = image.width();
  for (int y = 0; y < image.height(); ++y)
    ApplyToPixels(reinterpret_cast<std::uint32_t*>(image.scanLine(y)), w);
}

void TColorTransform::ApplyTo(QImage& image, const QRect& part) const {
  const QRect r = part & image.rect();
  for (int y = r.top(); y <= r.bottom(); ++y)
    ApplyToPixels(reinterpret_cast<std::uint32_t*>(image.scanLine(y)) + r.left(), r.width());
}

std::shared_ptr<const TColorTransform> ColorTransformFor(const TColorAdjust& adjust,
                                                         std::shared_ptr<const TColorLut> lut) {
  if (adjust.IsNeutral() && !lut) return nullptr;
  struct TKept {
    TColorAdjust Adjust;
    std::shared_ptr<const TColorLut> Lut;
    std::shared_ptr<const TColorTransform> Transform;
  };
  static std::mutex mutex;
  static std::vector<TKept> kept;  // most recent last
  {
    std::lock_guard lock(mutex);
    for (const TKept& k : kept)
      if (k.Adjust == adjust && k.Lut == lut) return k.Transform;
  }
  auto made = std::make_shared<const TColorTransform>(adjust, lut.get());
  std::lock_guard lock(mutex);
  // A deck uses its own values and a few cards' own: a handful of entries does.
  if (kept.size() >= 16) kept.erase(kept.begin());
  kept.push_back({adjust, lut, made});
  return made;
}
