/*
 * Checks an image file's structure from its headers and chunk framing, without decoding any
 * pixels. IsRegularImageFile is checked before either reader opens a file. ReadPngLayout steps
 * from chunk to chunk by seeking, and reads a chunk's data only for an eXIf chunk's orientation.
 * ReadBmpLayout reads the fixed headers once and compares where the pixels end with the file size.
 */
#include "imagefilelayout.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include "jpegturbo.h"

bool IsRegularImageFile(const QString& path) {
  return !path.isEmpty() && QFileInfo(path).isFile();
}

TMappedFile::TMappedFile(const QString& path) : FFile(path) {
  FOpen = FFile.open(QIODevice::ReadOnly);
  if (!FOpen) return;
  FSize = FFile.size();
  FData = FFile.map(0, FSize);
  // When mapping fails, the whole file is read into FCopy. FSize then becomes the count of bytes
  // actually read.
  if (!FData) {
    FCopy = FFile.readAll();
    FSize = FCopy.size();
    FData = reinterpret_cast<const uchar*>(FCopy.constData());
  }
}

TPngLayout ReadPngLayout(const QString& path) {
  TPngLayout out;
  QFile file(path);
  if (!IsRegularImageFile(path) || !file.open(QIODevice::ReadOnly)) return out;
  static const char SIGNATURE[] = "\x89PNG\r\n\x1a\n";
  if (file.read(8) != QByteArray(SIGNATURE, 8)) return out;
  out.Layout = TFileLayout::Cut;
  const qint64 size = file.size();
  qint64 at = 8;
  // A chunk is its data framed by 12 bytes of length, type and CRC. A walk that ends without IEND
  // keeps the Cut layout set above.
  while (at + 12 <= size) {
    file.seek(at);
    const QByteArray head = file.read(8);
    if (head.size() != 8) return out;
    const quint32 length = qFromBigEndian<quint32>(head.constData());
    if (length > 0x7FFFFFFFu) return out;
    const QByteArray type = head.mid(4, 4);
    const qint64 next = at + 12 + qint64(length);
    if (next > size) return out;  // the chunk's data or CRC is missing
    // file.read continues right after the 8-byte head, at the chunk's data. An orientation of 0
    // (malformed) leaves the default of 1.
    if (type == "eXIf" && length <= 65536) {
      const QByteArray exif = file.read(length);
      const int orientation = ExifOrientation(
          reinterpret_cast<const unsigned char*>(exif.constData()), size_t(exif.size()));
      if (orientation > 0) out.Orientation = orientation;
    }
    if (type == "IEND") {
      out.Layout = TFileLayout::Whole;
      return out;
    }
    at = next;
  }
  return out;
}

TFileLayout ReadBmpLayout(const QString& path) {
  QFile file(path);
  if (!IsRegularImageFile(path) || !file.open(QIODevice::ReadOnly)) return TFileLayout::NotThisFormat;
  const QByteArray head = file.read(54);
  if (head.size() < 26 || !head.startsWith("BM")) return TFileLayout::NotThisFormat;
  const auto* p = reinterpret_cast<const uchar*>(head.constData());
  const qint64 size = file.size();
  const qint64 dataOffset = qFromLittleEndian<quint32>(p + 10);
  // An offset at or past the end leaves no byte of pixel data in the file.
  if (dataOffset >= size) return TFileLayout::Cut;
  const quint32 infoSize = qFromLittleEndian<quint32>(p + 14);
  // Uncompressed pixels of the usual headers have a size the header settles.
  if (infoSize >= 40 && head.size() >= 54) {
    const qint64 width = qFromLittleEndian<qint32>(p + 18);
    // Height is taken as its absolute value, so a negative height is counted as the same number of
    // rows.
    const qint64 height = qAbs(qint64(qFromLittleEndian<qint32>(p + 22)));
    const int bits = qFromLittleEndian<quint16>(p + 28);
    const quint32 compression = qFromLittleEndian<quint32>(p + 30);
    if ((compression == 0 || compression == 3) && width > 0 && bits > 0) {
      // Rows are padded to 4 bytes: width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12 bytes.
      const qint64 rowBytes = ((width * bits + 31) / 32) * 4;
      if (dataOffset + rowBytes * height > size) return TFileLayout::Cut;
    }
  }
  return TFileLayout::Whole;
}
