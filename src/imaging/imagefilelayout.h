// What an image file's structure says before any decoder sees it: whether a PNG holds
// every chunk up to its end (and its orientation tag), whether a BMP's pixels lie
// within the file. Decoders handed such a broken file print their own complaints or
// give a black or grey picture; these checks name the file instead.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Only regular files are read (symbolic links followed): opening a FIFO waits for a
// writer for ever, and a device has no end.
bool IsRegularImageFile(const QString& path);

// A whole file's bytes for a walk over its structure: mapped, so only the pages the walk
// touches are brought in, or read when the file cannot be mapped. Empty when it cannot
// be opened.
class TMappedFile {
 public:
  explicit TMappedFile(const QString& path);
  const uchar* Data() const { return FData; }
  qint64 Size() const { return FSize; }
  bool IsOpen() const { return FOpen; }

 private:
  QFile FFile;
  QByteArray FCopy;
  const uchar* FData = nullptr;
  qint64 FSize = 0;
  bool FOpen = false;
};

enum class TFileLayout { NotThisFormat, Whole, Cut };

struct TPngLayout {
  TFileLayout Layout = TFileLayout::NotThisFormat;
  int Orientation = 1;  // from an eXIf chunk: 1 to 8, 1 when absent or unreadable
};

// Walks a PNG's chunks to IEND without reading their data.
TPngLayout ReadPngLayout(const QString& path);

// Whether a BMP's pixel data, as its header places and sizes it, lies within the file.
TFileLayout ReadBmpLayout(const QString& path);
