/*
 * Checks that a PNG's critical chunks pass their CRCs and that its IDAT data inflates to at least
 * the bytes its header's picture needs. The mapped file is walked chunk by chunk. IHDR sets the
 * expected count through ExpectedDataBytes. Every IDAT feeds one zlib stream whose output is
 * thrown away in a 64 KiB scratch buffer. IEND or the file's end stops the walk.
 */
#include "pngdata.h"

#include <zlib.h>

#include <QtEndian>
#include <array>
#include <cstring>

#include "imagefilelayout.h"

namespace {
// Bytes of filtered rows the header's picture takes, pass by pass when interlaced.
qint64 ExpectedDataBytes(quint32 width, quint32 height, int bitDepth, int colourType,
                         bool interlaced) {
  int channels = 0;
  switch (colourType) {
    case 0: channels = 1; break;
    case 2: channels = 3; break;
    case 3: channels = 1; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    // An unknown colour type leaves the expected count negative, which ends as NotRead.
    default: return -1;
  }
  const qint64 bits = qint64(channels) * bitDepth;
  const auto rowsBytes = [bits](qint64 w, qint64 h) {
    // Each row holds one filter byte after its pixel bytes. A 10-pixel row of 1-bit grey takes (10
    // + 7) / 8 + 1 = 3 bytes. An empty pass adds nothing.
    return w == 0 || h == 0 ? 0 : h * ((w * bits + 7) / 8 + 1);
  };
  if (!interlaced) return rowsBytes(width, height);
  // Adam7: each pass's first column and row, and its steps.
  static constexpr std::array<std::array<int, 4>, 7> PASSES = {{{0, 0, 8, 8},
                                                                {4, 0, 8, 8},
                                                                {0, 4, 4, 8},
                                                                {2, 0, 4, 4},
                                                                {0, 2, 2, 4},
                                                                {1, 0, 2, 2},
                                                                {0, 1, 1, 2}}};
  qint64 total = 0;
  for (const auto& [x0, y0, dx, dy] : PASSES) {
    // A pass starting beyond the width has no columns. With width 3, the pass at x0 = 4 gets 0
    // columns and the first pass gets (3 + 7) / 8 = 1.
    const qint64 w = width > quint32(x0) ? (qint64(width) - x0 + dx - 1) / dx : 0;
    const qint64 h = height > quint32(y0) ? (qint64(height) - y0 + dy - 1) / dy : 0;
    total += rowsBytes(w, h);
  }
  return total;
}

bool IsCritical(const uchar* type) {
  // A lower-case first letter marks an ancillary chunk, whose CRC is not checked.
  return (type[0] & 0x20) == 0;  // an upper-case first letter
}
}  // namespace

TPngData CheckPngData(const QString& path) {
  const TMappedFile file(path);
  if (!file.IsOpen()) return TPngData::NotRead;
  const qint64 size = file.Size();
  const uchar* p = file.Data();
  if (size < 8 || std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) != 0) return TPngData::NotRead;

  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return TPngData::NotRead;
  // Ends the zlib stream on every return path.
  struct TEnd {
    z_stream& Stream;
    ~TEnd() { inflateEnd(&Stream); }
  } end{zs};
  std::array<Bytef, 64 * 1024> scratch;
  qint64 expected = -1, inflated = 0;
  bool streamEnded = false;
  qint64 at = 8;
  while (at + 12 <= size) {
    const quint32 length = qFromBigEndian<quint32>(p + at);
    // A length past the file makes the answer NotRead, not Broken.
    if (length > 0x7FFFFFFFu || at + 12 + qint64(length) > size) return TPngData::NotRead;
    const uchar* type = p + at + 4;
    const uchar* data = p + at + 8;
    if (IsCritical(type)) {
      // The CRC covers the type and the data, not the length field.
      const uLong crc = crc32(crc32(0, nullptr, 0), type, 4 + length);
      if (crc != qFromBigEndian<quint32>(data + length)) return TPngData::Broken;
    }
    // An IHDR shorter than 13 bytes leaves the expected count unset.
    if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13) {
      expected = ExpectedDataBytes(qFromBigEndian<quint32>(data), qFromBigEndian<quint32>(data + 4),
                                   data[8], data[9], data[12] != 0);
    } else if (std::memcmp(type, "IDAT", 4) == 0 && !streamEnded) {
      zs.next_in = const_cast<Bytef*>(data);
      zs.avail_in = length;
      // IDAT chunks after the stream's end are skipped.
      while (zs.avail_in > 0 && !streamEnded) {
        zs.next_out = scratch.data();
        zs.avail_out = uInt(scratch.size());
        const int status = inflate(&zs, Z_NO_FLUSH);
        inflated += qint64(scratch.size() - zs.avail_out);
        if (status == Z_STREAM_END) streamEnded = true;
        else if (status != Z_OK && status != Z_BUF_ERROR) return TPngData::Broken;
        else if (status == Z_BUF_ERROR && zs.avail_out != 0) break;
      }
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      break;
    }
    at += 12 + qint64(length);
  }
  if (expected < 0) return TPngData::NotRead;
  // More data than expected also counts as Whole.
  return inflated >= expected ? TPngData::Whole : TPngData::Short;
}
