// The floor of the PDF import's rendering: Qt PDF alone rendering every page of a PDF at
// 300 DPI, as the import renders pages it finds no card images on, and nothing else.
//
// Usage: pdf_render_floor FILE.pdf [DPI]
#include <QGuiApplication>
#include <QPdfDocument>
#include <cmath>
#include <cstdio>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: pdf_render_floor FILE.pdf [DPI]\n");
    return 2;
  }
  const double dpi = argc > 2 ? std::atof(argv[2]) : 300;
  QPdfDocument document;
  if (document.load(QString::fromLocal8Bit(argv[1])) != QPdfDocument::Error::None) return 1;
  qint64 pixels = 0;
  for (int page = 0; page < document.pageCount(); ++page) {
    const QSizeF pt = document.pagePointSize(page);
    const QImage image = document.render(
        page, QSize(int(std::lround(pt.width() * dpi / 72)), int(std::lround(pt.height() * dpi / 72))));
    pixels += qint64(image.width()) * image.height();
  }
  std::printf("%d pages, %lld pixels\n", document.pageCount(), pixels);
  return 0;
}
