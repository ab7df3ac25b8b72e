// The loops here are kept simple and branch-free (compile-time pixel size, selects
// rather than branches) so that the compiler vectorises them; the file is built -O3.
#include "pngwriter.h"

#include <libdeflate.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

namespace {
using u8 = std::uint8_t;

// The filtered bytes' cost: the sum of their absolute values taken as signed bytes.
unsigned SumAbsSigned(const u8* p, int n) {
  unsigned sum = 0;
  for (int x = 0; x < n; ++x) {
    const int v = std::int8_t(p[x]);
    sum += unsigned(v < 0 ? -v : v);
  }
  return sum;
}

// The four filters that predict from neighbours; the left neighbour of the first pixel
// (and its upper-left one) counts as zero.
template <int Bpp>
void FilterSub(const u8* row, int n, u8* out) {
  for (int x = 0; x < Bpp; ++x) out[x] = row[x];
  for (int x = Bpp; x < n; ++x) out[x] = u8(row[x] - row[x - Bpp]);
}

void FilterUp(const u8* row, const u8* prior, int n, u8* out) {
  for (int x = 0; x < n; ++x) out[x] = u8(row[x] - prior[x]);
}

template <int Bpp>
void FilterAverage(const u8* row, const u8* prior, int n, u8* out) {
  for (int x = 0; x < Bpp; ++x) out[x] = u8(row[x] - (prior[x] >> 1));
  for (int x = Bpp; x < n; ++x) out[x] = u8(row[x] - ((row[x - Bpp] + prior[x]) >> 1));
}

// The Paeth predictor: of left (a), up (b) and upper-left (c), the one nearest to
// a + b - c, ties going to a, then b.
inline int Paeth(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  const int bc = pb <= pc ? b : c;
  return (pa <= pb) & (pa <= pc) ? a : bc;
}

template <int Bpp>
void FilterPaeth(const u8* row, const u8* prior, int n, u8* out) {
  // Without a left neighbour the predictor is the upper byte.
  for (int x = 0; x < Bpp; ++x) out[x] = u8(row[x] - prior[x]);
  for (int x = Bpp; x < n; ++x) out[x] = u8(row[x] - Paeth(row[x - Bpp], prior[x], prior[x - Bpp]));
}

template <int Bpp>
void FilterRow(const u8* row, const u8* prior, int n, u8* out, u8* scratch) {
  u8* const sub = scratch;
  u8* const up = sub + n;
  u8* const average = up + n;
  u8* const paeth = average + n;
  FilterSub<Bpp>(row, n, sub);
  FilterUp(row, prior, n, up);
  FilterAverage<Bpp>(row, prior, n, average);
  FilterPaeth<Bpp>(row, prior, n, paeth);
  const u8* const candidates[5] = {row, sub, up, average, paeth};
  int best = 0;
  unsigned bestSum = SumAbsSigned(row, n);
  for (int f = 1; f < 5; ++f) {
    const unsigned sum = SumAbsSigned(candidates[f], n);
    if (sum < bestSum) best = f, bestSum = sum;
  }
  out[0] = u8(best);
  std::memcpy(out + 1, candidates[best], size_t(n));
}

// Qt's 32-bit pixels (0xAARRGGBB in a machine word) as PNG's bytes: R, G, B, A.
void ToRgba(const QRgb* in, int w, u8* out) {
  if constexpr (std::endian::native == std::endian::little) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = in[x];
      const std::uint32_t q = (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
      std::memcpy(out + 4 * x, &q, 4);
    }
  } else {
    for (int x = 0; x < w; ++x) {
      const QRgb p = in[x];
      out[4 * x] = u8(qRed(p)), out[4 * x + 1] = u8(qGreen(p));
      out[4 * x + 2] = u8(qBlue(p)), out[4 * x + 3] = u8(qAlpha(p));
    }
  }
}

void ToRgb(const QRgb* in, int w, u8* out) {
  for (int x = 0; x < w; ++x) {
    const QRgb p = in[x];
    out[3 * x] = u8(qRed(p)), out[3 * x + 1] = u8(qGreen(p)), out[3 * x + 2] = u8(qBlue(p));
  }
}

void PutU32(u8* p, std::uint32_t v) {
  p[0] = u8(v >> 24), p[1] = u8(v >> 16), p[2] = u8(v >> 8), p[3] = u8(v);
}

// Appends a chunk whose `size` data bytes are already in place after its length and
// type; fills in both and the CRC. Returns the position after the chunk.
size_t CloseChunk(u8* file, size_t start, const char type[4], size_t size) {
  PutU32(file + start, std::uint32_t(size));
  std::memcpy(file + start + 4, type, 4);
  PutU32(file + start + 8 + size, std::uint32_t(libdeflate_crc32(0, file + start + 4, size + 4)));
  return start + 12 + size;
}

struct TCompressorDeleter {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
}  // namespace

void FilterPngRow(const std::uint8_t* Row, const std::uint8_t* Prior, int RowBytes, int Bpp,
                  std::uint8_t* Out, std::uint8_t* Scratch) {
  switch (Bpp) {
    case 3:
      return FilterRow<3>(Row, Prior, RowBytes, Out, Scratch);
    case 4:
      return FilterRow<4>(Row, Prior, RowBytes, Out, Scratch);
    default:
      throw std::invalid_argument("FilterPngRow: 3 or 4 bytes per pixel");
  }
}

QByteArray EncodePng(const QImage& Image, std::uint32_t DotsPerMetre, int Level) {
  if (Image.isNull()) throw std::invalid_argument("EncodePng: null image");
  const bool alpha = Image.hasAlphaChannel();
  const QImage::Format format = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
  const QImage source = Image.format() == format ? Image : Image.convertToFormat(format);
  if (source.isNull()) throw std::bad_alloc();

  const int w = source.width(), h = source.height(), bpp = alpha ? 4 : 3;
  const int n = w * bpp;
  const size_t stride = size_t(n) + 1;
  // Left uninitialised: every byte is written below.
  const std::unique_ptr<u8[]> filtered(new u8[stride * size_t(h)]);
  std::vector<u8> rows(2 * size_t(n), 0), scratch(4 * size_t(n));
  u8* row = rows.data();
  u8* prior = rows.data() + n;  // zeros above the first row
  for (int y = 0; y < h; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    alpha ? ToRgba(line, w, row) : ToRgb(line, w, row);
    FilterPngRow(row, prior, n, bpp, filtered.get() + stride * size_t(y), scratch.data());
    std::swap(row, prior);
  }

  const std::unique_ptr<libdeflate_compressor, TCompressorDeleter> compressor(
      libdeflate_alloc_compressor(Level));
  if (!compressor) throw std::bad_alloc();
  const size_t raw = stride * size_t(h);
  const size_t bound = libdeflate_zlib_compress_bound(compressor.get(), raw);

  static constexpr u8 SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  QByteArray png;
  png.resize(qsizetype(8 + (12 + 13) + (12 + 9) + (12 + bound) + 12));
  u8* const file = reinterpret_cast<u8*>(png.data());
  std::memcpy(file, SIGNATURE, 8);
  size_t at = 8;

  u8* ihdr = file + at + 8;
  PutU32(ihdr, std::uint32_t(w));
  PutU32(ihdr + 4, std::uint32_t(h));
  ihdr[8] = 8;                         // bits per sample
  ihdr[9] = alpha ? 6 : 2;             // RGBA or RGB
  ihdr[10] = ihdr[11] = ihdr[12] = 0;  // deflate, adaptive filtering, not interlaced
  at = CloseChunk(file, at, "IHDR", 13);

  u8* phys = file + at + 8;
  PutU32(phys, DotsPerMetre);
  PutU32(phys + 4, DotsPerMetre);
  phys[8] = 1;  // the unit is the metre
  at = CloseChunk(file, at, "pHYs", 9);

  const size_t compressed =
      libdeflate_zlib_compress(compressor.get(), filtered.get(), raw, file + at + 8, bound);
  // A chunk's length is at most 2^31 - 1; the largest card the export allows stays below.
  if (compressed == 0 || compressed > 0x7fffffffu)
    throw std::length_error("EncodePng: image too large for one IDAT chunk");
  at = CloseChunk(file, at, "IDAT", compressed);
  at = CloseChunk(file, at, "IEND", 0);
  png.truncate(qsizetype(at));
  return png;
}
