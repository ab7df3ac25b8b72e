// Fixture builders for the imaging tests.
#include "imagingfixtures.h"

#include <QBuffer>
#include <QImageWriter>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <jpeglib.h>

QByteArray JpegWithOrientation(const QImage& image, int orientation) {
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(95);
  writer.write(image);
  // APP1 "Exif": a little-endian TIFF header and one IFD holding tag 0x0112.
  const char tiff[] = {'I', 'I', 0x2a, 0, 8, 0, 0, 0,                       // header, IFD at 8
                       1, 0,                                                // one entry
                       0x12, 0x01, 3, 0, 1, 0, 0, 0, char(orientation), 0, 0, 0,  // SHORT x1
                       0, 0, 0, 0};                                         // no next IFD
  QByteArray payload = QByteArray("Exif\0\0", 6) + QByteArray(tiff, sizeof(tiff));
  const int len = int(payload.size()) + 2;
  QByteArray app1;
  app1.append(char(0xff)).append(char(0xe1)).append(char(len >> 8)).append(char(len & 0xff)).append(payload);
  return jpeg.left(2) + app1 + jpeg.mid(2);
}

namespace {
// A JPEG straight from libjpeg, for what Qt's writer cannot make: every row is `row`
// (`components` bytes a pixel in `space`), after `configure` has set the options.
QByteArray LibjpegFile(int w, int h, int components, J_COLOR_SPACE space,
                       const std::function<void(jpeg_compress_struct&)>& configure,
                       const std::function<const JSAMPLE*(int y)>& row) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  jpeg_mem_dest(&cinfo, &out, &outSize);
  cinfo.image_width = JDIMENSION(w);
  cinfo.image_height = JDIMENSION(h);
  cinfo.input_components = components;
  cinfo.in_color_space = space;
  jpeg_set_defaults(&cinfo);
  configure(cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW rows[1] = {const_cast<JSAMPLE*>(row(int(cinfo.next_scanline)))};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(outSize));
  free(out);
  return bytes;
}
}  // namespace

QByteArray CmykJpeg(int w, int h, uchar c, uchar m, uchar y, uchar k) {
  // Adobe stores ink amounts inverted: 255 means no ink.
  std::vector<JSAMPLE> row(size_t(w) * 4);
  for (int x = 0; x < w; ++x) {
    row[size_t(x) * 4 + 0] = JSAMPLE(255 - c);
    row[size_t(x) * 4 + 1] = JSAMPLE(255 - m);
    row[size_t(x) * 4 + 2] = JSAMPLE(255 - y);
    row[size_t(x) * 4 + 3] = JSAMPLE(255 - k);
  }
  const auto configure = [](jpeg_compress_struct& cinfo) {
    jpeg_set_colorspace(&cinfo, JCS_CMYK);
    cinfo.write_Adobe_marker = TRUE;
    jpeg_set_quality(&cinfo, 95, TRUE);
  };
  return LibjpegFile(w, h, 4, JCS_CMYK, configure, [&](int) { return row.data(); });
}

QByteArray JpegWithSampling(const QImage& image, int hSamp, int vSamp) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  const auto configure = [&](jpeg_compress_struct& cinfo) {
    jpeg_set_quality(&cinfo, 85, TRUE);
    cinfo.comp_info[0].h_samp_factor = hSamp;
    cinfo.comp_info[0].v_samp_factor = vSamp;
  };
  return LibjpegFile(rgb.width(), rgb.height(), 3, JCS_RGB, configure,
                     [&](int y) { return rgb.constScanLine(y); });
}

namespace {
quint32 Crc32(const QByteArray& data) {
  quint32 crc = 0xffffffffu;
  for (char ch : data) {
    crc ^= uchar(ch);
    for (int i = 0; i < 8; ++i) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}
void PutBigEndian(QByteArray& bytes, int at, quint32 v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = char((v >> (24 - 8 * i)) & 0xff);
}
}  // namespace

QByteArray PngClaimingSize(quint32 w, quint32 h) {
  QImage one(1, 1, QImage::Format_RGB32);
  one.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  one.save(&buffer, "png");
  // Signature (8), IHDR length (4), "IHDR" at 12, width at 16, height at 20, CRC at 29.
  PutBigEndian(png, 16, w);
  PutBigEndian(png, 20, h);
  PutBigEndian(png, 29, Crc32(png.mid(12, 17)));
  return png;
}

QByteArray PngWithOrientation(const QImage& image, int orientation) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "png");
  // A big-endian TIFF header and one IFD holding tag 0x0112, as cameras write it.
  const char tiff[] = {'M', 'M', 0, 0x2a, 0, 0, 0, 8,                             // header
                       0, 1,                                                      // one entry
                       0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, char(orientation), 0, 0,  // SHORT x1
                       0, 0, 0, 0};                                               // no next IFD
  const QByteArray body = QByteArray("eXIf") + QByteArray(tiff, sizeof(tiff));
  QByteArray chunk(4, 0);
  PutBigEndian(chunk, 0, quint32(sizeof(tiff)));
  chunk += body;
  QByteArray crc(4, 0);
  PutBigEndian(crc, 0, Crc32(body));
  // After the signature (8) and IHDR (25).
  return png.left(33) + chunk + crc + png.mid(33);
}
