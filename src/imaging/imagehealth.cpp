#include "imagehealth.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on
#include <QFile>
#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "imagedecode.h"
#include "imagefilelayout.h"
#include "jpegturbo.h"
#include "pngdata.h"
#include "shownpath.h"

namespace {
// libjpeg's errors end the header read by a jump back, as do warnings of data running
// out.
struct TJpegErrors {
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
};

[[noreturn]] void OnJpegError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<TJpegErrors*>(info->err)->Jump, 1);
}

void OnJpegMessage(j_common_ptr info, int level) {
  const int code = info->err->msg_code;
  if (level == -1 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER))
    std::longjmp(reinterpret_cast<TJpegErrors*>(info->err)->Jump, 2);
}

// Only plain data lives in this frame, which a jump may leave. The decoder reads the
// headers and tables up to the first scan: a file it refuses there cannot be printed.
bool JpegHeadersRead(const unsigned char* data, unsigned long size) {
  jpeg_decompress_struct info;
  TJpegErrors errors;
  info.err = jpeg_std_error(&errors.Manager);
  errors.Manager.error_exit = OnJpegError;
  errors.Manager.emit_message = OnJpegMessage;
  if (setjmp(errors.Jump) != 0) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, size);
  jpeg_read_header(&info, TRUE);
  jpeg_destroy_decompress(&info);
  return true;
}

// Whether the compressed data runs to the end-of-image marker: from the first scan on,
// every marker segment is stepped over by its length and every scan's data up to the
// next marker (inside it, 0xFF is only ever followed by 0, a restart marker or more
// fill). A file cut short ends before that marker; bytes after it are harmless.
bool JpegReachesItsEnd(const unsigned char* p, size_t size) {
  size_t at = 2;  // after SOI
  bool inScan = false;
  while (at < size) {
    if (inScan) {
      const void* found = std::memchr(p + at, 0xFF, size - at);
      if (!found) return false;
      at = size_t(static_cast<const unsigned char*>(found) - p);
    }
    if (p[at] != 0xFF) return false;
    size_t next = at + 1;
    while (next < size && p[next] == 0xFF) ++next;  // fill bytes
    if (next >= size) return false;
    const unsigned char marker = p[next];
    if (inScan && (marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7))) {
      at = next + 1;  // a stuffed byte or a restart marker: still the scan's data
      continue;
    }
    if (marker == 0xD9) return true;  // end of image
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at = next + 1;
      continue;
    }
    if (next + 2 >= size) return false;
    const size_t length = size_t(p[next + 1]) << 8 | p[next + 2];
    if (length < 2) return false;
    at = next + 1 + length;
    inScan = marker == 0xDA;  // after a scan's header comes its data
  }
  return false;
}

// A JPEG is proved readable by its headers and whole by its structure: decoding its
// scans, even at an eighth of its size, would cost the time of Huffman-decoding every
// byte (seconds on a few hundred photos), where stepping over them costs a memchr. Every
// 8 x 8 block of the picture takes at least a bit of data, so a header that claims far
// more pixels than the file can hold is damaged too.
TImageHealth JpegHealth(const QString& path) {
  const TMappedFile file(path);
  if (!file.IsOpen() || file.Size() < 4) return TImageHealth::Unreadable;
  const qint64 size = file.Size();
  const uchar* data = file.Data();
  if (!JpegHeadersRead(data, (unsigned long)size)) return TImageHealth::Unreadable;
  const QSize stored = JpegStoredSize(QByteArray::fromRawData(
      reinterpret_cast<const char*>(data), int(std::min<qint64>(size, 64 * 1024))));
  const qint64 blocks = (qint64(stored.width()) + 7) / 8 * ((qint64(stored.height()) + 7) / 8);
  if (stored.isValid() && size * 8 < blocks) return TImageHealth::Damaged;
  return JpegReachesItsEnd(data, size_t(size)) ? TImageHealth::Readable : TImageHealth::Damaged;
}
// The PNG decoder gives no picture at all for data that is broken or ends too soon.
TImageHealth PngDataHealth(const QString& path, TPngDepth depth) {
  if (depth == TPngDepth::Layout) return TImageHealth::Readable;
  const TPngData data = CheckPngData(path);
  return data == TPngData::Broken || data == TPngData::Short ? TImageHealth::Unreadable
                                                             : TImageHealth::Readable;
}
}  // namespace

TImageCheck CheckImageFile(const QString& path, TPngDepth pngDepth) {
  TImageCheck out;
  if (!IsRegularImageFile(path)) return out;
  out.Size = ReadUprightImageSize(path);
  if (!out.Size.isValid()) {
    out.Health = TImageHealth::Unreadable;
    return out;
  }
  QFile file(path);
  const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(8) : QByteArray();
  file.close();
  if (TooLargeToDecode(out.Size, LooksLikeJpeg(head))) {
    out.Health = TImageHealth::TooLarge;
    return out;
  }
  if (LooksLikeJpeg(head)) {
    out.Health = JpegHealth(path);
  } else if (const TPngLayout png = ReadPngLayout(path); png.Layout != TFileLayout::NotThisFormat) {
    // A PNG cut short does not decode at all, nor does one whose data is broken.
    out.Health = png.Layout == TFileLayout::Whole ? PngDataHealth(path, pngDepth) : TImageHealth::Unreadable;
  } else if (const TFileLayout bmp = ReadBmpLayout(path); bmp != TFileLayout::NotThisFormat) {
    out.Health = bmp == TFileLayout::Whole ? TImageHealth::Readable : TImageHealth::Damaged;
  } else {
    // No structure of ours to walk: the format's own decoder tells.
    out.Health = DecodeWorkingBitmap(path, 4000).Bitmap.isNull() ? TImageHealth::Unreadable
                                                                 : TImageHealth::Readable;
  }
  if (out.Health == TImageHealth::Unreadable) out.Size = {};
  return out;
}

QString ImageProblemMessage(const QString& path, const TImageCheck& check) {
  switch (check.Health) {
    case TImageHealth::Readable:
      return {};
    case TImageHealth::TooLarge:
      return QStringLiteral("Image trop grande : %1 (%2 x %3 pixels)")
          .arg(ShownPath(path))
          .arg(check.Size.width())
          .arg(check.Size.height());
    case TImageHealth::Damaged:
      return QStringLiteral("Image endommagée (tronquée) : ") + ShownPath(path);
    default:
      return QStringLiteral("Image introuvable ou illisible : ") + ShownPath(path);
  }
}

QString UnreadableImageMessage(const QString& path) {
  if (const QSize size = ImageTooLargeToDecode(path); size.isValid())
    return ImageProblemMessage(path, {TImageHealth::TooLarge, size});
  return QStringLiteral("Image introuvable ou illisible : ") + ShownPath(path);
}
