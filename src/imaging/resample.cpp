// Separable resampler in fixed point: one source-row accumulation per output row,
// then one pass along the row. Streams row by row, so a large image needs no
// intermediate copy.
#include "resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int WEIGHT_BITS = 14;
constexpr int32_t WEIGHT_ONE = 1 << WEIGHT_BITS;

// For each output index, the first source index and its weights (summing to WEIGHT_ONE).
struct AxisTaps {
  std::vector<int> First;
  std::vector<int> Offset;  // into Weights; Offset[i + 1] - Offset[i] taps for output i
  std::vector<int32_t> Weights;
};

void AddOutput(AxisTaps& taps, int first, std::vector<double>& w) {
  // Trim taps whose weight vanished, so no source row is read for nothing.
  size_t lo = 0, hi = w.size();
  while (lo + 1 < hi && w[lo] <= 1e-12) ++lo;
  while (hi - 1 > lo && w[hi - 1] <= 1e-12) --hi;
  double sum = 0;
  for (size_t i = lo; i < hi; ++i) sum += w[i];
  int32_t total = 0;
  size_t largest = lo;
  const size_t base = taps.Weights.size();
  for (size_t i = lo; i < hi; ++i) {
    const auto fixed = int32_t(std::lround(w[i] / sum * WEIGHT_ONE));
    taps.Weights.push_back(fixed);
    total += fixed;
    if (w[i] > w[largest]) largest = i;
  }
  // The weights must sum to exactly one, or a flat colour would drift.
  taps.Weights[base + (largest - lo)] += WEIGHT_ONE - total;
  taps.First.push_back(first + int(lo));
  taps.Offset.push_back(int(taps.Weights.size()));
}

AxisTaps ComputeTaps(int srcLen, int dstLen) {
  AxisTaps taps;
  taps.Offset.push_back(0);
  std::vector<double> w;
  if (dstLen < srcLen) {
    // Area averaging: output i covers source span [i * s, (i + 1) * s).
    const double s = double(srcLen) / dstLen;
    for (int i = 0; i < dstLen; ++i) {
      const double a = i * s, b = std::min(double(srcLen), (i + 1) * s);
      const int first = int(std::floor(a));
      const int last = std::min(srcLen - 1, int(std::ceil(b)) - 1);
      w.clear();
      for (int j = first; j <= last; ++j) w.push_back(std::max(0.0, std::min(b, j + 1.0) - std::max(a, double(j))));
      AddOutput(taps, first, w);
    }
  } else {
    // Linear interpolation between pixel centres, edges held.
    const double s = double(srcLen) / dstLen;
    for (int i = 0; i < dstLen; ++i) {
      const double x = std::clamp((i + 0.5) * s - 0.5, 0.0, double(srcLen - 1));
      const int j0 = int(std::floor(x));
      const double f = x - j0;
      w.clear();
      if (j0 + 1 < srcLen && f > 0) {
        w.push_back(1.0 - f);
        w.push_back(f);
      } else {
        w.push_back(1.0);
      }
      AddOutput(taps, j0, w);
    }
  }
  return taps;
}

// Both images hold 4-byte pixels; the channels are filtered alike.
void ResampleRows(const QImage& src, QImage& dst) {
  const int srcW = src.width(), dstW = dst.width(), dstH = dst.height();
  const AxisTaps tx = ComputeTaps(srcW, dstW);
  const AxisTaps ty = ComputeTaps(src.height(), dstH);
  const size_t rowLen = size_t(srcW) * 4;
  std::vector<uint32_t> acc(rowLen);
  std::vector<uint16_t> row(rowLen);
  for (int y = 0; y < dstH; ++y) {
    std::fill(acc.begin(), acc.end(), 0u);
    for (int t = ty.Offset[y]; t < ty.Offset[y + 1]; ++t) {
      const uint32_t wgt = uint32_t(ty.Weights[t]);
      const uchar* in = src.constScanLine(ty.First[y] + (t - ty.Offset[y]));
      uint32_t* a = acc.data();
      for (size_t k = 0; k < rowLen; ++k) a[k] += wgt * in[k];
    }
    // Keep 8 fractional bits between the passes: 255 << 8 still fits 16 bits.
    for (size_t k = 0; k < rowLen; ++k) row[k] = uint16_t((acc[k] + 32) >> 6);
    uchar* out = dst.scanLine(y);
    for (int x = 0; x < dstW; ++x) {
      uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
      const uint16_t* p = row.data() + size_t(tx.First[x]) * 4;
      for (int t = tx.Offset[x]; t < tx.Offset[x + 1]; ++t, p += 4) {
        const uint32_t wgt = uint32_t(tx.Weights[t]);
        s0 += wgt * p[0];
        s1 += wgt * p[1];
        s2 += wgt * p[2];
        s3 += wgt * p[3];
      }
      constexpr int shift = WEIGHT_BITS + 8;
      constexpr uint32_t half = 1u << (shift - 1);
      out[0] = uchar((s0 + half) >> shift);
      out[1] = uchar((s1 + half) >> shift);
      out[2] = uchar((s2 + half) >> shift);
      out[3] = uchar((s3 + half) >> shift);
      out += 4;
    }
  }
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
  QImage src = source;
  if (sourceOpaque) {
    // Opaque pixels read the same in all three 32-bit layouts.
    if (src.format() != QImage::Format_ARGB32 && src.format() != QImage::Format_RGB32 &&
        src.format() != QImage::Format_ARGB32_Premultiplied)
      src = src.convertToFormat(QImage::Format_RGB32);
  } else if (src.format() != QImage::Format_ARGB32_Premultiplied) {
    // Averaging premultiplied values keeps the colour of transparent pixels out.
    src = src.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  if (src.isNull()) throw std::bad_alloc();
  QImage dst(target, sourceOpaque ? QImage::Format_ARGB32 : QImage::Format_ARGB32_Premultiplied);
  if (dst.isNull()) throw std::bad_alloc();
  ResampleRows(src, dst);
  if (!sourceOpaque) {
    dst.convertTo(QImage::Format_ARGB32);
    if (dst.isNull()) throw std::bad_alloc();
  }
  return dst;
}
