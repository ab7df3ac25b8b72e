// The decoded image cache: working sizes, formats, orientation, identity of files,
// broken files and the memory budget.
#include <QBuffer>
#include <memory>
#include <QFile>
#include <unistd.h>
#include <QImageReader>
#include <gtest/gtest.h>

#include "cachetest.h"
#include "imagedecode.h"
#include "imagingfixtures.h"
#include "testfiles.h"
#include "testimages.h"

namespace {

struct SizeCase {
  const char* Name;
  int W, H;
  const char* Format;
  int ExpectW, ExpectH;
};

class WorkingSize : public ImageCacheTest, public testing::WithParamInterface<SizeCase> {};

// Each row saves a four-colour Quadrants image with the row's encoder, decodes it through
// GetWorkingBitmap and checks size, format, the reader limit and where the colours landed. For
// example, Wide is 6000 x 3000: the larger side becomes 4000, so the scale is 4000/6000 and the
// height is 3000 * 2/3 = 2000.
TEST_P(WorkingSize, CapsTheLargerSideAt4000) {
  const SizeCase& c = GetParam();
  const QString path = PathOf(QStringLiteral("img.") + c.Format);
  SaveImage(Quadrants(c.W, c.H), path, c.Format, 90);
  // Read before the decode, so the comparison after it shows that any raise the decode made was
  // undone when it finished.
  const int usualLimit = QImageReader::allocationLimit();
  const QImage bmp = GetWorkingBitmap(path);
  ASSERT_FALSE(bmp.isNull());
  // Raised only for the read that needed it: other readers keep Qt's protection.
  EXPECT_EQ(QImageReader::allocationLimit(), usualLimit);
  EXPECT_EQ(bmp.size(), QSize(c.ExpectW, c.ExpectH));
  EXPECT_EQ(bmp.format(), QImage::Format_ARGB32);
  // Still upright and in place: sample inside each quadrant.
  if (c.ExpectW >= 8 && c.ExpectH >= 8) {
    EXPECT_LE(ColourDistance(bmp.pixel(bmp.width() / 4, bmp.height() / 4), qRgb(255, 0, 0)), 8);
    EXPECT_LE(ColourDistance(bmp.pixel(bmp.width() * 3 / 4, bmp.height() / 4), qRgb(0, 255, 0)), 8);
    EXPECT_LE(ColourDistance(bmp.pixel(bmp.width() / 4, bmp.height() * 3 / 4), qRgb(0, 0, 255)), 8);
  }
}

// Worked rows: OnePixelOver gives 10 * 4000/4001 = 9.9975, which becomes 10. HeightRoundsToZero
// gives 4000/9000 = 0.44, yet the height stays 1, not 0. HalfRoundsToEven gives 25 * 4000/8000 =
// 12.5, which becomes 12. PhotoJpeg gives 9000 * 4000/12600 = 2857.1, which becomes 2857. The
// OverQtLimit rows decode 6000 x 6000 at 4 bytes, which is 144,000,000 bytes, before reduction.
INSTANTIATE_TEST_SUITE_P(Table, WorkingSize,
                         testing::Values(SizeCase{"Wide", 6000, 3000, "png", 4000, 2000},
                                         SizeCase{"Tall", 3000, 6000, "png", 2000, 4000},
                                         SizeCase{"Exact4000", 4000, 4000, "bmp", 4000, 4000},
                                         SizeCase{"OnePixelOver", 4001, 10, "png", 4000, 10},
                                         SizeCase{"HeightRoundsToZero", 9000, 1, "png", 4000, 1},
                                         SizeCase{"HalfRoundsToEven", 8000, 25, "png", 4000, 12},
                                         SizeCase{"WideJpeg", 6000, 3000, "jpeg", 4000, 2000},
                                         SizeCase{"PhotoJpeg9000x12600", 9000, 12600, "jpeg", 2857, 4000},
                                         SizeCase{"PngOverQtLimit", 6000, 6000, "png", 4000, 4000},
                                         SizeCase{"TiffOverQtLimit", 6000, 6000, "tiff", 4000, 4000}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Reads on several threads raise the one limit of the process; whichever ends first,
// the others keep what they need, and the last one puts the usual limit back.
TEST(AllocationLimit, OverlappingRaisesNeverLowerItUnderARunningRead) {
  // The allocation limit is counted in megabytes, while TRaisedAllocationLimit takes bytes, hence
  // the MB factor throughout.
  const int usual = QImageReader::allocationLimit();
  ASSERT_GT(usual, 0);
  constexpr std::int64_t MB = 1024 * 1024;
  // Held in a unique_ptr so it can be destroyed inside the inner scope, before the two guards made
  // after it: the reads end out of order.
  auto big = std::make_unique<TRaisedAllocationLimit>(std::int64_t(usual + 300) * MB);
  const int withBig = QImageReader::allocationLimit();
  // GE, not EQ: the guard only promises at least the bytes asked for.
  EXPECT_GE(std::int64_t(withBig) * MB, std::int64_t(usual + 300) * MB);
  {
    TRaisedAllocationLimit small(std::int64_t(usual + 100) * MB);
    TRaisedAllocationLimit within(10 * MB);  // needs no raise at all
    EXPECT_EQ(QImageReader::allocationLimit(), withBig);
    // Once the larger read is gone, the limit must drop, but not below what the still-running
    // smaller raise needs.
    big.reset();  // the larger read ends first
    const int withSmall = QImageReader::allocationLimit();
    EXPECT_LT(withSmall, withBig);
    EXPECT_GE(std::int64_t(withSmall) * MB, std::int64_t(usual + 100) * MB);
  }
  // All three guards are gone here, so exactly the usual value is back, not merely something close
  // to it.
  EXPECT_EQ(QImageReader::allocationLimit(), usual);
}

TEST_F(ImageCacheTest, ImageOfExactly4000IsKeptPixelForPixel) {
  // Every pixel gets a colour from its x and y, so any resampling, shift or turn would change some
  // pixel. At 4000 wide the cap is met exactly and no reduction may happen.
  QImage src(4000, 3000, QImage::Format_RGB32);
  for (int y = 0; y < src.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(src.scanLine(y));
    for (int x = 0; x < src.width(); ++x) line[x] = qRgb(x * 7 % 256, y * 13 % 256, (x ^ y) % 256);
  }
  const QString path = PathOf("exact.bmp");
  SaveImage(src, path, "bmp");
  const QImage bmp = GetWorkingBitmap(path);
  ASSERT_EQ(bmp.size(), src.size());
  // Converted first because the working bitmap comes back as ARGB32, and QImage equality also
  // compares formats.
  EXPECT_EQ(bmp.convertToFormat(QImage::Format_RGB32), src);
}

// 8000 x 2 becomes 4000 x 1, so each output pixel covers one black and one white column over both
// rows: the mean is 127.5. A tolerance of 1 admits 127 or 128, while picking pixels would give 0
// or 255.
TEST_F(ImageCacheTest, ReductionAveragesInsteadOfPickingPixels) {
  // Alternate black and white columns: halving must give grey, not one of the two.
  QImage stripes(8000, 2, QImage::Format_RGB32);
  for (int x = 0; x < stripes.width(); ++x)
    for (int y = 0; y < 2; ++y) stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
  const QString path = PathOf("stripes.png");
  SaveImage(stripes, path, "png");
  const QImage bmp = GetWorkingBitmap(path);
  ASSERT_EQ(bmp.size(), QSize(4000, 1));
  // Columns 0 and 3999 check both edges as well as the middle.
  for (int x : {0, 1, 1999, 3999}) EXPECT_LE(ColourDistance(bmp.pixel(x, 0), qRgb(128, 128, 128)), 1) << x;
}

// One format row: Make builds the source, Format picks the encoder, and FileName sets the
// extension separately from it. The result at (1, 1) must lie within Tolerance of Expected by
// ColourDistance.
struct FormatCase {
  const char* Name;
  QImage (*Make)();
  const char* Format;  // TIFF keeps alpha premultiplied: one level may be lost
  const char* FileName;
  QRgb Expected;  // at pixel (1, 1)
  int Tolerance;
};

// Half-transparent, with colour stored straight: the PNG row expects these exact values back, so
// the bitmap must not come back premultiplied.
QImage StraightAlphaPng() {
  QImage img(4, 4, QImage::Format_ARGB32);
  img.fill(qRgba(200, 100, 50, 128));
  return img;
}
// fill(1) sets every pixel to palette index 1, so every pixel expects the second colour of the
// table.
QImage PalettePng() {
  QImage img(4, 4, QImage::Format_Indexed8);
  img.setColorTable({qRgb(10, 20, 30), qRgb(40, 180, 90)});
  img.fill(1);
  return img;
}
// Each 16-bit channel is an exact multiple of 257 (0x3333 = 0x33 * 257), so reduced to 8 bits it
// gives 0x33, 0x99 and 0xcc with no rounding, hence tolerance 0.
QImage Deep16BitPng() {
  QImage img(4, 4, QImage::Format_RGBA64);
  img.fill(QColor::fromRgba64(0x3333, 0x9999, 0xcccc, 0xffff));
  return img;
}
QImage Greyscale() {
  QImage img(16, 16, QImage::Format_Grayscale8);
  img.fill(90);
  return img;
}
QImage Flat() {
  QImage img(16, 16, QImage::Format_RGB32);
  img.fill(qRgb(30, 140, 220));
  return img;
}

class Formats : public ImageCacheTest, public testing::WithParamInterface<FormatCase> {};

// Quality 95 matters only for the JPEG rows. Indexed, 16-bit, grey and alpha sources must all come
// back as ARGB32.
TEST_P(Formats, DecodeToStraightAlphaBitmaps) {
  const FormatCase& c = GetParam();
  const QString path = PathOf(c.FileName);
  SaveImage(c.Make(), path, c.Format, 95);
  const QImage bmp = GetWorkingBitmap(path);
  ASSERT_FALSE(bmp.isNull());
  EXPECT_EQ(bmp.format(), QImage::Format_ARGB32);
  EXPECT_LE(ColourDistance(bmp.pixel(1, 1), c.Expected), c.Tolerance)
      << std::hex << bmp.pixel(1, 1) << " expected " << c.Expected;
}

// Tolerances are 0 for lossless formats, 4 and 2 for the JPEG rows, and 1 for TIFF, as the Format
// field's comment explains.
INSTANTIATE_TEST_SUITE_P(
    Table, Formats,
    testing::Values(FormatCase{"PngWithAlpha", StraightAlphaPng, "png", "a.png", qRgba(200, 100, 50, 128), 0},
                    FormatCase{"PalettePng", PalettePng, "png", "p.png", qRgb(40, 180, 90), 0},
                    FormatCase{"Png16Bit", Deep16BitPng, "png", "d.png", qRgb(0x33, 0x99, 0xcc), 0},
                    FormatCase{"Jpeg", Flat, "jpeg", "f.jpg", qRgb(30, 140, 220), 4},
                    FormatCase{"GreyscaleJpeg", Greyscale, "jpeg", "g.jpg", qRgb(90, 90, 90), 2},
                    FormatCase{"Bmp", Flat, "bmp", "f.bmp", qRgb(30, 140, 220), 0},
                    FormatCase{"Tiff", StraightAlphaPng, "tiff", "a.tif", qRgba(200, 100, 50, 128), 1},
                    // The content decides, not the name.
                    FormatCase{"PngNamedJpg", Flat, "png", "misnamed.jpg", qRgb(30, 140, 220), 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ImageCacheTest, CmykJpegShowsItsColours) {
  const QString path = PathOf("cmyk.jpg");
  // The 16 x 16 picture is sampled at its centre, (8, 8). A tolerance of 6 leaves room for JPEG
  // loss.
  WriteBytes(path, CmykJpeg(16, 16, 0, 255, 255, 0));  // full magenta and yellow: red
  const QImage bmp = GetWorkingBitmap(path);
  ASSERT_FALSE(bmp.isNull());
  EXPECT_LE(ColourDistance(bmp.pixel(8, 8), qRgb(255, 0, 0)), 6) << std::hex << bmp.pixel(8, 8);
}

TEST_F(ImageCacheTest, PhotosAreTurnedUprightByTheirOrientationTag) {
  // Stored 40 x 20, red left and blue right; tag 6 means "turn 90 degrees clockwise",
  // so it shows 20 x 40 with red at the top. Tag 3 turns it upside down.
  QImage stored(40, 20, QImage::Format_RGB32);
  stored.fill(qRgb(0, 0, 255));
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) stored.setPixel(x, y, qRgb(255, 0, 0));
  // RedAt and BlueAt lie in the middle of each half after turning. Tag 6 gives 20 x 40 with red in
  // rows 0 to 19, so (10, 5). Tag 3 turns it 180 degrees, so red moves to the right half, (35,
  // 10).
  struct {
    int Tag;
    QSize Size;
    QPoint RedAt, BlueAt;
  } cases[] = {{1, {40, 20}, {5, 10}, {35, 10}}, {6, {20, 40}, {10, 5}, {10, 35}}, {3, {40, 20}, {35, 10}, {5, 10}}};
  for (const auto& c : cases) {
    const QString path = PathOf(QStringLiteral("turned%1.jpg").arg(c.Tag));
    WriteBytes(path, JpegWithOrientation(stored, c.Tag));
    const QImage bmp = GetWorkingBitmap(path);
    ASSERT_EQ(bmp.size(), c.Size) << c.Tag;
    EXPECT_LE(ColourDistance(bmp.pixel(c.RedAt), qRgb(255, 0, 0)), 10) << c.Tag;
    EXPECT_LE(ColourDistance(bmp.pixel(c.BlueAt), qRgb(0, 0, 255)), 10) << c.Tag;
  }
}

// Stored as 6000 x 3000 and turned to 3000 x 6000, the cap then gives 2000 x 4000. Reducing the
// stored shape first would yield 4000 x 2000 instead.
TEST_F(ImageCacheTest, LargeTurnedPhotoIsReducedInItsUprightShape) {
  const QString path = PathOf("turned-large.jpg");
  WriteBytes(path, JpegWithOrientation(Quadrants(6000, 3000), 6));
  const QImage bmp = GetWorkingBitmap(path);
  ASSERT_EQ(bmp.size(), QSize(2000, 4000));
  // Turned clockwise: the stored bottom-left (blue) shows at the top-left.
  EXPECT_LE(ColourDistance(bmp.pixel(500, 1000), qRgb(0, 0, 255)), 8);
  // The stored top-left (red) shows at the top-right once turned clockwise.
  EXPECT_LE(ColourDistance(bmp.pixel(1500, 1000), qRgb(255, 0, 0)), 8);
}

// Two copies and one shared bitmap all come from one decode. Filling the copy and the shared
// bitmap must leave the other copy and the cached pixels red, with no second decode afterwards.
TEST_F(ImageCacheTest, AFileIsDecodedOnceAndCopiesAreIndependent) {
  const QString path = PathOf("once.png");
  SaveImage(Quadrants(64, 64), path, "png");
  const int before = ImageCacheDecodeCount();
  QImage a = GetWorkingBitmapCopy(path);
  QImage b = GetWorkingBitmapCopy(path);
  QImage shared = GetWorkingBitmap(path);
  EXPECT_EQ(ImageCacheDecodeCount() - before, 1);
  ASSERT_FALSE(a.isNull());
  a.fill(Qt::black);
  shared.fill(Qt::black);  // detaches: the cache keeps its pixels
  EXPECT_EQ(b.pixel(5, 5), qRgb(255, 0, 0));
  EXPECT_EQ(GetWorkingBitmap(path).pixel(5, 5), qRgb(255, 0, 0));
  EXPECT_EQ(ImageCacheDecodeCount() - before, 1);
}

TEST_F(ImageCacheTest, ARewrittenFileIsDecodedAgain) {
  const QString path = PathOf("changing.bmp");
  QImage img(8, 8, QImage::Format_RGB32);
  img.fill(qRgb(255, 0, 0));
  SaveImage(img, path, "bmp");
  ASSERT_EQ(GetWorkingBitmap(path).pixel(0, 0), qRgb(255, 0, 0));
  // Same size in bytes; only the modification time tells the versions apart.
  img.fill(qRgb(0, 255, 0));
  SaveImage(img, path, "bmp");
  // The time is moved 5 seconds ahead, so the two writes cannot share a modification time, even
  // where the file system keeps times coarsely.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
  file.close();
  const int before = ImageCacheDecodeCount();
  EXPECT_EQ(GetWorkingBitmap(path).pixel(0, 0), qRgb(0, 255, 0));
  EXPECT_EQ(ImageCacheDecodeCount() - before, 1);
  // One entry, not two: the stale version is replaced, not kept beside the new one.
  EXPECT_EQ(ImageCacheEntryCount(), 1);
}

// The cache is keyed by the exact path, so two names differing only in case give two entries, each
// with its own pixels.
TEST_F(ImageCacheTest, PathsDifferingInCaseAreDifferentFiles) {
  QImage img(8, 8, QImage::Format_RGB32);
  img.fill(qRgb(255, 0, 0));
  SaveImage(img, PathOf("card.png"), "png");
  img.fill(qRgb(0, 0, 255));
  SaveImage(img, PathOf("CARD.png"), "png");
  EXPECT_EQ(GetWorkingBitmap(PathOf("card.png")).pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(GetWorkingBitmap(PathOf("CARD.png")).pixel(0, 0), qRgb(0, 0, 255));
}

TEST_F(ImageCacheTest, ADeletedFileYieldsNone) {
  const QString path = PathOf("gone.png");
  SaveImage(Quadrants(8, 8), path, "png");
  // Decoded and cached first, so the null result after removal shows the file is checked again
  // before a cached entry is served.
  ASSERT_FALSE(GetWorkingBitmap(path).isNull());
  ASSERT_TRUE(QFile::remove(path));
  EXPECT_TRUE(GetWorkingBitmap(path).isNull());
}

TEST_F(ImageCacheTest, NothingToDecodeYieldsNoneWithoutDecoding) {
  // A folder with an image's name, a missing file and an empty path: none of the three may count
  // as a decode.
  QDir(PathOf("")).mkdir("folder.png");
  const int before = ImageCacheDecodeCount();
  for (const QString& path : {QString(), PathOf("missing.png"), PathOf("folder.png")})
    EXPECT_TRUE(GetWorkingBitmap(path).isNull()) << qPrintable(path);
  EXPECT_EQ(ImageCacheDecodeCount(), before);
}

TEST_F(ImageCacheTest, BrokenFilesYieldNoneAndAreTriedAgain) {
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    Quadrants(64, 64).save(&buffer, "png");
  }
  const struct {
    const char* Name;
    QByteArray Bytes;
  } cases[] = {
      {"empty.png", {}},
      {"text.png", "not an image at all\n"},
      {"truncated.png", png.left(40)},
      {"header-only.jpg", QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF", 10)},
      {"huge-header.png", PngClaimingSize(200000, 200000)},
  };
  for (const auto& c : cases) {
    const QString path = PathOf(c.Name);
    WriteBytes(path, c.Bytes);
    const int before = ImageCacheDecodeCount();
    EXPECT_TRUE(GetWorkingBitmap(path).isNull()) << c.Name;
    EXPECT_TRUE(GetWorkingBitmapCopy(path).isNull()) << c.Name;
    // Two decodes per case, one per call: failures are not remembered, and the count of 0 entries
    // below confirms nothing was stored.
    EXPECT_EQ(ImageCacheDecodeCount() - before, 2) << c.Name;
  }
  EXPECT_EQ(ImageCacheEntryCount(), 0);
}

// Only headers are read, and the sizes follow the upright cap. tag 6 swaps 40 x 20 into 20 x 40,
// and the claimed 9000 x 12600 gives 2857 x 4000. Unreadable or absent files give an invalid
// QSize, with no decode and no entry.
TEST_F(ImageCacheTest, WorkingSizeComesFromTheHeaderWithoutDecoding) {
  SaveImage(Quadrants(6000, 3000), PathOf("wide.png"), "png");
  WriteBytes(PathOf("turned.jpg"), JpegWithOrientation(Quadrants(40, 20), 6));
  WriteBytes(PathOf("huge.png"), PngClaimingSize(9000, 12600));
  WriteBytes(PathOf("text.png"), "no picture here");
  const int before = ImageCacheDecodeCount();
  EXPECT_EQ(GetWorkingSize(PathOf("wide.png")), QSize(4000, 2000));
  EXPECT_EQ(GetWorkingSize(PathOf("turned.jpg")), QSize(20, 40));
  EXPECT_EQ(GetWorkingSize(PathOf("huge.png")), QSize(2857, 4000));
  EXPECT_FALSE(GetWorkingSize(PathOf("text.png")).isValid());
  EXPECT_FALSE(GetWorkingSize(PathOf("missing.png")).isValid());
  EXPECT_FALSE(GetWorkingSize(QString()).isValid());
  EXPECT_EQ(ImageCacheDecodeCount(), before);
  EXPECT_EQ(ImageCacheEntryCount(), 0);
}

TEST_F(ImageCacheTest, BudgetIsHeldByDroppingTheLeastRecentlyUsed) {
  // Six 1000 x 1000 bitmaps of 4 MB each under a 14 MB budget: three fit.
  constexpr std::int64_t one = 1000 * 1000 * 4;
  SetImageCacheBudget(one * 3 + one / 2);
  std::vector<QString> paths;
  std::vector<QImage> handedOut;
  for (int i = 0; i < 6; ++i) {
    paths.push_back(PathOf(QStringLiteral("b%1.bmp").arg(i)));
    QImage img(1000, 1000, QImage::Format_RGB32);
    img.fill(qRgb(i * 40, 0, 0));
    SaveImage(img, paths.back(), "bmp");
  }
  // Trace: b0, b1 and b2 fill 12 MB. b3 would make 16 MB, so b0 goes. Touching b1 leaves the order
  // b2, b3, b1. b4 evicts b2, and b5 evicts b3.
  for (int i = 0; i < 6; ++i) {
    handedOut.push_back(GetWorkingBitmap(paths[i]));
    if (i == 3) GetWorkingBitmap(paths[1]);  // b1 becomes the most recent of b1, b2, b3
    EXPECT_LE(ImageCacheBytes(), ImageCacheBudget());
  }
  // Only these three stay: the budget is held by count of bytes, not entries, and 4 x 4 MB would
  // exceed 14 MB.
  EXPECT_EQ(ImageCacheEntryCount(), 3);
  // Bitmaps handed out before their entry went keep their pixels.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(handedOut[i].pixel(500, 500), qRgb(i * 40, 0, 0)) << i;
  // Kept: b1 (touched), b4, b5. Dropped: b0, b2, b3.
  const int before = ImageCacheDecodeCount();
  for (int i : {1, 4, 5}) GetWorkingBitmap(paths[i]);
  EXPECT_EQ(ImageCacheDecodeCount(), before);
  // b2 was dropped, so exactly one new decode.
  GetWorkingBitmap(paths[2]);
  EXPECT_EQ(ImageCacheDecodeCount(), before + 1);
}

TEST_F(ImageCacheTest, ABitmapLargerThanTheBudgetIsHandedOutButNotKept) {
  // 1000 bytes is below the 100 * 100 * 4 = 40,000 of one bitmap. Each call decodes again, hence
  // 2, and nothing is counted in the cache.
  SetImageCacheBudget(1000);
  const QString path = PathOf("big.png");
  SaveImage(Quadrants(100, 100), path, "png");
  const int before = ImageCacheDecodeCount();
  EXPECT_EQ(GetWorkingBitmap(path).size(), QSize(100, 100));
  EXPECT_EQ(GetWorkingBitmap(path).size(), QSize(100, 100));
  EXPECT_EQ(ImageCacheDecodeCount() - before, 2);
  EXPECT_EQ(ImageCacheBytes(), 0);
}

TEST_F(ImageCacheTest, LoweringTheBudgetEvictsAtOnce) {
  for (int i = 0; i < 3; ++i) {
    const QString path = PathOf(QStringLiteral("l%1.png").arg(i));
    SaveImage(Quadrants(100, 100), path, "png");
    GetWorkingBitmap(path);
  }
  EXPECT_EQ(ImageCacheBytes(), 3 * 100 * 100 * 4);
  // Three entries of 40,000 bytes make 120,000. Setting a budget of 40,000 must evict down to one
  // entry right away, without waiting for another insertion.
  SetImageCacheBudget(100 * 100 * 4);
  EXPECT_EQ(ImageCacheEntryCount(), 1);
  EXPECT_EQ(ImageCacheBytes(), 100 * 100 * 4);
}

TEST(ImageCacheDefaults, BudgetIsAQuarterOfMemoryAtMost4GiB) {
  // Physical pages times page size gives the machine's memory in bytes. The expected budget is a
  // quarter of it, capped at 4 << 30 bytes.
  const std::int64_t memory = std::int64_t(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE);
  const std::int64_t expected = std::min(memory / 4, std::int64_t(4) << 30);
  EXPECT_EQ(ImageCacheBudget(), expected);
  // A program that sets a smaller budget can still find the default.
  SetImageCacheBudget(1000);
  EXPECT_EQ(DefaultImageCacheBudget(), expected);
  // The default is put back, because the budget belongs to the whole process and later tests in it
  // read it.
  SetImageCacheBudget(expected);
}

}  // namespace

// Both files are 800 x 1600 when upright: the turned one is stored as 1600 x 800. A quarter of
// that is 200 x 400. Once, through GetBitmapForRender, must leave no entry. A shared render must
// add one entry, and the two renders must match pixel for pixel.
TEST_F(ImageCacheTest, RendersUsedOnceKeepNothingAndGetTheSamePixels) {
  // A turned photo (the EXIF route) and a plain one (libjpeg-turbo straight), each
  // rendered at a quarter of its size: upright either way, alike whether kept or not.
  WriteBytes(PathOf("turned.jpg"), JpegWithOrientation(Quadrants(1600, 800), 6));
  SaveImage(Quadrants(800, 1600), PathOf("plain.jpg"), "jpeg", 95);
  for (const char* name : {"turned.jpg", "plain.jpg"}) {
    SCOPED_TRACE(name);
    const QString path = PathOf(name);
    bool opaque = false;
    const QImage once = GetBitmapForRender(path, {200, 400}, TCropBox{}, &opaque, TBitmapUse::Once);
    EXPECT_TRUE(opaque);
    EXPECT_EQ(ImageCacheEntryCount(), 0);
    ASSERT_EQ(once.size(), QSize(200, 400));
    const QImage shared = GetBitmapForRender(path, {200, 400}, TCropBox{});
    EXPECT_EQ(ImageCacheEntryCount(), 1);
    EXPECT_TRUE(once == shared);
    // Emptied so the next file's entry counts start again from 0.
    ClearImageCache();
  }
  // Turned clockwise, the stored left column (red above blue) becomes the top row.
  const QImage turned = GetBitmapForRender(PathOf("turned.jpg"), {200, 400}, TCropBox{});
  // Quarter points of each quadrant. Turned clockwise, stored bottom-left blue shows top-left,
  // stored red shows top-right, stored white shows bottom-left and stored green shows
  // bottom-right.
  EXPECT_LE(ColourDistance(turned.pixel(50, 100), qRgb(0, 0, 255)), 10);
  EXPECT_LE(ColourDistance(turned.pixel(150, 100), qRgb(255, 0, 0)), 10);
  EXPECT_LE(ColourDistance(turned.pixel(50, 300), qRgb(255, 255, 255)), 10);
  EXPECT_LE(ColourDistance(turned.pixel(150, 300), qRgb(0, 255, 0)), 10);
}
