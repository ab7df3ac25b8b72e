// Times opening the crop editor on large photo-like JPEGs with a cold image cache: the
// window is built and shown with its first paint, as the user waits for it.
// Usage: bench_cropeditor [folder]   (default: /tmp/quillory-bench-crop)
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "benchfixtures.h"
#include "paintbox.h"
#include "resample.h"
#include "unitcropeditor.h"
#include "unitimagecache.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString folder =
      argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/quillory-bench-crop");

  for (QSize size : {QSize(3000, 4200), QSize(9000, 12600)}) {
    std::printf("Preparing a %d x %d JPEG in %s...\n", size.width(), size.height(),
                qPrintable(folder));
    const QString path = PhotoLikeJpeg(folder, size.width(), size.height());
    for (int run = 0; run < 3; ++run) {
      ClearImageCache();
      TDeckProject project;
      project.FrontImages << path;
      QElapsedTimer clock;
      clock.start();
      TFormCropEditor editor(nullptr, project, path, false);
      editor.show();
      editor.PbCanvas->grab();
      const double openMs = clock.nsecsElapsed() / 1e6;
      clock.restart();
      for (int i = 0; i < 20; ++i) editor.PbCanvas->grab();
      std::printf(
          "%5d x %5d: open and first paint %6.0f ms, one repaint %5.2f ms (%d x %d shown)\n",
          size.width(), size.height(), openMs, clock.nsecsElapsed() / 1e6 / 20, editor.FDispW,
          editor.FDispH);
    }
    // For comparison: the full working bitmap, copied and resampled to the display size.
    ClearImageCache();
    QElapsedTimer clock;
    clock.start();
    const QImage working = GetWorkingBitmapCopy(path);
    const QSize shown = working.size().scaled(550, 500, Qt::KeepAspectRatio);
    SmoothResample(working, shown, true);
    std::printf("%5d x %5d: working bitmap %d x %d decoded, copied and resampled: %6.0f ms\n",
                size.width(), size.height(), working.width(), working.height(),
                clock.nsecsElapsed() / 1e6);
  }
  return 0;
}
