// Writes a deck of photo-like faces (face_0001.jpg ...) and a back (back.jpg) for the
// export benchmark, as JPEG of quality 90 or, when asked, as PNG (face_0001.png ...).
// Files already there are kept, so reruns start at once.
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <cstdio>

#include "benchfixtures.h"

int main(int argc, char** argv) {
  const bool png = argc == 6 && QByteArray(argv[5]) == "png";
  if (argc != 5 && !png) {
    std::fprintf(stderr, "usage: make_photo_deck FOLDER COUNT WIDTH HEIGHT [png]\n");
    return 2;
  }
  const QString suffix = png ? QStringLiteral("png") : QStringLiteral("jpg");
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  QDir().mkpath(folder.path());
  const int count = atoi(argv[2]), w = atoi(argv[3]), h = atoi(argv[4]);
  for (int i = 0; i <= count; ++i) {
    const QString name =
        i == count ? QStringLiteral("back.") + suffix
                   : QStringLiteral("face_%1.%2").arg(i + 1, 4, 10, QChar('0')).arg(suffix);
    const QString path = folder.filePath(name);
    if (QFileInfo::exists(path)) continue;
    QImageWriter writer(path, png ? "png" : "jpeg");
    if (!png) writer.setQuality(90);
    if (!writer.write(PhotoLike(w, h, unsigned(i + 1)))) {
      std::fprintf(stderr, "make_photo_deck: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}
