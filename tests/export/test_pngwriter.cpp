// The card PNG encoder: the pixels Qt's decoder reads back are the image's own, for
// every size and alpha, every row filter decodes, and the file has the expected chunks.
#include <gtest/gtest.h>

#include <QImage>
#include <QtEndian>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pngwriter.h"

namespace {
struct TChunk {
  QByteArray Type, Data;
};

std::vector<TChunk> Chunks(const QByteArray& png) {
  std::vector<TChunk> chunks;
  for (qsizetype at = 8; at + 12 <= png.size();) {
    const auto size = qFromBigEndian<quint32>(png.constData() + at);
    chunks.push_back({png.mid(at + 4, 4), png.mid(at + 8, size)});
    at += 12 + size;
  }
  return chunks;
}

// The filtered rows inside the file's IDAT.
QByteArray Inflated(const QByteArray& idat, qsizetype expectedSize) {
  QByteArray prefixed(4, '\0');
  qToBigEndian(quint32(expectedSize), prefixed.data());
  return qUncompress(prefixed + idat);
}

// Pixels from a cheap generator, with colour left under transparent pixels too.
QImage Noise(int w, int h, QImage::Format format, quint32 seed) {
  QImage img(w, h, format);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const quint32 alpha = format == QImage::Format_RGB32 ? 0xff000000u : seed & 0xff000000u;
      reinterpret_cast<QRgb*>(img.scanLine(y))[x] = seed >> 3 | alpha;
    }
  return img;
}

// A smooth picture with a shape cut out, like a card: gradients, flat areas and edges.
QImage CardLike(int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool inside = (x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2) < w * h / 5;
      img.setPixel(x, y,
                   qRgba(x * 255 / w, y * 255 / h, (x * y) % 256, inside ? 255 : (x % 3) * 60));
    }
  return img;
}

QImage DecodedAs(const QByteArray& png, QImage::Format format) {
  return QImage::fromData(png, "png").convertToFormat(format);
}
}  // namespace

TEST(PngWriter, QtReadsBackTheSamePixels) {
  struct Case {
    const char* name;
    QImage image;
    QImage::Format compareAs;
    char colourType;  // IHDR: 6 RGBA, 2 RGB
  } cases[] = {
      {"1x1 see-through", Noise(1, 1, QImage::Format_ARGB32, 1), QImage::Format_ARGB32, 6},
      {"1x1 opaque", Noise(1, 1, QImage::Format_RGB32, 2), QImage::Format_RGB32, 2},
      {"3x2 with alpha", Noise(3, 2, QImage::Format_ARGB32, 3), QImage::Format_ARGB32, 6},
      {"3x2 opaque", Noise(3, 2, QImage::Format_RGB32, 4), QImage::Format_RGB32, 2},
      {"noise", Noise(97, 61, QImage::Format_ARGB32, 5), QImage::Format_ARGB32, 6},
      {"card-like", CardLike(150, 210), QImage::Format_ARGB32, 6},
      {"opaque card-like", CardLike(151, 211).convertToFormat(QImage::Format_RGB32),
       QImage::Format_RGB32, 2},
      // Another 32-bit layout is written as the straight-alpha pixels it stands for.
      {"premultiplied", CardLike(40, 30).convertToFormat(QImage::Format_ARGB32_Premultiplied),
       QImage::Format_ARGB32, 6},
      {"RGB888", CardLike(33, 17).convertToFormat(QImage::Format_RGB888), QImage::Format_RGB32, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray png = EncodePng(c.image);
    const QImage back = QImage::fromData(png, "png");
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.hasAlphaChannel(), c.colourType == 6);
    EXPECT_TRUE(back.convertToFormat(c.compareAs) == c.image.convertToFormat(c.compareAs));
    EXPECT_EQ(Chunks(png)[0].Data[9], c.colourType);
  }
}

TEST(PngWriter, OneIdatAfterHeaderAndThe300DpiTag) {
  const QByteArray png = EncodePng(CardLike(120, 80));
  ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
  const std::vector<TChunk> chunks = Chunks(png);
  QByteArrayList types;
  for (const TChunk& c : chunks) types << c.Type;
  EXPECT_EQ(types, (QByteArrayList{"IHDR", "pHYs", "IDAT", "IEND"}));
  EXPECT_EQ(chunks[1].Data, QByteArray::fromHex("00002e2300002e2301"));  // 11811 px/m
  const QImage back = QImage::fromData(png, "png");
  EXPECT_EQ(back.dotsPerMeterX(), 11811);
  EXPECT_EQ(back.dotsPerMeterY(), 11811);
}

// Rows built so that each of the five filters is the best for one of them: the choice
// per row is checked, and the decoder must undo each filter exactly.
TEST(PngWriter, EachRowTakesTheFilterThatSuitsIt) {
  const int w = 64, bpp = 4, n = w * bpp;
  std::vector<std::vector<std::uint8_t>> rows;
  quint32 seed = 7;
  const auto noise = [&] {
    std::vector<std::uint8_t> r(n);
    for (auto& b : r) seed = seed * 1664525u + 1013904223u, b = std::uint8_t(seed >> 24);
    return r;
  };
  const auto paeth = [](int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
  };
  // Each row is predicted exactly by one filter from the noisy row above it.
  const auto predicted = [&](int filter) {
    const std::vector<std::uint8_t>& up = rows.back();
    std::vector<std::uint8_t> r(n);
    for (int x = 0; x < n; ++x) {
      const int a = x >= bpp ? r[x - bpp] : 0, b = up[x], c = x >= bpp ? up[x - bpp] : 0;
      switch (filter) {
        case 0:
          r[x] = 0;
          break;
        case 1:
          r[x] = std::uint8_t(a + 1);
          break;
        case 2:
          r[x] = std::uint8_t(b);
          break;
        case 3:
          r[x] = std::uint8_t((a + b) / 2);
          break;
        // The first pixel differs from the one above, or Paeth would copy the row above.
        case 4:
          r[x] = std::uint8_t(paeth(a, b, c) + (x < bpp ? 100 : 0));
          break;
      }
    }
    return r;
  };
  const int expected[] = {4, 3, 2, 1, 0};
  for (int filter : expected) {
    rows.push_back(noise());
    rows.push_back(predicted(filter));
  }

  QImage img(w, int(rows.size()), QImage::Format_RGBA8888);
  for (int y = 0; y < img.height(); ++y) std::memcpy(img.scanLine(y), rows[size_t(y)].data(), n);
  const QImage argb = img.convertToFormat(QImage::Format_ARGB32);
  const QByteArray png = EncodePng(argb);
  EXPECT_TRUE(DecodedAs(png, QImage::Format_ARGB32) == argb);

  const QByteArray filtered = Inflated(Chunks(png)[2].Data, qsizetype(n + 1) * img.height());
  ASSERT_EQ(filtered.size(), qsizetype(n + 1) * img.height());
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(int(filtered[qsizetype(n + 1) * (2 * i + 1)]), expected[i]);
  }
}
