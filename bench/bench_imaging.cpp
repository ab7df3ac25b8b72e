// Google Benchmark figures for the imaging engine: rendering a card at 300 DPI with the
// image cache warm and cold, and loading large photographs into working bitmaps.
// Fixtures are generated once into $QUILLORY_BENCH_DATA (default: a folder under /tmp).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QImage>

#include "benchfixtures.h"
#include "pdfexport.h"
#include "unitimagecache.h"

namespace {

QString DataFolder() {
  const QString env = qEnvironmentVariable("QUILLORY_BENCH_DATA");
  return env.isEmpty() ? QDir::temp().filePath("quillory-bench-data") : env;
}

const QString& Photo(int w, int h) {
  static std::map<std::pair<int, int>, QString> paths;
  auto& path = paths[{w, h}];
  if (path.isEmpty()) path = PhotoLikeJpeg(DataFolder(), w, h);
  return path;
}

TDeckProject CardProject(bool numbers, bool numberBg) {
  TDeckProject project;
  project.ShowCardNumbers = numbers;
  project.ShowNumberBg = numberBg;
  return project;
}

// Arguments: numbers (0 none, 1 outlined, 2 on a background box).
void BM_BuildHiResCardBitmap_Warm(benchmark::State& state) {
  const TDeckProject project = CardProject(state.range(0) > 0, state.range(0) == 2);
  const QString& path = Photo(1500, 2100);
  GetWorkingBitmap(path);
  for (auto _ : state) {
    QImage card = BuildHiResCardBitmap(project, path, false, 2, 54, 300, true);
    benchmark::DoNotOptimize(card.constBits());
  }
}
BENCHMARK(BM_BuildHiResCardBitmap_Warm)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_BuildHiResCardBitmap_Cold(benchmark::State& state) {
  const TDeckProject project = CardProject(false, false);
  const QString& path = Photo(1500, 2100);
  for (auto _ : state) {
    ClearImageCache();
    QImage card = BuildHiResCardBitmap(project, path, false, 2, 54, 300, true);
    benchmark::DoNotOptimize(card.constBits());
  }
}
BENCHMARK(BM_BuildHiResCardBitmap_Cold)->Unit(benchmark::kMillisecond);

// Arguments: the photo's width and height.
void BM_GetWorkingBitmap(benchmark::State& state) {
  const QString& path = Photo(int(state.range(0)), int(state.range(1)));
  QSize size;
  for (auto _ : state) {
    ClearImageCache();
    const QImage bmp = GetWorkingBitmap(path);
    size = bmp.size();
    benchmark::DoNotOptimize(bmp.constBits());
  }
  state.SetLabel(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
}
BENCHMARK(BM_GetWorkingBitmap)->Args({6000, 8000})->Args({9000, 12600})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  EnsureGuiApplication();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
