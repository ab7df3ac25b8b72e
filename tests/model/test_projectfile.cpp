// The project file: its exact text form, reading with strict member types, bad input,
// and saving with a backup copy without ever leaving a half-written file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <limits>

#include "DeckDataModel.h"
#include "jsontext.h"
#include "quilloryerror.h"
#include "testfiles.h"

namespace {
// Checks the project's text form and its file handling through TDeckProject. ToJSONString must
// give one exact CRLF layout, and FromJSONString takes each member only if its JSON type is right.
// A member of the wrong type keeps its default and is named in IgnoredValues. Text that is not
// JSON, is not an object, or holds a bad list element raises QuilloryError and leaves the project
// as it was. LoadFromFile and SaveProjectWithBackup must leave both the project and the files on
// disk unchanged when they fail. The constant below is the exact text for a default-constructed
// project.
const char* const DEFAULT_PROJECT_TEXT =
    "{\r\n"
    "  \"format_version\" : 1,\r\n"
    "  \"template_name\" : \"Poker Standard\",\r\n"
    "  \"card_shape\" : \"rectangle\",\r\n"
    "  \"front_images\" : [\r\n"
    "  ],\r\n"
    "  \"back_image_path\" : null,\r\n"
    "  \"crop_boxes_front\" : {},\r\n"
    "  \"back_images_per_card\" : {},\r\n"
    "  \"crop_box_back\" : null,\r\n"
    "  \"card_width\" : 6.3500000000000000E+001,\r\n"
    "  \"card_height\" : 8.8900000000000006E+001,\r\n"
    "  \"corner_radius\" : 3.5000000000000000E+000,\r\n"
    "  \"margin_x\" : 1.0000000000000000E+001,\r\n"
    "  \"margin_y\" : 1.0000000000000000E+001,\r\n"
    "  \"spacing\" : 2.0000000000000000E+000,\r\n"
    "  \"show_crop_marks\" : true,\r\n"
    "  \"paper_width_mm\" : 2.1000000000000000E+002,\r\n"
    "  \"paper_height_mm\" : 2.9700000000000000E+002,\r\n"
    "  \"flip_short_edge\" : false,\r\n"
    "  \"show_card_numbers\" : false,\r\n"
    "  \"number_pos_x\" : 5.0000000000000000E+001,\r\n"
    "  \"number_style\" : \"x/total\",\r\n"
    "  \"number_font_size\" : 1.4000000000000000E+001,\r\n"
    "  \"number_text_color\" : \"#ffffff\",\r\n"
    "  \"show_number_bg\" : false,\r\n"
    "  \"number_bg_color\" : \"#000000\",\r\n"
    "  \"hover_zoom_color\" : \"#2563eb\"\r\n"
    "}\r\n";

// A project that differs from the default in every field the file holds.
TDeckProject RichProject() {
  TDeckProject p;
  p.TemplateName = QString::fromUtf8("Carré \"spécial\"");
  p.CardShape = TCardShape::csTombstone;
  // The list holds one path twice and one path with a tab, so the writer must keep duplicates and
  // their order and must escape control characters, which the round-trip test checks in the
  // written text.
  p.FrontImages = {"C:\\Cartes\\été.png", "/cards/b.png", "C:\\Cartes\\été.png",
                   QString::fromUtf8("/cards/tab\there.png")};
  p.BackImagePath = "/cards/back.png";
  p.CropBoxesFront.SetBox("/cards/b.png", MakeCropBox(0.1, 0.2, 0.9, 0.8));
  // This box runs past 0..1 on both axes and must come back as given, so neither writing nor
  // reading may clamp crop coordinates.
  p.CropBoxesFront.SetBox("C:\\Cartes\\été.png", MakeCropBox(-0.5, 0, 1.5, 1));
  p.CropBoxBack = MakeCropBox(0.05, 0.05, 0.95, 0.95);
  p.BackImagesPerCard.SetValue("/cards/b.png", "/cards/custom.png");
  // An empty custom back is a real entry, not an absent one: reading keeps such an entry, and its
  // effective back path is empty.
  p.BackImagesPerCard.SetValue("/cards/none.png", "");
  p.CardWidth = 70;
  p.CardHeight = 120.25;
  p.CornerRadius = 0;
  p.MarginX = 5;
  p.MarginY = 7.5;
  p.Spacing = 0;
  p.ShowCropMarks = false;
  p.PaperWidthMM = 215.9;
  p.PaperHeightMM = 279.4;
  p.FlipShortEdge = true;
  p.ShowCardNumbers = true;
  p.NumberPosX = 12.5;
  p.NumberStyle = "x";
  p.NumberFontSize = 22;
  p.NumberTextColor = "#FF0000";
  p.ShowNumberBg = true;
  p.NumberBgColor = "#00ff00";
  p.HoverZoomColor = "#abcdef";
  return p;
}

QString WithMember(const char* member) {
  // Each case gets a one-image front list followed by the member under test. A case that repeats
  // front_images therefore checks that the reader takes the later of the two, as that case's
  // expectation of an empty list shows.
  return QStringLiteral("{\"front_images\": [\"/a.png\"], %1}").arg(QString::fromUtf8(member));
}
}  // namespace

TEST(ProjectText, DefaultProjectIsWrittenByteForByte) {
  const TDeckProject p;
  EXPECT_EQ(p.ToJSONString().toUtf8(), QByteArray(DEFAULT_PROJECT_TEXT));

  TDeckProject read;
  // A stale entry is planted first to show that reading replaces the front image list rather than
  // appending to it.
  read.FrontImages << "stale.png";
  read.FromJSONString(QString::fromUtf8(DEFAULT_PROJECT_TEXT));
  EXPECT_EQ(read, p);
}

TEST(ProjectText, NumbersUseOneFixedScientificForm) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {63.5, "6.3500000000000000E+001"},
      {88.9, "8.8900000000000006E+001"},
      {0.05, "5.0000000000000003E-002"},
      {0, "0.0000000000000000E+000"},
      {-2.5, "-2.5000000000000000E+000"},
      {1e300, "1.0000000000000001E+300"},
      {123456789.125, "1.2345678912500000E+008"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
  };
  // Every value has one digit before the point, sixteen after it and a signed three-digit
  // exponent, which gives 17 significant digits, enough to restore the same double. 88.9 therefore
  // prints as 8.8900000000000006E+001, the nearest double. NaN, which JSON cannot hold, becomes
  // null.
  for (const Case& c : cases) EXPECT_EQ(FormatJsonDouble(c.value), QByteArray(c.text)) << c.value;
}

TEST(ProjectText, WrittenProjectReadsBackWithEveryField) {
  const TDeckProject written = RichProject();
  const QString text = written.ToJSONString();
  EXPECT_TRUE(text.contains(
      QString::fromUtf8("\"C:\\\\Cartes\\\\été.png\"")));  // UTF-8, doubled backslashes
  EXPECT_TRUE(text.contains("\\\"sp"));
  EXPECT_TRUE(text.contains("tab\\there"));

  TDeckProject read;
  read.ProjectPath = "/other.json";
  read.IsDirty = true;
  read.FromJSONString(text);
  // FromJSONString touches neither ProjectPath nor IsDirty, so both are reset by hand before the
  // whole project is compared.
  EXPECT_EQ(read.ProjectPath, "/other.json");  // kept from before the call
  EXPECT_TRUE(read.IsDirty);
  read.ProjectPath.clear();
  read.IsDirty = false;
  EXPECT_EQ(read, written);
  // Writing what was read gives the same text again, so the form is stable over repeated load and
  // save.
  EXPECT_EQ(read.ToJSONString(), text);
}

// A "\u" escape can give half of a UTF-16 pair, which has no UTF-8 form; once saved
// and read again, the text must be the one that was read, not a replacement character.
TEST(ProjectText, HalfASurrogatePairReadsBackAsItWasRead) {
  TDeckProject p;
  // The first two escapes are lone halves with no partner, while the last array element is a
  // complete pair.
  p.FromJSONString(R"({"template_name": "T\ud800", "front_images": ["a\udc00b", "\ud83d\ude00"]})");
  ASSERT_EQ(p.TemplateName, QStringLiteral("T") + QChar(0xD800));
  TDeckProject again;
  again.FromJSONString(p.ToJSONString());
  EXPECT_EQ(again.TemplateName, p.TemplateName);
  EXPECT_EQ(again.FrontImages, p.FrontImages);
  // A complete pair, unlike a lone half, is written as its four UTF-8 bytes and not escaped.
  EXPECT_TRUE(p.ToJSONString().contains(QString::fromUtf8("\"\xf0\x9f\x98\x80\"")));  // a whole pair stays UTF-8
}

// A member of the wrong type keeps its default, and reading names it (and only it) with
// what it held, so that no command prints another deck without a word.
TEST(ProjectText, MembersOfTheWrongTypeFallBackToDefaultsAndAreNamed) {
  struct Case {
    const char* member;
    std::function<bool(const TDeckProject&)> holds;
    const char* named;  // the one line reading leaves; nullptr: none
  } cases[] = {
      {"\"card_width\": 63", [](auto& p) { return p.CardWidth == 63.0; }, nullptr},
      {"\"card_width\": \"63\"", [](auto& p) { return p.CardWidth == 63.5; },
       "Valeur ignorée pour « card_width » : \"63\" (attendu : un nombre) ; valeur par défaut "
       "utilisée."},
      {"\"card_width\": -0", [](auto& p) { return p.CardWidth == 0; }, nullptr},
      {"\"show_crop_marks\": 0", [](auto& p) { return p.ShowCropMarks; },
       "Valeur ignorée pour « show_crop_marks » : 0 (attendu : true ou false) ; valeur par "
       "défaut utilisée."},
      {"\"flip_short_edge\": 1", [](auto& p) { return !p.FlipShortEdge; },
       "Valeur ignorée pour « flip_short_edge » : 1 (attendu : true ou false) ; valeur par "
       "défaut utilisée."},
      {"\"flip_short_edge\": \"true\"", [](auto& p) { return !p.FlipShortEdge; },
       "Valeur ignorée pour « flip_short_edge » : \"true\" (attendu : true ou false) ; valeur "
       "par défaut utilisée."},
      {"\"paper_width_mm\": \"297\"", [](auto& p) { return p.PaperWidthMM == 210; },
       "Valeur ignorée pour « paper_width_mm » : \"297\" (attendu : un nombre) ; valeur par "
       "défaut utilisée."},
      {"\"print_mode\": 2", [](auto& p) { return p.PrintMode == TPrintMode::Duplex; },
       "Valeur ignorée pour « print_mode » : 2 (attendu : \"duplex\", \"single\", \"manual\" "
       "ou \"fold\") ; valeur par défaut utilisée."},
      {"\"print_mode\": \"fold\"", [](auto& p) { return p.PrintMode == TPrintMode::Fold; },
       nullptr},
      {"\"card_shape\": 2", [](auto& p) { return p.CardShape == TCardShape::csRectangle; },
       "Valeur ignorée pour « card_shape » : 2 (attendu : \"rectangle\", \"square\", "
       "\"circle\", \"hexagon\", \"octagon\", \"triangle\" ou \"tombstone\") ; valeur par "
       "défaut utilisée."},
      {"\"card_shape\": \"Circle\"", [](auto& p) { return p.CardShape == TCardShape::csCircle; },
       nullptr},
      {"\"card_shape\": \"cercle\"",
       [](auto& p) { return p.CardShape == TCardShape::csRectangle; }, "« card_shape » : \"cercle\""},
      {"\"image_fit\": \"Fill\"", [](auto& p) { return p.ImageFit == TImageFit::Stretch; },
       "« image_fit » : \"Fill\" (attendu : \"stretch\" ou \"fill\")"},
      {"\"format_version\": 3", [](auto& p) { return p.LoadedFormatVersion == 3; }, nullptr},
      {"\"format_version\": 0", [](auto& p) { return p.LoadedFormatVersion == 0; }, nullptr},
      {"\"format_version\": \"2\"", [](auto& p) { return p.LoadedFormatVersion == 1; },
       "« format_version » : \"2\""},
      {"\"template_name\": null", [](auto& p) { return p.TemplateName == "Poker Standard"; },
       "« template_name » : null (attendu : un texte)"},
      {"\"back_image_path\": 12", [](auto& p) { return p.BackImagePath.isEmpty(); },
       "« back_image_path » : 12 (attendu : un chemin ou null)"},
      {"\"back_image_path\": \"/b.png\"", [](auto& p) { return p.BackImagePath == "/b.png"; },
       nullptr},
      {"\"crop_boxes_front\": {\"/a.png\": [0.1, 0.2, 0.3]}",
       [](auto& p) { return !p.CropBoxesFront.Has("/a.png"); },
       "Valeur ignorée pour « crop_boxes_front » pour « /a.png » : [0.1,0.2,0.3] (attendu : une "
       "liste de 4 nombres) ; valeur par défaut utilisée."},
      {"\"crop_boxes_front\": {\"/a.png\": [0.1, 0.2, 0.3, 0.4, \"x\"], \"/b.png\": 5}",
       [](auto& p) {
         // A five-element list still yields a box from its first four numbers, with no message.
         // The number given for /b.png is dropped and named. Four elements with a non-number among
         // them fail the whole document instead, as the bad-document cases show.
         return p.CropBoxesFront.Count() == 1 &&
                p.CropBoxesFront.GetBox("/a.png") == MakeCropBox(0.1, 0.2, 0.3, 0.4);
       },
       "« crop_boxes_front » pour « /b.png » : 5"},
      {"\"crop_box_back\": [0, 0, 1]", [](auto& p) { return p.CropBoxBack == DefaultCropBox(); },
       "« crop_box_back » : [0,0,1]"},
      {"\"crop_box_back\": [0, 0, 1, 1]",
       [](auto& p) { return p.CropBoxBack == MakeCropBox(0, 0, 1, 1); }, nullptr},
      {"\"back_images_per_card\": {\"/a.png\": \"\", \"/b.png\": 3}",
       [](auto& p) {
         // The empty string for /a.png is kept as an entry whose effective back path is empty,
         // while the number for /b.png is dropped and named.
         return p.BackImagesPerCard.Count() == 1 && p.BackImagesPerCard.Has("/a.png") &&
                p.EffectiveBackPathForCard("/a.png").isEmpty();
       },
       "« back_images_per_card » pour « /b.png » : 3 (attendu : un chemin)"},
      {"\"front_images\": \"/a.png\"", [](auto& p) { return p.FrontImages.isEmpty(); },
       "« front_images » : \"/a.png\" (attendu : une liste de chemins)"},
      {"\"back_offset_x_mm\": -10, \"back_offset_y_mm\": 10",
       [](auto& p) { return p.BackOffsetXMM == -10 && p.BackOffsetYMM == 10; }, nullptr},
      {"\"back_offset_x_mm\": 10.5, \"back_offset_y_mm\": -12",
       [](auto& p) { return p.BackOffsetXMM == 10 && p.BackOffsetYMM == -10; }, nullptr},
      {"\"back_offset_x_mm\": \"1.5\"", [](auto& p) { return p.BackOffsetXMM == 0; },
       "« back_offset_x_mm » : \"1.5\""},
      {"\"back_offset_x_mm\": null", [](auto& p) { return p.BackOffsetXMM == 0; },
       "« back_offset_x_mm » : null"},
      {"\"spacing_y_mm\": true", [](auto& p) { return p.SpacingY() == p.Spacing; },
       "« spacing_y_mm » : true"},
  };
  // The cases set out the type rules. Integers and -0 count as numbers, and only true and false
  // count as booleans. card_shape matches its names whatever the letter case, while image_fit
  // rejects "Fill". format_version keeps any number it reads. The back offsets are clamped: 10.5
  // becomes 10 and -12 becomes -10.
  for (const Case& c : cases) {
    TDeckProject p;
    p.FromJSONString(WithMember(c.member));
    EXPECT_TRUE(c.holds(p)) << c.member;
    if (c.named == nullptr) {
      // With no fragment expected the list must be empty; the join puts any stray messages into
      // the failure output.
      EXPECT_TRUE(p.IgnoredValues.isEmpty()) << c.member << ": " << p.IgnoredValues.join('|').toStdString();
    } else {
      // ASSERT rather than EXPECT ends the test before [0] is read from an empty list.
      ASSERT_EQ(p.IgnoredValues.size(), 1) << c.member;
      EXPECT_TRUE(p.IgnoredValues[0].contains(QString::fromUtf8(c.named)))
          << c.member << ": " << p.IgnoredValues[0].toStdString();
    }
  }
}

// However many wrong values a file holds, the list of them stays short.
TEST(ProjectText, AFloodOfWrongValuesIsNamedInAShortList) {
  QString entries;
  // Builds 5000 entries "/0.png": 1, "/1.png": 1 and so on, each a number where a path is
  // expected, with a comma before every entry but the first.
  for (int i = 0; i < 5000; ++i) entries += QStringLiteral("%1\"/%2.png\": 1").arg(i ? ", " : "").arg(i);
  TDeckProject p;
  p.FromJSONString(WithMember(qPrintable("\"back_images_per_card\": {" + entries + "}")));
  // 101 lines are 100 named values plus one closing line that stands for all the rest.
  ASSERT_EQ(p.IgnoredValues.size(), 101);
  EXPECT_EQ(p.IgnoredValues.last(),
            "D'autres valeurs ont été ignorées ; valeur par défaut utilisée.");
}

// Two images whose paths differ only in letter case are two files: each keeps its own
// crop box and custom back through a load and a save.
TEST(ProjectText, PathsDifferingOnlyInCaseKeepTheirOwnEntries) {
  TDeckProject p;
  // Each map lists the two spellings in the opposite order to the front list. A lookup that folded
  // case would let one entry overwrite the other.
  p.FromJSONString(R"({"front_images": ["/img/A.png", "/img/a.png"],
    "crop_boxes_front": {"/img/a.png": [0.1, 0.1, 0.9, 0.9], "/img/A.png": [0.2, 0.2, 0.8, 0.8]},
    "back_images_per_card": {"/img/a.png": "/backs/blue.png", "/img/A.png": "/backs/orange.png"}})");
  ASSERT_EQ(p.CropBoxesFront.Count(), 2);
  EXPECT_EQ(p.CropBoxesFront.GetBox("/img/A.png"), MakeCropBox(0.2, 0.2, 0.8, 0.8));
  EXPECT_EQ(p.CropBoxesFront.GetBox("/img/a.png"), MakeCropBox(0.1, 0.1, 0.9, 0.9));
  ASSERT_EQ(p.BackImagesPerCard.Count(), 2);
  EXPECT_EQ(p.EffectiveBackPathForCard("/img/A.png"), "/backs/orange.png");
  EXPECT_EQ(p.EffectiveBackPathForCard("/img/a.png"), "/backs/blue.png");

  TDeckProject again;
  again.FromJSONString(p.ToJSONString());
  EXPECT_EQ(again, p);
  // The writer puts /img/A.png before /img/a.png, which is not the order in which they were read.
  EXPECT_TRUE(p.ToJSONString().contains(
      "\"back_images_per_card\" : {\r\n    \"/img/A.png\" : \"/backs/orange.png\",\r\n    "
      "\"/img/a.png\" : \"/backs/blue.png\"\r\n  }"));
}

TEST(ProjectText, UnknownMembersAreDroppedAndTheVersionIsWrittenAsOne) {
  TDeckProject p;
  p.FromJSONString(R"({"format_version": 3, "extra": {"a": 1}, "card_width": 70})");
  const QString text = p.ToJSONString();
  EXPECT_FALSE(text.contains("extra"));
  // Whatever format_version was read, the writer starts with version 1 and keeps only the members
  // it knows.
  EXPECT_TRUE(text.startsWith("{\r\n  \"format_version\" : 1,\r\n"));
}

TEST(ProjectText, BadDocumentsFailWithAClearMessageAndChangeNothing) {
  const QString deep = QString(20000, '[') + QString(20000, ']');
  struct Case {
    QString text;
    QString message;  // the start of the error's message
  } cases[] = {
      {"[]", "Contenu de projet invalide"},
      {"42", "Contenu de projet invalide"},
      {"\"text\"", "Contenu de projet invalide"},
      {"", "Contenu de projet invalide"},
      {" \r\n\t", "Contenu de projet invalide"},
      {"{\r\n  \"a\" : 1,\r\n  \"b\" : [1, 2", "JSON invalide (ligne 3, colonne 14) : "},
      {"{\"a\": 1} x", "JSON invalide (ligne 1, colonne 10) : "},
      {"{\"card_width\": 1e400}", "JSON invalide (ligne 1, colonne "},
      {QString::fromLatin1("\x01\x02\xff\xfe garbage"), "JSON invalide"},
      {deep, "JSON invalide (ligne 1, colonne "},
      {"{\"front_images\": [\"/a.png\", 5]}", "Contenu de projet invalide : l'élément 2"},
      {"{\"crop_boxes_front\": {\"/a.png\": [0, \"0\", 1, 1]}}", "Contenu de projet invalide : "},
      {"{\"crop_box_back\": [0, 0, null, 1]}", "Contenu de projet invalide : "},
  };
  // Wrong types inside front_images, a crop box list or crop_box_back are fatal here, unlike the
  // member values that are only named. Either way the project built by RichProject must still
  // equal an untouched copy, so a failed read leaves no field assigned.
  const TDeckProject before = RichProject();
  for (const Case& c : cases) {
    TDeckProject p = RichProject();
    try {
      p.FromJSONString(c.text);
      ADD_FAILURE() << "accepted: " << c.text.left(60).toStdString();
    } catch (const QuilloryError& e) {
      EXPECT_TRUE(e.Message().startsWith(c.message)) << e.Message().toStdString();
    }
    EXPECT_EQ(p, before) << c.text.left(60).toStdString();
  }
}

TEST(ProjectFile, ByteOrderMarksAreHonoured) {
  const QString text = RichProject().ToJSONString();
  // The same text is stored as UTF-8 with its mark and as UTF-16 in both byte orders, and each
  // must load to the same project.
  QStringEncoder le(QStringConverter::Utf16LE), be(QStringConverter::Utf16BE);
  const QByteArray files[] = {
      "\xEF\xBB\xBF" + text.toUtf8(),
      QByteArray("\xFF\xFE") + QByteArray(le(text)),
      QByteArray("\xFE\xFF") + QByteArray(be(text)),
  };
  for (const QByteArray& bytes : files) {
    WriteBytes("deck.json", bytes);
    TDeckProject p;
    p.IsDirty = true;
    p.LoadFromFile("deck.json");
    EXPECT_EQ(p.ProjectPath, "deck.json");
    // Unlike FromJSONString, LoadFromFile records the path it read and clears IsDirty.
    EXPECT_FALSE(p.IsDirty);
    p.ProjectPath.clear();
    EXPECT_EQ(p, RichProject());
  }
}

TEST(ProjectFile, LoadErrorsLeaveTheOpenProjectAsItWas) {
  QDir().mkdir("folder.json");
  WriteBytes("broken.json", "{\"front_images\": [\"/x.png\"");
  // Neither a folder with a .json name, nor a missing path, nor a file cut off inside a list may
  // load. Path and dirty flag are set to values that a successful load would change, so the
  // equality check covers them too.
  for (const char* path : {"missing.json", "folder.json", "broken.json"}) {
    TDeckProject p = RichProject();
    p.ProjectPath = "/open.json";
    p.IsDirty = true;
    TDeckProject before = p;
    EXPECT_THROW(p.LoadFromFile(path), QuilloryError) << path;
    EXPECT_EQ(p, before) << path;
  }
}

TEST(ProjectFile, SaveMakesABackupOnlyWhenOverwriting) {
  TDeckProject p = RichProject();
  // No file exists yet at this path, so there is nothing to back up and no .bak appears; the save
  // still records the new ProjectPath.
  SaveProjectWithBackup(p, "saved.json");
  EXPECT_FALSE(QFile::exists("saved.json.bak"));
  EXPECT_EQ(p.ProjectPath, "saved.json");

  const QByteArray first = ReadBytes("saved.json");
  // A backup is planted to show that the next save replaces it with the previous content of
  // saved.json, not with the new text.
  WriteBytes("saved.json.bak", "older backup");
  p.CardWidth = 99;
  SaveProjectWithBackup(p, "saved.json");
  EXPECT_EQ(ReadBytes("saved.json.bak"), first);
  EXPECT_TRUE(ReadBytes("saved.json").contains("9.9000000000000000E+001"));
}

TEST(ProjectFile, AFailedSaveKeepsTheOldFileTheBackupAndTheProjectState) {
  QDir().mkdir("locked");
  WriteBytes("locked/deck.json", "previous content");
  WriteBytes("locked/deck.json.bak", "previous backup");
  // The test is skipped where the folder cannot be made read-only, since the save could not then
  // be made to fail.
  if (!LockFolder("locked")) GTEST_SKIP() << "this machine cannot make a folder read-only";

  TDeckProject p = RichProject();
  p.ProjectPath = "/elsewhere.json";
  p.IsDirty = true;
  try {
    SaveProjectWithBackup(p, "locked/deck.json");
    ADD_FAILURE() << "the save reported success";
  } catch (const QuilloryError& e) {
    // The message must name the path that failed.
    EXPECT_TRUE(e.Message().contains("locked")) << e.Message().toStdString();
  }
  // Writing the project straight away fails the same way.
  EXPECT_THROW(p.SaveToFile("locked/deck.json"), QuilloryError);
  UnlockFolder("locked");

  EXPECT_EQ(ReadBytes("locked/deck.json"), "previous content");
  EXPECT_EQ(ReadBytes("locked/deck.json.bak"), "previous backup");
  // Exactly the two original files remain, counting hidden ones, so the failed save leaves no
  // temporary or partial file behind.
  EXPECT_EQ(QDir("locked").entryList(QDir::Files | QDir::Hidden).size(), 2);
  EXPECT_EQ(p.ProjectPath, "/elsewhere.json");
  // A failed save keeps the project's own path and dirty flag.
  EXPECT_TRUE(p.IsDirty);
}
