// The cache under concurrent requests: one decode per file, the same pixels for all.
#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <vector>

#include "cachetest.h"
#include "testimages.h"

namespace {

// The latch releases all eight threads at once, so their requests overlap the one slow decode. The
// decode counter rising by exactly one shows they waited for that decode instead of starting their
// own.
TEST_F(ImageCacheTest, ThreadsAskingForTheSameFileShareOneDecode) {
  const QString path = PathOf("shared.jpg");
  SaveImage(Quadrants(3000, 3000), path, "jpeg", 90);  // slow enough for the threads to meet
  constexpr int threads = 8;
  std::vector<QImage> results(threads);
  std::latch start(threads);
  const int before = ImageCacheDecodeCount();
  {
    // The jthreads join when this block closes, so the checks below run only after every request
    // has returned.
    std::vector<std::jthread> workers;
    for (int i = 0; i < threads; ++i)
      workers.emplace_back([&, i] {
        start.arrive_and_wait();
        results[i] = GetWorkingBitmap(path);
      });
  }
  EXPECT_EQ(ImageCacheDecodeCount() - before, 1);
  for (const QImage& img : results) {
    ASSERT_EQ(img.size(), QSize(3000, 3000));
    EXPECT_EQ(img.constBits(), results[0].constBits());  // one bitmap, shared
  }
}

// Each thread starts on a different file and walks through all six, alternating the shared bitmap
// with a copy, so both calls race on the same entries. Thread 2 in round 5 asks for file (2 + 5) %
// 6 = 1. Across 6 × 20 = 120 requests, the count must still rise by only six.
TEST_F(ImageCacheTest, ManyThreadsOnManyFilesDecodeEachFileOnce) {
  constexpr int files = 6, threads = 6, rounds = 20;
  std::vector<QString> paths;
  for (int f = 0; f < files; ++f) {
    paths.push_back(PathOf(QStringLiteral("m%1.png").arg(f)));
    QImage img(300, 200, QImage::Format_RGB32);
    img.fill(qRgb(f * 40, 255 - f * 40, 7));
    SaveImage(img, paths.back(), "png");
  }
  std::atomic<int> wrong{0};
  std::latch start(threads);
  const int before = ImageCacheDecodeCount();
  {
    std::vector<std::jthread> workers;
    for (int t = 0; t < threads; ++t)
      workers.emplace_back([&, t] {
        start.arrive_and_wait();
        for (int r = 0; r < rounds; ++r) {
          const int f = (t + r) % files;
          const QImage img = (r % 2) ? GetWorkingBitmap(paths[f]) : GetWorkingBitmapCopy(paths[f]);
          // Pixel (150, 100) lies inside every 300 × 200 file. A wrong colour means a request got
          // another file's bitmap. It is counted in an atomic because all threads add to it.
          if (img.pixel(150, 100) != qRgb(f * 40, 255 - f * 40, 7)) ++wrong;
        }
      });
  }
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(ImageCacheDecodeCount() - before, files);
}

// A decode that fails must reach every waiting thread as a null image. It must also leave no entry
// behind, so the entry count stays zero.
TEST_F(ImageCacheTest, ConcurrentRequestsForABrokenFileAllYieldNone) {
  const QString path = PathOf("broken.png");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("garbage");
  f.close();
  constexpr int threads = 4;
  std::atomic<int> got{0};
  std::latch start(threads);
  {
    std::vector<std::jthread> workers;
    for (int i = 0; i < threads; ++i)
      workers.emplace_back([&] {
        start.arrive_and_wait();
        if (!GetWorkingBitmap(path).isNull()) ++got;
      });
  }
  EXPECT_EQ(got.load(), 0);
  EXPECT_EQ(ImageCacheEntryCount(), 0);
}

}  // namespace
