// What the program prints differently from what the project file says is named: crop
// boxes it clamps, custom backs it cannot find, a newer format, values it ignored; and
// relative image paths are read against the project file's folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "DeckDataModel.h"
#include "projectcorrections.h"
#include "shownpath.h"
#include "testfiles.h"

TEST(ProjectCorrections, NameEachCorrectedBoxMissingBackAndNewerFormatOnce) {
  QTemporaryDir dir;
  const QString present = dir.filePath("present.png");
  WriteBytes(present, "x");
  TDeckProject p;
  p.FrontImages = {"/f/a.png", "/f/b.png", "/f/a.png", "/f/c.png", "/f/d.png"};
  p.CropBoxesFront.SetBox("/f/a.png", MakeCropBox(0.8, 0.1, 0.2, 0.9));  // swapped
  p.CropBoxesFront.SetBox("/f/b.png", MakeCropBox(0.1, 0.5, 0.9, 0.5));  // equal
  p.CropBoxesFront.SetBox("/f/c.png", MakeCropBox(0.1, 0.1, 0.9, 0.9));  // sound
  p.CropBoxesFront.SetBox("/nowhere.png", MakeCropBox(1, 1, 0, 0));     // no card shows it
  p.BackImagePath = "/f/back.png";
  p.CropBoxBack = MakeCropBox(0.5, 0.5, 0.5, 0.6);
  p.BackImagesPerCard.SetValue("/f/c.png", "/f/gone.png");
  p.BackImagesPerCard.SetValue("/f/b.png", "/f/gone.png");
  p.BackImagesPerCard.SetValue("/f/d.png", present);
  p.LoadedFormatVersion = PROJECT_FORMAT_VERSION + 1;
  p.IgnoredValues = {"Valeur ignorée pour « x »"};

  // The expected order is the format version, then the values already ignored, then the boxes,
  // then the missing backs.
  const QStringList expected = {
      QStringLiteral("Valeur ignorée pour « format_version » : 2 (attendu : 1 au plus) ; valeur "
                     "par défaut utilisée."),
      "Valeur ignorée pour « x »",
      "Zone de recadrage corrigée : /f/a.png (bords inversés)",
      "Zone de recadrage corrigée : /f/b.png (bords inversés)",
      "Zone de recadrage corrigée : /f/back.png (bords inversés)",
      "Dos personnalisé introuvable : /f/gone.png (cartes 2, 4)",
  };
  EXPECT_EQ(ProjectCorrections(p), expected);
  // Passing false drops only the format-version message, which is the first entry.
  EXPECT_EQ(ProjectCorrections(p, false), expected.mid(1));

  // The shared back's own box in the face dictionary wins over crop_box_back.
  p.CropBoxesFront.SetBox("/f/back.png", MakeCropBox(0, 0, 1, 1));
  p.BackImagesPerCard.Remove("/f/c.png");
  // With c's custom back removed, only card 2 uses gone.png, and the message switches to the
  // singular "carte".
  EXPECT_EQ(ProjectCorrections(p, false),
            (QStringList{"Valeur ignorée pour « x »",
                         "Zone de recadrage corrigée : /f/a.png (bords inversés)",
                         "Zone de recadrage corrigée : /f/b.png (bords inversés)",
                         "Dos personnalisé introuvable : /f/gone.png (carte 2)"}));
  // A default project has nothing to report.
  EXPECT_TRUE(ProjectCorrections(TDeckProject()).isEmpty());
}

// Relative paths are joined to the project file's folder and normalised, so "./img/../img/b.png"
// becomes img/b.png. Absolute paths are kept. The keys of the crop-box and per-card back maps are
// resolved too, so lookups use the full paths.
TEST(ProjectCorrections, RelativeImagePathsAreReadAgainstTheProjectFolder) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath("deck/img");
  const QString deck = dir.filePath("deck");
  WriteBytes(deck + "/deck.json",
             "{\"front_images\": [\"img/a.png\", \"./img/../img/b.png\", \"/abs/c.png\"],"
             " \"back_image_path\": \"dos.png\","
             " \"crop_boxes_front\": {\"img/a.png\": [0.1, 0.1, 0.9, 0.9]},"
             " \"back_images_per_card\": {\"img/b.png\": \"img/dos_b.png\"}}");
  TDeckProject p;
  p.LoadFromFile(deck + "/deck.json");
  EXPECT_EQ(p.FrontImages, (QStringList{deck + "/img/a.png", deck + "/img/b.png", "/abs/c.png"}));
  EXPECT_EQ(p.BackImagePath, deck + "/dos.png");
  EXPECT_EQ(p.CropBoxesFront.GetBox(deck + "/img/a.png"), MakeCropBox(0.1, 0.1, 0.9, 0.9));
  EXPECT_EQ(p.CustomBackPathForCard(deck + "/img/b.png"), deck + "/img/dos_b.png");
  EXPECT_EQ(p.ProjectPath, deck + "/deck.json");
}

// A long path is cut to exactly SHOWN_TEXT_MAX characters, with a single ellipsis (U+2026) that
// keeps its beginning and its end. A short path is returned unchanged.
TEST(ShownPath, MessagesStayOneShortLine) {
  const QString longPath = "/" + QString(200, 'a') + "/" + QString(200, 'b') + "/end.png";
  const QString shown = ShownPath(longPath);
  EXPECT_EQ(shown.size(), SHOWN_TEXT_MAX);
  EXPECT_TRUE(shown.startsWith("/aaaa"));
  EXPECT_TRUE(shown.endsWith("bbb/end.png"));
  EXPECT_EQ(shown.count(QChar(0x2026)), 1);
  EXPECT_EQ(ShownPath("/a/b.png"), "/a/b.png");
  // Newline, carriage return, tab and escape are written as backslash sequences, while é passes
  // through.
  EXPECT_EQ(ShownText(QString::fromUtf8("x\ny\r\t\x1b[31mé")), QString::fromUtf8("x\\ny\\r\\t\\x1b[31mé"));
  // A pair of surrogates is never cut in two.
  const QString emoji = QString::fromUtf8("😀").repeated(400);
  // 400 emoji make 800 UTF-16 units, so the text must be cut. Neither side of the ellipsis may
  // hold half of a surrogate pair.
  const QString cut = ShownText(emoji);
  EXPECT_LE(cut.size(), SHOWN_TEXT_MAX);
  EXPECT_FALSE(cut.at(cut.indexOf(QChar(0x2026)) - 1).isHighSurrogate());
  EXPECT_FALSE(cut.at(cut.indexOf(QChar(0x2026)) + 1).isLowSurrogate());
}
