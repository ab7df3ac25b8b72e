// No command prints another deck than its project says without saying so: crop boxes
// clamped, values ignored, custom backs missing and damaged images are named by `check`
// and on the exports' standard error; `check` fails for whatever the export refuses; and
// a project's relative image paths follow the project file wherever it is moved.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "clirun.h"
#include "testfiles.h"

namespace {
QString Here(const QString& name) {
  return QDir::current().absoluteFilePath(name);
}

void WriteText(const QString& path, const QString& text) {
  WriteBytes(path, text.toUtf8());
}
}  // namespace

// A crop box whose edges are swapped is drawn clamped to one column, as the file format
// has always said, instead of stopping the export.
TEST(CliCorrections, ASwappedCropBoxExportsClampedAndIsNamed) {
  SaveImage(Quadrants(200, 280), "quad.png", "png");
  Deck("swapped.json", {Here("quad.png")}, [](TDeckProject& p) {
    p.CropBoxesFront.SetBox(Here("quad.png"), MakeCropBox(0.8, 0.1, 0.2, 0.3));
  });
  const QString named = "Zone de recadrage corrigée : " + Here("quad.png") + " (bords inversés)";

  const CliRun check = RunCli({"check", "swapped.json"});
  EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
  EXPECT_TRUE(check.out.contains(named + "\n")) << check.out.toStdString();

  const CliRun png = RunCli({"png", "swapped.json", "cards"});
  ASSERT_EQ(png.exitCode, 0) << png.err.toStdString();
  EXPECT_EQ(png.err, "quillory-cli: avertissement : " + named + "\n");
  // One column of the top-right quadrant, stretched over the whole card: all green.
  const QImage card("cards/carte_1.png");
  ASSERT_FALSE(card.isNull());
  for (const QPoint at : {QPoint(card.width() / 4, card.height() / 2),
                          QPoint(card.width() * 3 / 4, card.height() * 3 / 4)})
    EXPECT_LE(ColourDistance(card.pixel(at), qRgb(0, 255, 0)), 2) << at.x() << "," << at.y();

  const CliRun pdf = RunCli({"pdf", "swapped.json", "swapped.pdf"});
  EXPECT_EQ(pdf.exitCode, 0) << pdf.err.toStdString();
  EXPECT_TRUE(pdf.err.contains(named)) << pdf.err.toStdString();
}

// Values the program had to ignore, a newer format and a custom back that is gone.
TEST(CliCorrections, IgnoredValuesAndMissingBacksAreNamed) {
  const QString face = Image("face.png", 200, 280);
  const QString gone = Here("gone.png");
  WriteText("odd.json",
            QStringLiteral("{\"format_version\": 2, \"front_images\": [\"%1\", \"%1\", \"%1\", "
                           "\"%2\"], \"flip_short_edge\": 1, \"card_width\": \"50\", "
                           "\"back_images_per_card\": {\"%2\": \"%3\"}}")
                .arg(face, Here("other.png"), gone));
  QFile::copy(face, "other.png");
  const QStringList lines = {
      "Valeur ignorée pour « format_version » : 2 (attendu : 1 au plus) ; valeur par défaut "
      "utilisée.",
      "Valeur ignorée pour « card_width » : \"50\" (attendu : un nombre) ; valeur par défaut "
      "utilisée.",
      "Valeur ignorée pour « flip_short_edge » : 1 (attendu : true ou false) ; valeur par défaut "
      "utilisée.",
      "Dos personnalisé introuvable : " + gone + " (carte 4)",
  };
  const CliRun check = RunCli({"check", "odd.json"});
  EXPECT_EQ(check.exitCode, 0);
  EXPECT_TRUE(check.out.contains(lines.join('\n'))) << check.out.toStdString();
  // Every export that prints the backs says so before it starts.
  for (const QStringList& command : {QStringList{"pdf", "odd.json", "odd.pdf"},
                                     QStringList{"png", "--backs", "odd.json", "odd-png"},
                                     QStringList{"shop", "odd.json", "odd-shop.pdf"}}) {
    const CliRun run = RunCli(command);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    for (const QString& line : lines)
      EXPECT_TRUE(run.err.contains("quillory-cli: avertissement : " + line + "\n"))
          << command.first().toStdString() << ": " << run.err.toStdString();
  }
}

// `check` fails exactly where the export would, with the export's own message; an image
// the export prints damaged is named by the exports too.
TEST(CliCorrections, CheckRefusesWhatTheExportRefuses) {
  QImage photo(64, 48, QImage::Format_RGB32);
  photo.fill(Qt::darkRed);
  ASSERT_TRUE(photo.save("whole.png"));
  QByteArray broken = ReadBytes("whole.png");
  // Garble the compressed data inside IDAT, then give the chunk a correct checksum:
  // the file's layout and checksums are whole, its pixels are not.
  const qsizetype idat = broken.indexOf("IDAT");
  ASSERT_GT(idat, 0);
  const quint32 length = quint32(uchar(broken[idat - 4])) << 24 | quint32(uchar(broken[idat - 3])) << 16 |
                         quint32(uchar(broken[idat - 2])) << 8 | quint32(uchar(broken[idat - 1]));
  for (quint32 i = 2; i + 4 < length; ++i) broken[idat + 4 + i] = char(broken[idat + 4 + i] ^ 0x5A);
  quint32 crc = 0xFFFFFFFFu;
  for (quint32 i = 0; i < length + 4; ++i) {
    crc ^= uchar(broken[idat + i]);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc ^= 0xFFFFFFFFu;
  for (int k = 0; k < 4; ++k) broken[idat + 4 + length + k] = char(crc >> (24 - 8 * k));
  WriteBytes("broken.png", broken);
  // One bit of the compressed data flipped: the chunk's checksum no longer matches.
  QByteArray badCrc = ReadBytes("whole.png");
  badCrc[idat + 10] = char(badCrc[idat + 10] ^ 1);
  WriteBytes("badcrc.png", badCrc);

  const QString face = Here("whole.png");
  struct Case {
    const char* what;
    QStringList faces;
    QString message;
  } cases[] = {
      {"corrupt data", {face, Here("broken.png")}, "Image introuvable ou illisible : " + Here("broken.png")},
      {"bad checksum", {Here("badcrc.png")}, "Image introuvable ou illisible : " + Here("badcrc.png")},
      {"empty face path", {face, ""}, "Image introuvable ou illisible : "},
  };
  for (const Case& c : cases) {
    Deck("refused.json", c.faces);
    const CliRun pdf = RunCli({"pdf", "refused.json", "refused.pdf"});
    // Only our own line: nothing of the PNG decoder's.
    EXPECT_TRUE(RefusedWithOneLine(pdf, c.message)) << c.what;
    const CliRun check = RunCli({"check", "refused.json"});
    EXPECT_EQ(check.exitCode, 1) << c.what << ": " << check.out.toStdString();
    EXPECT_TRUE(check.out.contains(c.message)) << c.what << ": " << check.out.toStdString();
  }

  QImage gradient(320, 240, QImage::Format_RGB32);
  for (int y = 0; y < gradient.height(); ++y)
    for (int x = 0; x < gradient.width(); ++x) gradient.setPixel(x, y, qRgb(x, y, (x * y) & 255));
  ASSERT_TRUE(gradient.save("photo.jpg", "JPEG", 90));
  const QByteArray jpeg = ReadBytes("photo.jpg");
  WriteBytes("half.jpg", jpeg.left(jpeg.size() / 2));
  Deck("damaged.json", {face, Here("half.jpg")});
  const QString damaged = "quillory-cli: avertissement : Image endommagée (tronquée) : " + Here("half.jpg") + "\n";
  const CliRun pdf = RunCli({"pdf", "damaged.json", "damaged.pdf"});
  EXPECT_EQ(pdf.exitCode, 0);
  EXPECT_EQ(pdf.err, damaged);
  const CliRun png = RunCli({"png", "damaged.json", "damaged"});
  EXPECT_EQ(png.exitCode, 0);
  EXPECT_EQ(png.err, damaged);
}

// A folder holding a project whose images are named relative to it can be moved, and
// exported from any working directory.
TEST(CliCorrections, RelativeImagePathsFollowTheProjectFile) {
  QDir().mkpath("before/img");
  SaveImage(Quadrants(200, 280), "before/img/quad.png", "png");
  WriteText("before/deck.json",
            "{\"front_images\": [\"img/quad.png\"], \"back_image_path\": \"img/quad.png\"}");
  ASSERT_TRUE(QDir().rename("before", "moved"));
  QDir().mkpath("elsewhere");
  const QString deck = Here("moved/deck.json");
  const QString out = Here("moved.pdf");
  ASSERT_TRUE(QDir::setCurrent("elsewhere"));
  const CliRun pdf = RunCli({"pdf", deck, out});
  const CliRun check = RunCli({"check", deck});
  ASSERT_TRUE(QDir::setCurrent(".."));
  EXPECT_EQ(pdf.exitCode, 0) << pdf.err.toStdString();
  EXPECT_TRUE(pdf.err.isEmpty()) << pdf.err.toStdString();
  EXPECT_TRUE(QFile::exists(out));
  EXPECT_EQ(check.exitCode, 0);
  EXPECT_FALSE(check.out.contains("introuvable")) << check.out.toStdString();
}

// What the export will do to the printer's pages is in `check`'s summary, with decimal
// commas whatever the locale.
TEST(CliCorrections, CheckNamesTheBacksCorrections) {
  const QString face = Image("face.png", 200, 280);
  WriteText("corrected.json",
            QStringLiteral("{\"front_images\": [\"%1\"], \"back_offset_x_mm\": 0.8, "
                           "\"back_offset_y_mm\": -0.2, \"back_rotation_deg\": 0.18, "
                           "\"print_scale_x_pct\": 100.2, \"print_scale_y_pct\": 99.8}")
                .arg(face));
  const CliRun check = RunCli({"check", "corrected.json"});
  EXPECT_EQ(check.exitCode, 0) << check.err.toStdString();
  EXPECT_TRUE(check.out.contains(
      "Verso : décalage 0,8 / −0,2 mm, rotation 0,18°, échelle 100,2 / 99,8 %\n"))
      << check.out.toStdString();
}
