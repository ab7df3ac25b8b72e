// Renders the default card at 300 DPI for every shape, numbered with an outline and on
// a background box, into PNG files of a folder (the first argument), to look at.
#include <QDir>
#include <QImage>
#include <cstdio>

#include "benchfixtures.h"
#include "pdfexport.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: render_card_samples FOLDER\n");
    return 2;
  }
  EnsureGuiApplication();
  const QString folder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(folder);
  const QString photo = PhotoLikeJpeg(folder, 1500, 2100);
  TDeckProject project;
  project.ShowCardNumbers = true;
  for (int s = 0; s < CARD_SHAPE_COUNT; ++s) {
    project.CardShape = TCardShape(s);
    for (bool bg : {false, true}) {
      project.ShowNumberBg = bg;
      // Flattened, as in the PDF; the transparent form is what the PNG export writes.
      for (bool flatten : {true, false}) {
        const QImage card = BuildHiResCardBitmap(project, photo, false, 2, 54, 300, flatten);
        const QString name = QStringLiteral("card_%1_%2%3.png")
                                 .arg(QString::fromLatin1(CardShapeKeys[s]), bg ? "box" : "outline",
                                      flatten ? "" : "_transparent");
        if (!card.save(QDir(folder).filePath(name))) {
          std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
          return 1;
        }
      }
    }
  }
  std::printf("%s\n", qPrintable(folder));
  return 0;
}
