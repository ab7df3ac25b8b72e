#include "imagehealth.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on
#include <QFile>
#include <csetjmp>
#include <vector>

#include "imagedecode.h"
#include "imagefilelayout.h"
#include "jpegturbo.h"

namespace {
// libjpeg's errors end the decode by a jump back; warnings of data running out end it
// too, since one is enough to know the file is cut short.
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

// Libjpeg's memory for one check; a progressive file too large for it is taken as
// readable, as its header says.
constexpr long JPEG_CHECK_MEMORY = 256L << 20;

// Only plain data lives in this frame, which a jump may leave.
TImageHealth DecodeJpegAtOneEighth(const unsigned char* data, unsigned long size,
                                   std::vector<unsigned char>& row) {
  jpeg_decompress_struct info;
  TJpegErrors errors;
  info.err = jpeg_std_error(&errors.Manager);
  errors.Manager.error_exit = OnJpegError;
  errors.Manager.emit_message = OnJpegMessage;
  volatile bool started = false;
  if (const int jumped = setjmp(errors.Jump); jumped != 0) {
    const bool memory = jumped == 1 && (errors.Manager.msg_code == JERR_OUT_OF_MEMORY ||
                                        errors.Manager.msg_code == JERR_NO_BACKING_STORE);
    jpeg_destroy_decompress(&info);
    if (memory) return TImageHealth::Readable;
    return jumped == 2 || started ? TImageHealth::Damaged : TImageHealth::Unreadable;
  }
  jpeg_create_decompress(&info);
  info.mem->max_memory_to_use = JPEG_CHECK_MEMORY;
  jpeg_mem_src(&info, data, size);
  jpeg_read_header(&info, TRUE);
  info.scale_num = 1;
  info.scale_denom = 8;
  info.dct_method = JDCT_IFAST;
  info.do_fancy_upsampling = FALSE;
  jpeg_start_decompress(&info);
  started = true;
  row.resize(size_t(info.output_width) * size_t(info.output_components));
  JSAMPROW rows[1] = {row.data()};
  while (info.output_scanline < info.output_height) jpeg_read_scanlines(&info, rows, 1);
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return TImageHealth::Readable;
}

TImageHealth JpegHealth(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return TImageHealth::Unreadable;
  // Mapped, not read: only the parts the decoder walks are brought in.
  const uchar* data = file.size() > 0 ? file.map(0, file.size()) : nullptr;
  QByteArray copy;
  if (!data) {
    copy = file.readAll();
    data = reinterpret_cast<const uchar*>(copy.constData());
  }
  std::vector<unsigned char> row;
  return DecodeJpegAtOneEighth(data, (unsigned long)(copy.isEmpty() ? file.size() : copy.size()),
                               row);
}
}  // namespace

TImageCheck CheckImageFile(const QString& path) {
  TImageCheck out;
  if (!IsRegularImageFile(path)) return out;
  out.Size = ReadUprightImageSize(path);
  if (!out.Size.isValid()) {
    out.Health = TImageHealth::Unreadable;
    return out;
  }
  if (ImageTooLargeToDecode(path).isValid()) {
    out.Health = TImageHealth::TooLarge;
    return out;
  }
  QFile file(path);
  const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(8) : QByteArray();
  file.close();
  if (LooksLikeJpeg(head)) {
    out.Health = JpegHealth(path);
  } else if (const TPngLayout png = ReadPngLayout(path); png.Layout != TFileLayout::NotThisFormat) {
    // A PNG cut short does not decode at all.
    out.Health = png.Layout == TFileLayout::Whole ? TImageHealth::Readable : TImageHealth::Unreadable;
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
          .arg(path)
          .arg(check.Size.width())
          .arg(check.Size.height());
    case TImageHealth::Damaged:
      return QStringLiteral("Image endommagée (tronquée) : ") + path;
    default:
      return QStringLiteral("Image introuvable ou illisible : ") + path;
  }
}

QString UnreadableImageMessage(const QString& path) {
  if (const QSize size = ImageTooLargeToDecode(path); size.isValid())
    return ImageProblemMessage(path, {TImageHealth::TooLarge, size});
  return QStringLiteral("Image introuvable ou illisible : ") + path;
}
