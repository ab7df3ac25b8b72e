#include "jpegturbo.h"

#include <turbojpeg.h>

#include <QtEndian>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// One decoder and one encoder per thread: a handle is not safe to share, and making one
// costs more than a small card takes to decode.
struct TTurboHandles {
  tjhandle Decoder = nullptr;
  tjhandle Encoder = nullptr;
  std::vector<unsigned char> Encoded;  // the encoder's output, kept for the next card
  ~TTurboHandles() {
    if (Decoder) tjDestroy(Decoder);
    if (Encoder) tjDestroy(Encoder);
  }
  tjhandle Decompressor() {
    if (!Decoder) Decoder = tjInitDecompress();
    return Decoder;
  }
  tjhandle Compressor() {
    if (!Encoder) Encoder = tjInitCompress();
    return Encoder;
  }
};

TTurboHandles& Handles() {
  thread_local TTurboHandles handles;
  return handles;
}

// Qt's 32-bit pixels are one native integer 0xAARRGGBB each.
constexpr int PIXEL_FORMAT = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJPF_BGRA : TJPF_ARGB;

const unsigned char* Bytes(const QByteArray& data) {
  return reinterpret_cast<const unsigned char*>(data.constData());
}

}  // namespace

// Reads the orientation entry of an EXIF block (the bytes after "Exif\0\0"): 1 when
// there is none, 0 when the block is malformed.
int ExifOrientation(const unsigned char* tiff, size_t size) {
  if (size < 8) return 0;
  const bool little = tiff[0] == 'I' && tiff[1] == 'I';
  if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 0;
  const auto u16 = [&](size_t at) {
    return little ? qFromLittleEndian<quint16>(tiff + at) : qFromBigEndian<quint16>(tiff + at);
  };
  const auto u32 = [&](size_t at) {
    return little ? qFromLittleEndian<quint32>(tiff + at) : qFromBigEndian<quint32>(tiff + at);
  };
  if (u16(2) != 42) return 0;
  const size_t ifd = u32(4);
  if (ifd > size - 2) return 0;
  const size_t count = u16(ifd);
  if (count * 12 > size - ifd - 2) return 0;
  for (size_t i = 0; i < count; ++i) {
    const size_t entry = ifd + 2 + i * 12;
    if (u16(entry) != 0x0112) continue;
    // A SHORT whose single value sits at the start of the value field.
    if (u16(entry + 2) != 3 || u32(entry + 4) != 1) return 0;
    const int value = u16(entry + 8);
    return value >= 1 && value <= 8 ? value : 0;
  }
  return 1;
}

bool LooksLikeJpeg(const QByteArray& data) {
  return data.size() >= 3 && uchar(data[0]) == 0xFF && uchar(data[1]) == 0xD8 &&
         uchar(data[2]) == 0xFF;
}

int JpegOrientation(const QByteArray& data) {
  if (!LooksLikeJpeg(data)) return 0;
  const unsigned char* p = Bytes(data);
  const size_t size = size_t(data.size());
  size_t at = 2;
  int found = 1;
  bool seenExif = false;
  // Markers up to the first scan; fill bytes (repeated 0xFF) may precede any marker.
  while (at + 4 <= size) {
    if (p[at] != 0xFF) return 0;
    while (at < size && p[at] == 0xFF) ++at;
    if (at + 3 > size) return 0;
    const unsigned char marker = p[at++];
    if (marker == 0xDA || marker == 0xD9) return found;  // start of scan, end of image
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    const size_t length = qFromBigEndian<quint16>(p + at);
    if (length < 2 || at + length > size) return 0;
    const unsigned char* body = p + at + 2;
    const size_t bodySize = length - 2;
    if (marker == 0xE1 && !seenExif) {
      // Qt's reader joins every APP1 block and reads the orientation from the first only
      // when that one is EXIF: anything else first (XMP) leaves it to Qt.
      if (bodySize < 6 || std::memcmp(body, "Exif\0\0", 6) != 0) return 0;
      found = ExifOrientation(body + 6, bodySize - 6);
      seenExif = true;
      if (found == 0) return 0;
    }
    at += length;
  }
  return 0;
}

QSize JpegStoredSize(const QByteArray& data) {
  int w = 0, h = 0, subsampling = 0, colorspace = 0;
  if (tjDecompressHeader3(Handles().Decompressor(), Bytes(data), ulong(data.size()), &w, &h,
                          &subsampling, &colorspace) != 0 ||
      w <= 0 || h <= 0)
    return {};
  return {w, h};
}

QImage DecodeJpegScaled(const QByteArray& data, int denominator) {
  if (denominator != 1 && denominator != 2 && denominator != 4 && denominator != 8) return {};
  TTurboHandles& tj = Handles();
  tjhandle decoder = tj.Decompressor();
  int w = 0, h = 0, subsampling = 0, colorspace = 0;
  if (!decoder || tjDecompressHeader3(decoder, Bytes(data), ulong(data.size()), &w, &h,
                                      &subsampling, &colorspace) != 0)
    return {};
  // CMYK and YCCK files are left to Qt's reader, which knows their inverted forms.
  if (colorspace == TJCS_CMYK || colorspace == TJCS_YCCK) return {};
  const tjscalingfactor factor{1, denominator};
  const QSize size(TJSCALED(w, factor), TJSCALED(h, factor));
  QImage image(size, QImage::Format_ARGB32);
  if (image.isNull()) return {};
  if (tjDecompress2(decoder, Bytes(data), ulong(data.size()), image.bits(), size.width(),
                    int(image.bytesPerLine()), size.height(), PIXEL_FORMAT, 0) != 0) {
    return {};  // broken or truncated data: Qt's reader decides what to make of it
  }
  return image;
}

QByteArray EncodeJpeg(const QImage& opaque, int quality, QString* error) {
  const auto fail = [error](const QString& why) {
    if (error) *error = why;
    return QByteArray();
  };
  if (opaque.depth() != 32 || opaque.isNull())
    return fail(QStringLiteral("image sans pixels 32 bits"));
  TTurboHandles& tj = Handles();
  tjhandle encoder = tj.Compressor();
  if (!encoder) return fail(QString::fromLocal8Bit(tjGetErrorStr2(nullptr)));
  const int w = opaque.width(), h = opaque.height();
  tj.Encoded.resize(tjBufSize(w, h, TJSAMP_420));
  unsigned char* out = tj.Encoded.data();
  unsigned long size = tj.Encoded.size();
  // The accurate DCT, as Qt's writer uses: below quality 96 TurboJPEG would take the fast
  // one, which changes the pixels.
  if (tjCompress2(encoder, opaque.constBits(), w, int(opaque.bytesPerLine()), h, PIXEL_FORMAT, &out,
                  &size, TJSAMP_420, quality, TJFLAG_NOREALLOC | TJFLAG_ACCURATEDCT) != 0)
    return fail(QString::fromLocal8Bit(tjGetErrorStr2(encoder)));
  QByteArray jpeg(reinterpret_cast<const char*>(out), qsizetype(size));
  // The JFIF header gives the image's resolution as Qt's writer does (per inch or per
  // centimetre, whichever is nearer a whole number), so a card comes out the same
  // whichever writer made it.
  static const char JFIF[] = "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00";
  if (jpeg.size() > 18 && std::memcmp(jpeg.constData(), JFIF, 11) == 0) {
    const double perInchX = opaque.dotsPerMeterX() * 0.0254;
    const double perInchY = opaque.dotsPerMeterY() * 0.0254;
    const double perCmX = opaque.dotsPerMeterX() / 100.0, perCmY = opaque.dotsPerMeterY() / 100.0;
    const auto offWhole = [](double a, double b) {
      return std::abs(a - qRound(a)) + std::abs(b - qRound(b));
    };
    const bool inches = offWhole(perInchX, perInchY) < offWhole(perCmX, perCmY);
    const auto density = [](double v) { return quint16(qBound(0, qRound(v), 65535)); };
    jpeg[13] = inches ? 1 : 2;
    qToBigEndian(density(inches ? perInchX : perCmX), jpeg.data() + 14);
    qToBigEndian(density(inches ? perInchY : perCmY), jpeg.data() + 16);
  }
  return jpeg;
}
