// Separable resampler: for each output row, a weighted sum of source rows, then a
// weighted sum along that row. Streams row by row, so a large image needs no
// intermediate copy.
#include "resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Some AVX routines elsewhere (drawing text with QPainter leaves one behind) return
// with the upper halves of the vector registers in use. Until something clears them,
// the plain SSE code below runs about 70 % slower on many Intel processors.
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
__attribute__((target("avx"))) void ZeroUpperHalves() { _mm256_zeroupper(); }
void LeaveAvxState() {
  static const bool hasAvx = __builtin_cpu_supports("avx");
  if (hasAvx) ZeroUpperHalves();
}
#else
void LeaveAvxState() {}
#endif

// For each output index, the first source index and Count weights (summing to one).
// Every output has the same number of taps, padded with zero weights, so the loops
// over taps run the same length everywhere and their branches stay predictable.
struct AxisTaps {
  int Count = 0;
  std::vector<int> First;
  std::vector<float> Weights;  // Count per output
};

// Variable-length taps as computed, before padding: output i has Length[i] weights
// from Weights[Start[i]] on. Flat, so that a window of a few pixels costs few allocations.
struct RawTaps {
  std::vector<int> First, Start, Length;
  std::vector<double> Weights;
};

void AddOutput(RawTaps& taps, int first, const std::vector<double>& w) {
  // Trim taps whose weight vanished, so no source pixel is read for nothing.
  size_t lo = 0, hi = w.size();
  while (lo + 1 < hi && w[lo] <= 1e-12) ++lo;
  while (hi - 1 > lo && w[hi - 1] <= 1e-12) --hi;
  double sum = 0;
  for (size_t i = lo; i < hi; ++i) sum += w[i];
  taps.First.push_back(first + int(lo));
  taps.Start.push_back(int(taps.Weights.size()));
  taps.Length.push_back(int(hi - lo));
  for (size_t i = lo; i < hi; ++i) taps.Weights.push_back(w[i] / sum);
}

AxisTaps Padded(const RawTaps& raw, int srcLen) {
  AxisTaps taps;
  for (int n : raw.Length) taps.Count = std::max(taps.Count, n);
  taps.First.reserve(raw.First.size());
  taps.Weights.reserve(raw.First.size() * size_t(taps.Count));
  for (size_t i = 0; i < raw.First.size(); ++i) {
    // Near the far edge the window slides left instead of reading past the end.
    const int first = std::min(raw.First[i], srcLen - taps.Count);
    const int lead = raw.First[i] - first;
    for (int t = 0; t < taps.Count; ++t) {
      const int k = t - lead;
      taps.Weights.push_back(k >= 0 && k < raw.Length[i] ? float(raw.Weights[size_t(raw.Start[i] + k)]) : 0.0f);
    }
    taps.First.push_back(first);
  }
  return taps;
}

// Output i covers the source span [origin + i * step, origin + (i + 1) * step): averaged
// over that span when `shrink`, else interpolated at its centre. Spans past the source's
// ends are cut at them, and interpolation holds the edge pixels.
AxisTaps ComputeTaps(int srcLen, int dstLen, double step, double origin, bool shrink) {
  RawTaps taps;
  for (auto* v : {&taps.First, &taps.Start, &taps.Length}) v->reserve(size_t(dstLen));
  std::vector<double> w;
  for (int i = 0; i < dstLen; ++i) {
    w.clear();
    int first = 0;
    if (shrink) {
      const double a = std::clamp(origin + i * step, 0.0, double(srcLen - 1));
      const double b = std::max(a + 1e-9, std::min(double(srcLen), origin + (i + 1) * step));
      first = int(std::floor(a));
      const int last = std::min(srcLen - 1, int(std::ceil(b)) - 1);
      for (int j = first; j <= last; ++j) w.push_back(std::max(0.0, std::min(b, j + 1.0) - std::max(a, double(j))));
    } else {
      const double x = std::clamp(origin + (i + 0.5) * step - 0.5, 0.0, double(srcLen - 1));
      first = int(std::floor(x));
      const double f = x - first;
      w.push_back(1.0 - f);
      if (first + 1 < srcLen && f > 0) w.push_back(f);
    }
    AddOutput(taps, first, w);
  }
  return Padded(taps, srcLen);
}

// The whole source onto dstLen pixels.
AxisTaps ComputeTaps(int srcLen, int dstLen) {
  return ComputeTaps(srcLen, dstLen, double(srcLen) / dstLen, 0.0, dstLen < srcLen);
}

// Index i of a line of n pixels, reflected at both ends: -1 reads 0, n reads n - 1.
int Reflect(int i, int n) {
  if (n <= 1) return 0;
  const int period = 2 * n;
  int m = i % period;
  if (m < 0) m += period;
  return m < n ? m : period - 1 - m;
}

// The pixels the filter reads: a rectangle of the image that may reach past its edges,
// where the image's edge pixels are mirrored outward rather than stretched.
struct SourceView {
  const QImage& Image;
  QRect Area;
  std::vector<int> Cols;  // the image column of each column of the area
  bool Inside;            // the area's columns are the image's, in order

  SourceView(const QImage& image, QRect area) : Image(image), Area(area) {
    Inside = area.left() >= 0 && area.right() < image.width();
    if (Inside) return;
    Cols.resize(size_t(area.width()));
    for (int x = 0; x < area.width(); ++x) Cols[size_t(x)] = Reflect(area.left() + x, image.width());
  }
  int Width() const { return Area.width(); }
  int Height() const { return Area.height(); }
  const quint32* ImageRow(int y) const {
    return reinterpret_cast<const quint32*>(Image.constScanLine(Reflect(Area.top() + y, Image.height())));
  }
  // Row y of the area: in the image's own memory when it can be, else gathered into `line`.
  const uchar* Row(int y, std::vector<quint32>& line) const {
    const quint32* row = ImageRow(y);
    if (Inside) return reinterpret_cast<const uchar*>(row + Area.left());
    line.resize(size_t(Area.width()));
    for (size_t x = 0; x < line.size(); ++x) line[x] = row[Cols[x]];
    return reinterpret_cast<const uchar*>(line.data());
  }
};

void SetWeighted(float* acc, const uchar* in, size_t n, float w) {
  for (size_t k = 0; k < n; ++k) acc[k] = w * float(in[k]);
}

void AddWeighted(float* acc, const uchar* in, size_t n, float w) {
  for (size_t k = 0; k < n; ++k) acc[k] += w * float(in[k]);
}

// One output row from one vertically filtered row of 4-channel pixels. The four
// channels of a pixel travel together in one SSE register where there is SSE2.
template <int N>
void FilterAlongRow(const float* row, const AxisTaps& tx, int dstW, uchar* out) {
  const int count = N > 0 ? N : tx.Count;
  const int* first = tx.First.data();
  const float* weights = tx.Weights.data();
  for (int x = 0; x < dstW; ++x, weights += count, out += 4) {
    const float* p = row + size_t(first[x]) * 4;
#if defined(__SSE2__)
    __m128 sum = _mm_setzero_ps();
    for (int t = 0; t < count; ++t) sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(weights[t]), _mm_loadu_ps(p + 4 * t)));
    // Round to nearest (halves to even), then saturate to 0 ... 255.
    __m128i v = _mm_cvtps_epi32(sum);
    v = _mm_packs_epi32(v, v);
    v = _mm_packus_epi16(v, v);
    const int packed = _mm_cvtsi128_si32(v);
    std::memcpy(out, &packed, 4);
#else
    float s[4] = {0, 0, 0, 0};
    for (int t = 0; t < count; ++t)
      for (int c = 0; c < 4; ++c) s[c] += weights[t] * p[4 * t + c];
    for (int c = 0; c < 4; ++c) out[c] = uchar(std::clamp(std::nearbyint(s[c]), 0.0f, 255.0f));
#endif
  }
}

void FilterAlongRow(const float* row, const AxisTaps& tx, int dstW, uchar* out) {
  switch (tx.Count) {
    case 1: return FilterAlongRow<1>(row, tx, dstW, out);
    case 2: return FilterAlongRow<2>(row, tx, dstW, out);
    case 3: return FilterAlongRow<3>(row, tx, dstW, out);
    case 4: return FilterAlongRow<4>(row, tx, dstW, out);
    default: return FilterAlongRow<0>(row, tx, dstW, out);
  }
}

// Both images hold 4-byte pixels; the channels are filtered alike.
void ResampleRows(const SourceView& src, QImage& dst, const AxisTaps& tx, const AxisTaps& ty) {
  const int dstW = dst.width(), dstH = dst.height();
  // One source pixel per output pixel on both axes (a picture decoded at the card's own
  // scale): the pixels are copied as they are.
  const auto single = [](const AxisTaps& t) {
    return t.Count == 1 && std::all_of(t.Weights.begin(), t.Weights.end(), [](float w) { return w == 1.0f; });
  };
  if (single(tx) && single(ty)) {
    const bool inOrder = src.Inside && tx.First.back() - tx.First.front() == dstW - 1;
    for (int y = 0; y < dstH; ++y) {
      const quint32* in = src.ImageRow(ty.First[y]);
      auto* out = reinterpret_cast<quint32*>(dst.scanLine(y));
      if (inOrder)
        std::memcpy(out, in + src.Area.left() + tx.First.front(), size_t(dstW) * 4);
      else if (src.Inside)
        for (int x = 0; x < dstW; ++x) out[x] = in[src.Area.left() + tx.First[x]];
      else
        for (int x = 0; x < dstW; ++x) out[x] = in[src.Cols[size_t(tx.First[x])]];
    }
    return;
  }
  const size_t rowLen = size_t(src.Width()) * 4;
  std::vector<float> acc(rowLen);
  std::vector<quint32> line;
  const float* wy = ty.Weights.data();
  for (int y = 0; y < dstH; ++y, wy += ty.Count) {
    SetWeighted(acc.data(), src.Row(ty.First[y], line), rowLen, wy[0]);
    for (int t = 1; t < ty.Count; ++t)
      if (wy[t] != 0) AddWeighted(acc.data(), src.Row(ty.First[y] + t, line), rowLen, wy[t]);
    FilterAlongRow(acc.data(), tx, dstW, dst.scanLine(y));
  }
}

// The source in a layout the filter reads: any 32-bit layout when opaque (the pixels read
// the same), else premultiplied, since averaging premultiplied values keeps the colour of
// transparent pixels out.
QImage FilterSource(const QImage& source, bool sourceOpaque) {
  QImage src = source;
  if (sourceOpaque) {
    if (src.format() != QImage::Format_ARGB32 && src.format() != QImage::Format_RGB32 &&
        src.format() != QImage::Format_ARGB32_Premultiplied)
      src = src.convertToFormat(QImage::Format_RGB32);
  } else if (src.format() != QImage::Format_ARGB32_Premultiplied) {
    src = src.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  if (src.isNull()) throw std::bad_alloc();
  return src;
}

}  // namespace

bool IsFullyOpaque(const QImage& image) {
  if (!image.hasAlphaChannel()) return true;
  if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
    return IsFullyOpaque(image.convertToFormat(QImage::Format_ARGB32));
  for (int y = 0; y < image.height(); ++y) {
    const auto* p = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    QRgb all = 0xff000000u;
    for (int x = 0; x < image.width(); ++x) all &= p[x];
    if ((all >> 24) != 0xffu) return false;
  }
  return true;
}

QImage SmoothResample(const QImage& source, QSize size, bool sourceOpaque) {
  const QSize target(std::max(1, size.width()), std::max(1, size.height()));
  if (source.isNull()) return {};
  const QImage src = FilterSource(source, sourceOpaque);
  QImage dst(target, sourceOpaque ? QImage::Format_ARGB32 : QImage::Format_ARGB32_Premultiplied);
  if (dst.isNull()) throw std::bad_alloc();
  LeaveAvxState();
  ResampleRows(SourceView(src, src.rect()), dst, ComputeTaps(src.width(), target.width()),
               ComputeTaps(src.height(), target.height()));
  if (!sourceOpaque) {
    dst.convertTo(QImage::Format_ARGB32);
    if (dst.isNull()) throw std::bad_alloc();
  }
  return dst;
}

void SmoothResampleWindowInto(const QImage& source, QPointF origin, QSizeF step, QImage& dst,
                              bool sourceOpaque, bool shrinkX, bool shrinkY) {
  if (source.isNull() || dst.isNull()) return;
  const QImage src = FilterSource(source, sourceOpaque);
  // The source pixels the window's spans reach, with one more on each side for the
  // interpolation's neighbours.
  const auto reach = [](double from, double span) {
    const int lo = int(std::floor(from)) - 1;
    return std::pair(lo, std::max(1, int(std::ceil(from + span)) + 1 - lo));
  };
  const auto [left, width] = reach(origin.x(), dst.width() * step.width());
  const auto [top, height] = reach(origin.y(), dst.height() * step.height());
  const SourceView view(src, QRect(left, top, width, height));
  const AxisTaps tx = ComputeTaps(width, dst.width(), step.width(), origin.x() - left, shrinkX);
  const AxisTaps ty = ComputeTaps(height, dst.height(), step.height(), origin.y() - top, shrinkY);
  LeaveAvxState();
  if (sourceOpaque) {
    ResampleRows(view, dst, tx, ty);
    return;
  }
  // Filtered premultiplied, then made straight: through an image of its own.
  QImage pixels(dst.size(), QImage::Format_ARGB32_Premultiplied);
  if (pixels.isNull()) throw std::bad_alloc();
  ResampleRows(view, pixels, tx, ty);
  pixels.convertTo(QImage::Format_ARGB32);
  if (pixels.isNull()) throw std::bad_alloc();
  for (int y = 0; y < dst.height(); ++y)
    std::memcpy(dst.scanLine(y), pixels.constScanLine(y), size_t(dst.width()) * 4);
}
