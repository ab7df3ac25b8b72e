// The least work a deck export can do, for scripts/bench-export to measure the export
// against: each face decoded and re-encoded as a card-sized JPEG of quality 75 (4:2:0),
// on N threads, with no mask, no number and no PDF around it (or deflated, for the PNG
// folder export: see --png below).
//
// JPEG faces are decoded by libjpeg-turbo at the largest DCT reduction that still covers
// the card's pixels; PNG faces are decoded in full. Either is resampled to the card's
// size only when it is not that size already, with the export's own resampler.
//
// The encoder uses the accurate DCT, as the export must to keep its bytes; with --fast-dct,
// TurboJPEG's default below quality 96, which gives other pixels.
//
// With --png, the floor of the PNG folder export instead: each face decoded to the card's
// size and its rows (each behind a filter-type byte, unfiltered) deflated by libdeflate
// at the card files' level. With --png-filtered, the rows are first filtered as the
// export filters them, which a file of the export's size cannot do without.
//
// Usage: export_floor [--fast-dct | --png | --png-filtered] JOBS CARD_WxH FILE...
// prints the wall time in seconds.
#include <libdeflate.h>
#include <turbojpeg.h>

#include <QFile>
#include <QImage>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "pngwriter.h"
#include "resample.h"
#include "systemmemory.h"

namespace {

struct TTurbo {
  tjhandle Decoder = tjInitDecompress();
  tjhandle Encoder = tjInitCompress();
  ~TTurbo() {
    tjDestroy(Decoder);
    tjDestroy(Encoder);
  }
};

std::vector<unsigned char> ReadFile(const char* path) {
  QFile file(QString::fromLocal8Bit(path));
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(std::string("cannot read ") + path);
  const QByteArray bytes = file.readAll();
  return {bytes.begin(), bytes.end()};
}

// The face as 32-bit pixels (blue, green, red, unused: Qt's RGB32) at the card's size.
QImage DecodeToCard(TTurbo& tj, const char* path, int cardW, int cardH) {
  const std::vector<unsigned char> data = ReadFile(path);
  int w = 0, h = 0, subsamp = 0, colorspace = 0;
  QImage pixels;
  if (tjDecompressHeader3(tj.Decoder, data.data(), data.size(), &w, &h, &subsamp, &colorspace) ==
      0) {
    // Factors come from the largest up; keep the last that still covers the card.
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    int sw = w, sh = h;
    for (int i = 0; i < count; ++i) {
      const int fw = TJSCALED(w, factors[i]), fh = TJSCALED(h, factors[i]);
      if (fw >= cardW && fh >= cardH && fw <= sw && fh <= sh) sw = fw, sh = fh;
    }
    pixels = QImage(sw, sh, QImage::Format_RGB32);
    if (tjDecompress2(tj.Decoder, data.data(), data.size(), pixels.bits(), sw,
                      int(pixels.bytesPerLine()), sh, TJPF_BGRX, 0) != 0)
      throw std::runtime_error(std::string("cannot decode ") + path);
  } else {
    pixels = QImage::fromData(QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()),
                                                      qsizetype(data.size())));
    if (pixels.isNull()) throw std::runtime_error(std::string("cannot decode ") + path);
    if (pixels.depth() != 32) pixels.convertTo(QImage::Format_RGB32);
  }
  if (pixels.width() == cardW && pixels.height() == cardH) return pixels;
  // Opaque pixels: the resampler treats every 32-bit layout alike.
  return SmoothResample(pixels, {cardW, cardH}, true);
}

unsigned long EncodeCard(TTurbo& tj, const QImage& card, int dctFlag) {
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  if (tjCompress2(tj.Encoder, card.constBits(), card.width(), int(card.bytesPerLine()),
                  card.height(), TJPF_BGRX, &jpeg, &size, TJSAMP_420, 75, dctFlag) != 0)
    throw std::runtime_error("cannot encode");
  tjFree(jpeg);
  return size;
}

enum class TFloor { Jpeg, Png, PngFiltered };

// The card's rows as a PNG stream holds them (a filter-type byte, then the pixels'
// bytes), deflated at the card files' level; returns the deflated size.
size_t DeflateRows(libdeflate_compressor* compressor, const QImage& card, bool filtered) {
  const int n = card.width() * 4;
  const size_t stride = size_t(n) + 1;
  std::vector<unsigned char> rows(stride * size_t(card.height()));
  std::vector<unsigned char> zeros(size_t(n), 0), scratch(4 * size_t(n));
  for (int y = 0; y < card.height(); ++y) {
    unsigned char* out = rows.data() + stride * size_t(y);
    if (filtered) {
      FilterPngRow(card.constScanLine(y), y ? card.constScanLine(y - 1) : zeros.data(), n, 4, out,
                   scratch.data());
    } else {
      out[0] = 0;
      std::memcpy(out + 1, card.constScanLine(y), size_t(n));
    }
  }
  std::vector<unsigned char> deflated(libdeflate_zlib_compress_bound(compressor, rows.size()));
  const size_t size = libdeflate_zlib_compress(compressor, rows.data(), rows.size(),
                                               deflated.data(), deflated.size());
  if (size == 0) throw std::runtime_error("cannot deflate");
  return size;
}

}  // namespace

int main(int argc, char** argv) {
  KeepFreedImageMemoryForReuse();  // as the programs do at start-up
  int dctFlag = TJFLAG_ACCURATEDCT;
  TFloor floor = TFloor::Jpeg;
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "--fast-dct" || mode == "--png" || mode == "--png-filtered") {
    if (mode == "--fast-dct") dctFlag = 0;
    if (mode == "--png") floor = TFloor::Png;
    if (mode == "--png-filtered") floor = TFloor::PngFiltered;
    --argc, ++argv;
  }
  int cardW = 0, cardH = 0;
  if (argc < 4 || std::sscanf(argv[2], "%dx%d", &cardW, &cardH) != 2 || cardW < 1 || cardH < 1) {
    std::fprintf(stderr,
                 "usage: export_floor [--fast-dct | --png | --png-filtered] JOBS CARD_WxH "
                 "FILE...\n");
    return 2;
  }
  const int jobs = std::max(1, std::atoi(argv[1]));
  const std::vector<const char*> files(argv + 3, argv + argc);

  const auto start = std::chrono::steady_clock::now();
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  const auto work = [&] {
    TTurbo tj;
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(PNG_DEFLATE_LEVEL);
    try {
      for (size_t i = next++; i < files.size(); i = next++) {
        const QImage card = DecodeToCard(tj, files[i], cardW, cardH);
        if (floor == TFloor::Jpeg)
          EncodeCard(tj, card, dctFlag);
        else
          DeflateRows(compressor, card, floor == TFloor::PngFiltered);
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "export_floor: %s\n", e.what());
      failed = true;
    }
    libdeflate_free_compressor(compressor);
  };
  std::vector<std::thread> threads;
  for (int t = 1; t < jobs; ++t) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (failed) return 1;
  std::printf("%.3f\n", seconds);
  return 0;
}
