// The card PNG files' encoder: 8-bit RGBA (RGB for an image without an alpha channel),
// rows filtered with the usual adaptive choice, one IDAT deflated by libdeflate. Much
// faster than Qt's writer for the same pixels; other PNG files (thumbnails, settings)
// stay on Qt.
#pragma once

#include <QByteArray>
#include <QImage>
#include <cstdint>

// The libdeflate level of the card files: on photo-like cards the files are within 1 %
// of those of zlib's default level (Qt's writer), about three times faster; level 5
// gives 3 % larger files, and higher levels cost far more time for a few percent.
inline constexpr int PNG_DEFLATE_LEVEL = 6;

// 300 DPI in the pHYs chunk's pixels per metre, so that image programs and print
// services read the card's real size.
inline constexpr std::uint32_t PNG_300_DPI_PER_METRE = 11811;

// The PNG file of `Image` (any format; 32-bit ARGB and RGB are taken as they are),
// tagged with `DotsPerMetre` on both axes. Throws std::bad_alloc when memory runs out.
QByteArray EncodePng(const QImage& Image, std::uint32_t DotsPerMetre = PNG_300_DPI_PER_METRE,
                     int Level = PNG_DEFLATE_LEVEL);

// One row filtered as PNG stores it: the filter type byte, then `RowBytes` filtered
// bytes. `Row` and `Prior` (zeros above the first row) hold `RowBytes` bytes of pixels
// of `Bpp` bytes each. The filter is the one of the five that gives the smallest sum of
// absolute values of the bytes taken as signed. `Out` holds RowBytes + 1 bytes,
// `Scratch` 4 * RowBytes.
void FilterPngRow(const std::uint8_t* Row, const std::uint8_t* Prior, int RowBytes, int Bpp,
                  std::uint8_t* Out, std::uint8_t* Scratch);
