// Card templates: loading rules, name clashes, file names, saving and deleting.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "DeckDataModel_templates.h"
#include "quilloryerror.h"
#include "testfiles.h"

namespace {
// Exercises TCardTemplateList and the template-file functions against folders created in the
// working directory. LoadFromFolder reads each .json file and skips the ones it cannot use,
// filling missing members with defaults. It also offers the built-in Poker Standard unless a file
// with that name, in any letter case, takes its place. Names stay sorted without regard to case,
// and GetItem and IndexOf ignore case too. SaveTemplateToFolder writes one fixed CRLF text under a
// sanitised file name, and DeleteTemplateFile matches the stored name exactly. The last two tests
// hold the shipped gabarits folder to that same form.
void WriteTemplateFile(const QString& folder, const QString& file, const QByteArray& json) {
  QDir().mkpath(folder);
  WriteBytes(folder + "/" + file, json);
}

QStringList Names(const TCardTemplateList& list) {
  QStringList names;
  for (int i = 0; i < list.Count(); ++i) names << list.NameAt(i);
  return names;
}
}  // namespace

TEST(Templates, WithoutUsableFilesOnlyTheBuiltInPokerIsOffered) {
  TCardTemplateList list;
  list.LoadFromFolder("no-such-folder");
  ASSERT_EQ(Names(list), QStringList{"Poker Standard"});
  // Lookup ignores letter case.
  EXPECT_EQ(*list.GetItem("poker standard"), BuiltInPokerTemplate());
  EXPECT_EQ(BuiltInPokerTemplate(),
            (TCardTemplate{"Poker Standard", TCardShape::csRectangle, 63.5, 88.9, 3.5}));

  // Junk of every kind is skipped silently.
  WriteTemplateFile("junk", "array.json", "[1, 2]");
  WriteTemplateFile("junk", "broken.json", "{\"name\": \"X\", ");
  WriteTemplateFile("junk", "noname.json", "{\"width_mm\": 50}");
  WriteTemplateFile("junk", "emptyname.json", "{\"name\": \"\", \"width_mm\": 50}");
  // A name and a height are not enough: without width_mm the file is skipped.
  WriteTemplateFile("junk", "nowidth.json", "{\"name\": \"No width\", \"height_mm\": 50}");
  // Only the .json extension is read, however valid the content.
  WriteTemplateFile("junk", "notes.txt", "{\"name\": \"Text\", \"width_mm\": 50}");
  // A folder whose name ends in .json is passed over rather than read.
  QDir().mkpath("junk/folder.json");
  list.LoadFromFolder("junk");
  EXPECT_EQ(Names(list), QStringList{"Poker Standard"});
}

TEST(Templates, MembersFallBackToTheirDefaults) {
  WriteTemplateFile(
      "tpl", "a.json",
      R"({"name": "Mini", "width_mm": 44, "height_mm": 68, "shape": "HEXAGON", "corner_radius_mm": 1})");
  WriteTemplateFile("tpl", "b.json", R"({"name": "Square-ish", "width_mm": 70})");
  WriteTemplateFile("tpl", "c.json", R"({"name": "Odd", "width_mm": "70", "shape": "Cercle"})");
  TCardTemplateList list;
  list.LoadFromFolder("tpl");

  // The built-in default is always offered beside the folder's own.
  ASSERT_EQ(Names(list), (QStringList{"Mini", "Odd", "Poker Standard", "Square-ish"}));
  // Shape names match regardless of case, so HEXAGON gives csHexagon.
  EXPECT_EQ(*list.GetItem("Mini"), (TCardTemplate{"Mini", TCardShape::csHexagon, 44, 68, 1}));
  // With height_mm missing, the height copies the width. A missing corner radius becomes 3, not
  // the built-in template's 3.5.
  EXPECT_EQ(*list.GetItem("Square-ish"),
            (TCardTemplate{"Square-ish", TCardShape::csRectangle, 70, 70, 3}));
  // A width given as a string falls back to 63.5, the height then copies that width, and the
  // unknown shape Cercle gives the rectangle.
  EXPECT_EQ(*list.GetItem("Odd"), (TCardTemplate{"Odd", TCardShape::csRectangle, 63.5, 63.5, 3}));
  EXPECT_EQ(list.GetItem("Absent"), nullptr);
  // Sorted without case the names run Mini, Odd, Poker Standard, Square-ish, so the upper-case
  // lookup finds index 3.
  EXPECT_EQ(list.IndexOf("SQUARE-ISH"), 3);
  EXPECT_EQ(list.IndexOf("Absent"), -1);
}

TEST(Templates, OrderIgnoresCaseAndAClashKeepsFirstSpellingWithLastValues) {
  WriteTemplateFile("tpl-order", "b.json", R"({"name": "Zeta", "width_mm": 10})");
  WriteTemplateFile("tpl-order", "a.json", R"({"name": "alpha", "width_mm": 20})");
  WriteTemplateFile("tpl-order", "t1.json",
                    R"({"name": "Tarot", "width_mm": 70, "height_mm": 120})");
  WriteTemplateFile("tpl-order", "t2.json",
                    R"({"name": "TAROT", "width_mm": 71, "height_mm": 121})");
  TCardTemplateList list;
  list.LoadFromFolder("tpl-order");
  // alpha sorts first despite its lower-case letter, and the two Tarot files collapse to one
  // entry.
  ASSERT_EQ(Names(list), (QStringList{"alpha", "Poker Standard", "Tarot", "Zeta"}));
  const TCardTemplate* tarot = list.GetItem("tarot");
  // The entry keeps the spelling from t1.json but takes its sizes from t2.json.
  EXPECT_EQ(tarot->WidthMM, 71);
  EXPECT_EQ(tarot->HeightMM, 121);
}

TEST(Templates, FileNamesAreSanitised) {
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {
      {"Poker Standard", "poker_standard.json"},
      {"Carré 7 cm", "carr_7_cm.json"},
      {"Tarot 70×120", "tarot_70120.json"},
      {"Bridge (US)", "bridge_us.json"},
      {"###", "gabarit.json"},
      {"éé", "gabarit.json"},
      {"  Mini  ", "__mini.json"},
      {"a-b_C", "a-b_c.json"},
      {"../../etc/passwd", "etcpasswd.json"},
  };
  // The cases show the rule. Letters are lower-cased and spaces become underscores, while hyphens
  // and underscores stay. Accented letters, ×, parentheses, slashes and dots are dropped, and an
  // empty result becomes gabarit.json. Leading spaces turn into underscores, but the trailing ones
  // leave nothing.
  for (const Case& c : cases)
    EXPECT_EQ(SanitizeTemplateFilename(QString::fromUtf8(c.name)), c.file) << c.name;
}

TEST(Templates, SaveWritesTheProgramsTextFormAndReplacesItsFile) {
  const QString name = QString::fromUtf8("Carré 7 cm");
  // The text uses CRLF and the same number form as the project file, and é is written as its two
  // UTF-8 bytes.
  SaveTemplateToFolder(name, TCardShape::csSquare, 70, 70, 2.5, "gabarits");
  EXPECT_EQ(ReadBytes("gabarits/carr_7_cm.json"),
            QByteArray("{\r\n"
                       "  \"name\" : \"Carr\xC3\xA9 7 cm\",\r\n"
                       "  \"shape\" : \"square\",\r\n"
                       "  \"width_mm\" : 7.0000000000000000E+001,\r\n"
                       "  \"height_mm\" : 7.0000000000000000E+001,\r\n"
                       "  \"corner_radius_mm\" : 2.5000000000000000E+000\r\n"
                       "}\r\n"));

  // The trailing slash must not change the target, so this overwrites the same file and the list
  // holds two templates, not three.
  SaveTemplateToFolder(name, TCardShape::csCircle, 80, 80, 0, "gabarits/");
  TCardTemplateList list;
  list.LoadFromFolder("gabarits");
  ASSERT_EQ(list.Count(), 2);  // the one saved, and the built-in default
  EXPECT_EQ(*list.GetItem(name), (TCardTemplate{name, TCardShape::csCircle, 80, 80, 0}));

  // Only one level is created.
  EXPECT_THROW(SaveTemplateToFolder("X", TCardShape::csSquare, 1, 1, 0, "no/such/parent"),
               QuilloryError);
}

TEST(Templates, DeleteFindsTheFileByItsExactName) {
  WriteTemplateFile("tpl-delete", "hand made.json", R"({"name": "Tarot", "width_mm": 70})");
  WriteTemplateFile("tpl-delete", "other.json", R"({"name": "Other", "width_mm": 70})");
  TCardTemplateList list;
  list.LoadFromFolder("tpl-delete");
  // Sorted as Other, Poker Standard, Tarot, the case-blind lookup puts the hand-made file's
  // template at index 2.
  EXPECT_EQ(list.IndexOf("tarot"), 2);

  // The file is found by the name stored inside it, not by its file name, and only an exact-case
  // match deletes it. Poker Standard has no file here, and a missing folder simply gives false.
  EXPECT_FALSE(DeleteTemplateFile("tarot", "tpl-delete"));  // letter case counts here
  EXPECT_FALSE(DeleteTemplateFile("Poker Standard", "tpl-delete"));
  EXPECT_FALSE(DeleteTemplateFile("Tarot", "no-such-folder"));
  EXPECT_TRUE(DeleteTemplateFile("Tarot", "tpl-delete"));
  EXPECT_FALSE(QFile::exists("tpl/hand made.json"));
  EXPECT_TRUE(DeleteTemplateFile("Other", "tpl-delete"));

  list.LoadFromFolder("tpl-delete");
  EXPECT_EQ(Names(list), QStringList{"Poker Standard"});
}

// A file of that name replaces the built-in default; it is never offered twice.
TEST(Templates, AFileNamedLikeTheDefaultReplacesIt) {
  WriteTemplateFile("tpl-poker", "p.json",
                    R"({"name": "POKER standard", "width_mm": 64, "height_mm": 89})");
  TCardTemplateList list;
  list.LoadFromFolder("tpl-poker");
  // Only one Poker entry remains, spelled as in the file.
  ASSERT_EQ(Names(list), QStringList{"POKER standard"});
  EXPECT_EQ(list.GetItem("Poker Standard")->WidthMM, 64);
}

// The shipped templates are built into the program, byte for byte as in the source.
TEST(Templates, TheShippedTemplatesAreBuiltIn) {
  // QUILLORY_SOURCE_DIR is joined to the folder name by literal concatenation. Both folders must
  // list the same .json files with identical bytes.
  const QString folder = QStringLiteral(QUILLORY_SOURCE_DIR "/gabarits");
  const QStringList files = QDir(folder).entryList({"*.json"}, QDir::Files);
  ASSERT_EQ(QDir(BUILT_IN_TEMPLATES_FOLDER).entryList({"*.json"}, QDir::Files), files);
  for (const QString& file : files)
    EXPECT_EQ(ReadBytes(QString(BUILT_IN_TEMPLATES_FOLDER) + "/" + file), ReadBytes(folder + "/" + file))
        << file.toStdString();
}

TEST(Templates, ShippedTemplatesLoadAndAreInTheProgramsOwnForm) {
  const QString folder = QStringLiteral(QUILLORY_SOURCE_DIR "/gabarits");
  const QStringList files = QDir(folder).entryList({"*.json"}, QDir::Files);
  ASSERT_GE(files.size(), 7);
  TCardTemplateList list;
  list.LoadFromFolder(folder);
  // The count equals the number of files although the built-in default is always offered. One
  // shipped file must therefore carry the Poker Standard name and replace it, which the last check
  // confirms.
  EXPECT_EQ(list.Count(), files.size());  // every file is valid and names its own template
  for (int i = 0; i < list.Count(); ++i) {
    const TCardTemplate* tpl = list.GetItem(list.NameAt(i));
    // Each shipped file sits under the name SanitizeTemplateFilename gives its template and holds
    // exactly the text TemplateFileText returns.
    EXPECT_EQ(ReadBytes(folder + "/" + SanitizeTemplateFilename(tpl->Name)), TemplateFileText(*tpl))
        << tpl->Name.toStdString();
  }
  const TCardTemplate* poker = list.GetItem("Poker Standard");
  ASSERT_NE(poker, nullptr);
  EXPECT_EQ(*poker, BuiltInPokerTemplate());
}
