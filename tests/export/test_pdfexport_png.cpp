// The PNG folder export: file names, backs, the pixels and DPI of the files, progress,
// and a folder that never holds two decks at once.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <atomic>
#include <functional>
#include <map>

#include "deckfixture.h"
#include "pdfexport.h"
#include "pdfexport_exports.h"
#include "quilloryerror.h"
#include "testfiles.h"

namespace {
// Lists only files (hidden ones too, no folders) sorted by name with case counting, so
// "Carte_1.png" comes before "carte_1.jpg", the order the last test expects.
QStringList Files(const QString& folder) {
  return QDir(folder).entryList({"*"}, QDir::Files | QDir::Hidden, QDir::Name);
}

// Everything in the folder, hidden folders included, with each file's bytes.
std::map<QString, QByteArray> Contents(const QString& folder) {
  // Folders are recorded by name with a "(folder)" marker and not entered, so a folder left
  // behind, hidden or not, still changes the map.
  std::map<QString, QByteArray> contents;
  for (const QString& name :
       QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
    const QString path = QDir(folder).filePath(name);
    contents[name] = QFileInfo(path).isDir() ? "(folder)" : ReadBytes(path);
  }
  return contents;
}

// A photo-like picture: gradients under fine noise, so the rows take every filter.
QImage Photo(int w, int h, int seed) {
  QImage img(w, h, QImage::Format_ARGB32);
  quint32 r = quint32(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // A linear congruential step; n keeps its top four bits, 0 to 15, as noise added to red and
      // blue over the gradients.
      r = r * 1664525u + 1013904223u;
      const int n = int(r >> 28);
      img.setPixel(
          x, y,
          qRgb((x * 255 / w + n) & 255, (y * 255 / h + seed * 40) & 255, ((x + y) * 2 + n) & 255));
    }
  return img;
}

// The decoded pixels as RGBA bytes and the DPI, as Pillow reads the file.
QByteArray PillowRgba(const QString& path, QByteArray* header) {
  // The script prints one text line of mode, size and rounded DPI, then the raw pixel bytes; the
  // first newline splits them, since the header itself holds none.
  QByteArray out;
  const char* script =
      "import sys\n"
      "from PIL import Image\n"
      "im = Image.open(sys.argv[1]); im.load()\n"
      "head = '%s %dx%d %d\\n' % (im.mode, im.size[0], im.size[1], round(im.info['dpi'][0]))\n"
      "sys.stdout.buffer.write(head.encode() + im.tobytes())\n";
  // On a tool failure both the header and the pixels stay empty, so the comparisons that follow
  // fail.
  if (RunTool("/usr/bin/python3", {"-c", script, path}, &out) != 0) return {};
  const qsizetype eol = out.indexOf('\n');
  *header = out.left(eol);
  return out.mid(eol + 1);
}
}  // namespace

TEST_F(DeckTest, PngFilesHoldTheCardBitmapsTaggedAt300Dpi) {
  FProject.CardWidth = 30;
  // Read as millimetres at 300 DPI, 30 / 25.4 × 300 ≈ 354.3 and 40 / 25.4 × 300 ≈ 472.4, hence 354
  // × 472.
  FProject.CardHeight = 40;  // 354 x 472 pixels
  const QString faceA = PathOf("a.png"), faceB = PathOf("b.jpg"), back = PathOf("back.png");
  // Faces of different sizes and a JPEG face make the export fit each picture, not copy it.
  ASSERT_TRUE(Photo(400, 500, 1).save(faceA));
  ASSERT_TRUE(Photo(300, 420, 2).save(faceB, "jpg", 90));
  ASSERT_TRUE(Photo(354, 472, 3).save(back));
  FProject.FrontImages = {faceA, faceB, faceA};
  FProject.BackImagePath = back;
  struct Case {
    const char* name;
    std::function<void(TDeckProject&)> change;
    bool opaque;
  } cases[] = {
      {"rounded corners", [](TDeckProject&) {}, false},
      {"square corners", [](TDeckProject& p) { p.CornerRadius = 0; }, true},
      {"numbered", [](TDeckProject& p) { p.ShowCardNumbers = true; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case works on its own copy, so one case's change never reaches the next.
    TDeckProject project = FProject;
    c.change(project);
    const QDir out(PathOf(c.name));
    out.mkpath(".");
    // The third argument asks for backs; the options carry no cancel flag.
    ExportProjectToPngFolder(project, out.path(), true, {}, {2, nullptr});
    ASSERT_EQ(Files(out.path()),
              (QStringList{"carte_1.png", "carte_2.png", "carte_3.png", "dos.png"}));
    for (int i = 0; i < 4; ++i) {
      const bool isBack = i == 3;
      const QString file = out.filePath(isBack ? "dos.png" : QString("carte_%1.png").arg(i + 1));
      SCOPED_TRACE(file.toStdString());
      // The file must decode to exactly the bitmap this builder gives for the same card, so any
      // resampling or colour change in the export shows.
      const QImage card = BuildHiResCardBitmap(project, isBack ? back : project.FrontImages[i],
                                               isBack, isBack ? -1 : i, isBack ? 0 : 3, 300, false);
      ASSERT_EQ(card.size(), QSize(354, 472));
      // Only square corners leave the top-left pixel opaque; rounded corners, numbered or not,
      // leave it see-through.
      EXPECT_EQ(qAlpha(card.pixel(0, 0)) == 255, c.opaque);

      const QImage read(file);
      // Exact equality after conversion, so the PNG must be lossless, alpha included.
      EXPECT_TRUE(read.convertToFormat(QImage::Format_ARGB32) == card);
      // 300 DPI is 300 / 0.0254 ≈ 11811.02 dots per metre, stored as 11811.
      EXPECT_EQ(read.dotsPerMeterX(), 11811);
      EXPECT_EQ(read.dotsPerMeterY(), 11811);

      QByteArray header;
      // A second, independent decoder must see RGBA pixels of the same size, the same bytes and a
      // DPI that rounds to 300.
      const QByteArray rgba = PillowRgba(file, &header);
      EXPECT_EQ(header, "RGBA 354x472 300");
      const QImage expected = card.convertToFormat(QImage::Format_RGBA8888);
      EXPECT_TRUE(rgba ==
                  QByteArray::fromRawData(reinterpret_cast<const char*>(expected.constBits()),
                                          expected.sizeInBytes()));
      // pngcheck with -q exits 0 only when the file's structure and checksums hold.
      EXPECT_EQ(RunTool("pngcheck", {"-q", file}), 0);
    }
  }
}

// The digits follow the card count: 9 cards need one, 54 need two, 120 need three.
TEST_F(DeckTest, PngFileNamesArePaddedToTheDeckSize) {
  // Small cards keep the test quick; names do not depend on the card size.
  FProject.CardWidth = 5;
  FProject.CardHeight = 7;
  const QString face = Solid("face.png", Qt::red);
  struct Case {
    int faces;
    QString first, last;
  } cases[] = {{9, "carte_1.png", "carte_9.png"},
               {54, "carte_01.png", "carte_54.png"},
               {120, "carte_001.png", "carte_120.png"}};
  for (const Case& c : cases) {
    const QString folder = PathOf(QString("out%1").arg(c.faces));
    QDir().mkpath(folder);
    FProject.FrontImages.clear();
    for (int i = 0; i < c.faces; ++i) FProject.FrontImages << face;
    std::vector<int> done;
    // Progress is reported once per card, from 1 up to the count, with the count as total each
    // time.
    ExportProjectToPngFolder(FProject, folder, true, [&](int d, int total) {
      EXPECT_EQ(total, c.faces);
      done.push_back(d);
    });
    const QStringList files = Files(folder);
    ASSERT_EQ(files.size(), c.faces);  // no back asked for, none set
    EXPECT_EQ(files.first(), c.first);
    EXPECT_EQ(files.last(), c.last);
    ASSERT_EQ(int(done.size()), c.faces);
    for (int i = 0; i < c.faces; ++i) EXPECT_EQ(done[size_t(i)], i + 1);
  }
}

// Per-card backs are written as dos_ plus the back's base name, each name once, and only when
// backs are asked for.
TEST_F(DeckTest, PngBacksAreWrittenOnceEachWhenAskedFor) {
  FProject.CardWidth = 10;
  FProject.CardHeight = 14;
  const QString a = Solid("a.png", Qt::red), b = Solid("b.png", Qt::green),
                c = Solid("c.png", Qt::blue);
  QDir().mkpath(PathOf("x"));
  QDir().mkpath(PathOf("y"));
  FProject.FrontImages = {a, b, c};
  FProject.BackImagePath = Solid("back.png", Qt::black);
  const QString rouge = Solid("x/verso_rouge.jpg", Qt::red);
  // Two faces share one back, which must still give a single file.
  FProject.BackImagesPerCard.SetValue(a, rouge);
  FProject.BackImagesPerCard.SetValue(b, rouge);
  FProject.BackImagesPerCard.SetValue(
      c, Solid("y/verso_rouge.png", Qt::yellow));  // same name, sorts later
  // A back that does not exist and an empty back give no file and no error.
  FProject.BackImagesPerCard.SetValue(PathOf("gone.png"), PathOf("missing.png"));
  FProject.BackImagesPerCard.SetValue(PathOf("blank.png"), "");
  // Another letter case is another file, written under its own name.
  FProject.BackImagesPerCard.SetValue(PathOf("d.png"), Solid("x/Verso_rouge.jpg", Qt::green));

  QDir().mkpath(PathOf("with"));
  ExportProjectToPngFolder(FProject, PathOf("with"), true);
  EXPECT_EQ(Files(PathOf("with")),
            (QStringList{"carte_1.png", "carte_2.png", "carte_3.png", "dos.png",
                         "dos_Verso_rouge.png", "dos_verso_rouge.png"}));
  // Of the two backs named verso_rouge, the file holds the yellow one, the one that sorts later;
  // pixel (59, 83) lies near the middle of a card of about 118 × 165 pixels.
  EXPECT_EQ(QColor(QImage(PathOf("with/dos_verso_rouge.png")).pixel(59, 83)), QColor(Qt::yellow));
  const QColor green = QImage(PathOf("with/dos_Verso_rouge.png")).pixel(59, 83);
  // The source is a JPEG, so green is checked within a margin, not exactly.
  EXPECT_TRUE(green.green() > 200 && green.red() < 60 && green.blue() < 60);

  QDir().mkpath(PathOf("without"));
  // Without backs neither dos.png nor any per-card back is written.
  ExportProjectToPngFolder(FProject, PathOf("without"), false);
  EXPECT_EQ(Files(PathOf("without")), (QStringList{"carte_1.png", "carte_2.png", "carte_3.png"}));
}

TEST_F(DeckTest, PngCardsKeepTransparentCorners) {
  FProject.FrontImages = {Solid("face.png", Qt::red)};
  QDir().mkpath(PathOf("out"));
  ExportProjectToPngFolder(FProject, PathOf("out"), false);
  const QImage card(PathOf("out/carte_1.png"));
  // 750 × 1050 pixels at 300 DPI is 2.5 × 3.5 inches, the card size the fixture gives by default.
  ASSERT_EQ(card.size(), QSize(750, 1050));
  EXPECT_TRUE(card.hasAlphaChannel());
  // Both the top-left and bottom-right corners are fully transparent, while the middle keeps the
  // face's colour.
  EXPECT_EQ(qAlpha(card.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(card.pixel(749, 1049)), 0);
  EXPECT_EQ(card.pixel(375, 525), qRgb(255, 0, 0));
}

// An empty deck fails first; then an unreadable second face fails after a readable one.
TEST_F(DeckTest, PngErrors) {
  QDir().mkpath(PathOf("out"));
  try {
    ExportProjectToPngFolder(FProject, PathOf("out"), true);
    ADD_FAILURE();
  } catch (const QuilloryError& e) {
    EXPECT_EQ(e.Message(), "Aucune carte (recto) n'a été importée.");
  }
  FProject.CardWidth = 10;
  FProject.CardHeight = 14;
  FProject.FrontImages = {Solid("a.png", Qt::red), PathOf("missing.png"), Solid("c.png", Qt::blue)};
  try {
    ExportProjectToPngFolder(FProject, PathOf("out"), true, {}, {2, nullptr});
    ADD_FAILURE();
  } catch (const QuilloryError& e) {
    EXPECT_EQ(e.Message(), "Image introuvable ou illisible : " + PathOf("missing.png"));
  }
  // Contents lists hidden folders too, so no staging folder or partly written card may remain
  // after a failure.
  EXPECT_TRUE(Contents(PathOf("out")).empty());  // nothing half-done, nothing left behind
}

// A new export replaces the older deck in the folder as a whole, or not at all.
TEST_F(DeckTest, APngFolderNeverHoldsTwoDecks) {
  FProject.CardWidth = 10;
  FProject.CardHeight = 14;
  const QString out = PathOf("out");
  QDir().mkpath(out);
  // The older deck: twelve cards (carte_01 ... carte_12), its backs, and files of the
  // user's that only look alike.
  for (int i = 0; i < 12; ++i) FProject.FrontImages << Solid(QString("old%1.png").arg(i), Qt::red);
  FProject.BackImagePath = Solid("back.png", Qt::blue);
  FProject.BackImagesPerCard.SetValue(FProject.FrontImages[0], Solid("verso.png", Qt::green));
  ExportProjectToPngFolder(FProject, out, true);
  for (const char* mine : {"notes.txt", "carte_x.png", "Carte_1.png", "carte_1.jpg", "dos"})
    WriteBytes(QDir(out).filePath(mine), "the user's");
  const std::map<QString, QByteArray> older = Contents(out);
  // Twelve cards padded to carte_01 … carte_12, dos.png and dos_verso.png make 14, plus the five
  // files of the user's.
  ASSERT_EQ(older.size(), 12u + 2 + 5);

  TDeckProject smaller;
  smaller.CardWidth = 10;
  smaller.CardHeight = 14;
  for (int i = 0; i < 3; ++i) smaller.FrontImages << Solid(QString("new%1.png").arg(i), Qt::yellow);
  WriteBytes(PathOf("broken.png"), "not an image");

  std::atomic_bool cancel{false};
  // Each failure must leave the folder byte for byte as it was just before the call.
  struct Failure {
    const char* name;
    std::function<void(TDeckProject&)> change;
    TExportOptions options;
    std::function<void(int, int)> progress;
  } failures[] = {
      {"a face that cannot be read",
       [&](TDeckProject& p) { p.FrontImages[2] = PathOf("broken.png"); },
       {1, nullptr},
       {}},
      {"cancelled after two faces",
       [](TDeckProject&) {},
       {2, &cancel},
       [&](int done, int) { cancel = done == 2; }},
      {"a name held by a folder",
       [&](TDeckProject&) { QDir(out).mkdir("carte_2.png"); },
       {2, nullptr},
       {}},
  };
  // The expected contents are read after the change, so the folder the third case makes is part of
  // what must survive.
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.name);
    TDeckProject project = smaller;
    f.change(project);
    std::map<QString, QByteArray> expected = Contents(out);
    EXPECT_THROW(ExportProjectToPngFolder(project, out, true, f.progress, f.options),
                 QuilloryError);
    EXPECT_EQ(Contents(out), expected);
  }
  // Once the blocking folder is gone, the older deck is still whole.
  QDir(out).rmdir("carte_2.png");
  EXPECT_EQ(Contents(out), older);

  // Complete: the three new cards, nothing of the older deck, the user's files kept.
  ExportProjectToPngFolder(smaller, out, false);
  EXPECT_EQ(Files(out), (QStringList{"Carte_1.png", "carte_1.jpg", "carte_1.png", "carte_2.png",
                                     "carte_3.png", "carte_x.png", "dos", "notes.txt"}));
  EXPECT_EQ(QImage(QDir(out).filePath("carte_3.png")).pixel(59, 82), qRgb(255, 255, 0));
  // No helper folder, hidden or not, is left after success.
  EXPECT_TRUE(QDir(out).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}
