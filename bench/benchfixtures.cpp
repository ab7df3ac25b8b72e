// Photo-like fixtures: per-row and per-column tables keep generation of a 113-megapixel
// image within a few seconds.
#include "benchfixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <cmath>
#include <random>
#include <vector>

// Each pixel is a column term plus a row term plus grain, so the sines are computed once per
// column and once per row (w + h times, not w × h). Red varies only across columns, blue only down
// rows, and green with both. A given seed always gives the same image.
QImage PhotoLike(int w, int h, unsigned seed) {
  QImage img(w, h, QImage::Format_RGB32);
  std::mt19937 rng(seed);
  std::vector<int> colR(w), colG(w), rowG(h), rowB(h);
  for (int x = 0; x < w; ++x) {
    colR[x] = int(90 + 70 * std::sin(x * 6.0 / w) + 20 * std::sin(x * 61.0 / w));
    colG[x] = int(40 * std::cos(x * 9.0 / w));
  }
  for (int y = 0; y < h; ++y) {
    rowG[y] = int(100 + 60 * std::sin(y * 5.0 / h));
    rowB[y] = int(120 + 80 * std::cos(y * 7.0 / h) + 15 * std::sin(y * 83.0 / h));
  }
  const auto clamp = [](int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); };
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    // A dark disc in the middle gives sharp edges, like a subject on a background.
    const double dy = (y - h * 0.45) / (h * 0.2);
    for (int x = 0; x < w; ++x) {
      // rng() % 13 is 0..12, so the grain runs from -6 to +6.
      const int grain = int(rng() % 13) - 6;
      const double dx = (x - w * 0.5) / (w * 0.25);
      // The ellipse is centred at (0.5 w, 0.45 h) with half-axes 0.25 w and 0.2 h. For w = 1500
      // its edge lies at x = 1125 on the centre row. Inside it, red and green drop by 70 and blue
      // by 35.
      const int shade = dx * dx + dy * dy < 1 ? 70 : 0;
      line[x] = qRgb(clamp(colR[x] + grain - shade), clamp(rowG[y] + colG[x] + grain - shade),
                     clamp(rowB[y] + grain - shade / 2));
    }
  }
  return img;
}

QString PhotoLikeJpeg(const QString& folder, int w, int h) {
  QDir().mkpath(folder);
  const QString path = QDir(folder).filePath(QStringLiteral("photo_%1x%2.jpg").arg(w).arg(h));
  if (!QFileInfo::exists(path)) {
    QImageWriter writer(path, "jpeg");
    writer.setQuality(90);
    writer.write(PhotoLike(w, h));
  }
  return path;
}

QStringList PhotoLikeDeck(const QString& folder, const QString& prefix, int cards, int w, int h,
                          int quality, int digits) {
  QDir().mkpath(folder);
  QStringList paths;
  for (int i = 0; i < cards; ++i) {
    const QString path =
        QDir(folder).filePath(QStringLiteral("%1_%2.jpg").arg(prefix).arg(i, digits, 10, QChar('0')));
    // Only the file's existence is checked, so a folder reused with another size or quality keeps
    // its older images.
    if (!QFileInfo::exists(path)) {
      QImageWriter writer(path, "jpeg");
      writer.setQuality(quality);
      // Seeding with i + 1 makes every card different and each index the same across runs.
      writer.write(PhotoLike(w, h, unsigned(i + 1)));
    }
    paths << path;
  }
  return paths;
}

void PrepareWindowBench(const QString& folder) {
  qputenv("XDG_DATA_HOME", folder.toUtf8());
  qputenv("XDG_CONFIG_HOME", folder.toUtf8());
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

void EnsureGuiApplication() {
  // Returns if any application already exists, so calling it twice or after a QApplication creates
  // nothing.
  if (QGuiApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Static because Qt requires argc and argv to stay valid for the application's whole life.
  static int argc = 1;
  static char name[] = "quillory-bench";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);  // lives until the process ends
}
