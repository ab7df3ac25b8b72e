// The colour a project asks for: its keys, the .cube tables it names, how a missing or
// broken table is told, and printer profiles that carry a printer's colour.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "DeckDataModel.h"
#include "colorlut.h"
#include "printerprofiles.h"
#include "projectcorrections.h"
#include "quilloryerror.h"
#include "testfiles.h"
#include "unitappsettings.h"

namespace {
// A 3D table of n entries a side whose every entry is f(r, g, b) of its lattice place.
QByteArray Cube3D(int n, const std::function<std::array<double, 3>(double, double, double)>& f,
                  const QByteArray& header = {}) {
  // Lines run with red fastest and blue slowest, each channel stepping from 0 to 1 in n − 1 equal
  // steps and written with six decimals; the header goes between the title and the size line.
  QByteArray text = "# made by a test\nTITLE \"essai\"\n" + header +
                    "LUT_3D_SIZE " + QByteArray::number(n) + "\n";
  for (int b = 0; b < n; ++b)
    for (int g = 0; g < n; ++g)
      for (int r = 0; r < n; ++r) {
        const auto v = f(r / double(n - 1), g / double(n - 1), b / double(n - 1));
        text += QByteArray::number(v[0], 'f', 6) + ' ' + QByteArray::number(v[1], 'f', 6) + ' ' +
                QByteArray::number(v[2], 'f', 6) + '\n';
      }
  return text;
}

// Returns the QuilloryError message, or a default-constructed string when the text parses, which
// the 65-entry check below compares against.
QString LutError(const QByteArray& text) {
  try {
    ParseCubeLut(text, "t.cube");
  } catch (const QuilloryError& e) {
    return e.Message();
  }
  return {};
}
}  // namespace

TEST(ColorKeys, WrittenOnlyWhenSetReadBackAndResolvedAgainstTheProject) {
  // The text of a default project, the reference that color keys must leave unchanged.
  const QString plain = TDeckProject().ToJSONString();
  for (const char* key : {"color_adjust", "color_adjust_per_card", "color_lut"})
    EXPECT_FALSE(plain.contains(key)) << key;
  // Neutral values and an empty table are no colour: the text stays the standard one.
  TDeckProject neutral;
  neutral.ColorAdjust = TColorAdjust{0, 0, 0, 1.0};
  // A deck adjustment equal to the neutral values writes no key, so the text matches the default
  // one.
  EXPECT_EQ(neutral.ToJSONString(), plain);
  EXPECT_FALSE(neutral.UsesColor());

  TDeckProject p;
  p.FrontImages = {"a.png", "b.png"};
  p.ColorAdjust = {10, -5, 0, 0.9};
  // A card's own neutral values are a choice: they replace the deck's +10.
  p.ColorAdjustPerCard.Set("b.png", TColorAdjust{});
  // a.png gets its own values with gamma 2; b.png's neutral ones are still stored.
  p.ColorAdjustPerCard.Set("a.png", TColorAdjust{0, 0, -100, 2});
  p.ColorLutPath = "tables/jet-encre.cube";
  const QString text = p.ToJSONString();
  // Gamma 0.9 is written as 9.0000000000000002E-001, the exact decimal value of the nearest
  // double, while the integer fields stay integers.
  EXPECT_TRUE(text.contains("  \"color_adjust\" : {\r\n    \"brightness\" : 10,\r\n"
                            "    \"contrast\" : -5,\r\n    \"saturation\" : 0,\r\n"
                            "    \"gamma\" : 9.0000000000000002E-001\r\n  },\r\n"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("\"color_lut\" : \"tables/jet-encre.cube\"\r\n}"))
      << text.toStdString();
  TDeckProject read;
  read.FromJSONString(text);
  EXPECT_EQ(read, p);
  EXPECT_EQ(read.ToJSONString(), text);
  // Per card: a.png has its own values, b.png its neutral ones, and c.png, with none stored, falls
  // back to the deck.
  EXPECT_EQ(read.ColorAdjustForCard("a.png", false).Saturation, -100);
  EXPECT_EQ(read.ColorAdjustForCard("b.png", false), TColorAdjust{});
  EXPECT_EQ(read.ColorAdjustForCard("c.png", false).Brightness, 10);
  // Backs follow the deck's values, even an image that is also a face with its own.
  EXPECT_EQ(read.ColorAdjustForCard("a.png", true).Brightness, 10);

  QTemporaryDir dir;
  WriteBytes(dir.filePath("deck.json"), text.toUtf8());
  TDeckProject loaded;
  // Loading from a file turns the relative table path, the per-card keys and the face paths into
  // paths under the project's folder, so they keep matching one another.
  loaded.LoadFromFile(dir.filePath("deck.json"));
  EXPECT_EQ(loaded.ColorLutPath, dir.filePath("tables/jet-encre.cube"));
  EXPECT_TRUE(loaded.ColorAdjustPerCard.Has(dir.filePath("a.png")));
  EXPECT_EQ(loaded.ColorAdjustForCard(loaded.FrontImages[0], false).Gamma, 2);
}

TEST(ColorKeys, ValuesAreClampedAndWrongOnesNamed) {
  struct Case {
    const char* members;
    TColorAdjust deck;
    int ignored;
  } cases[] = {
      {"\"color_adjust\": {\"brightness\": 250, \"contrast\": -101.4, \"gamma\": 9}",
       {100, -100, 0, 5}, 0},
      {"\"color_adjust\": {\"gamma\": 0.01, \"saturation\": 12.6}", {0, 0, 13, 0.2}, 0},
      {"\"color_adjust\": {\"gamma\": 0.876}", {0, 0, 0, 0.88}, 0},
      {"\"color_adjust\": {\"brightness\": \"10\"}", {}, 1},
      {"\"color_adjust\": [10, 0, 0, 1]", {}, 1},
      {"\"color_adjust_per_card\": {\"a.png\": 3, \"b.png\": {\"contrast\": 20}}", {}, 1},
      {"\"color_adjust_per_card\": [1]", {}, 1},
      {"\"color_lut\": 5", {}, 1},
  };
  for (const Case& c : cases) {
    TDeckProject p;
    p.FromJSONString(QStringLiteral("{%1}").arg(QString::fromUtf8(c.members)));
    // Numbers are brought into range (brightness 250 to 100, contrast −101.4 to −100, gamma 9 to 5
    // and 0.01 to 0.2) and rounded (saturation 12.6 to 13, gamma 0.876 to 0.88); a value of the
    // wrong type counts once in IgnoredValues and leaves the deck neutral.
    EXPECT_EQ(p.ColorAdjust, c.deck) << c.members;
    EXPECT_EQ(p.IgnoredValues.size(), c.ignored) << c.members;
  }
  TDeckProject p;
  // One bad card entry spoils only itself: b.png is still read.
  p.FromJSONString(
      "{\"color_adjust_per_card\": {\"a.png\": 3, \"b.png\": {\"contrast\": 20}}}");
  EXPECT_EQ(p.ColorAdjustPerCard.Count(), 1);
  EXPECT_EQ(p.ColorAdjustForCard("b.png", false).Contrast, 20);
  ASSERT_EQ(p.IgnoredValues.size(), 1);
  EXPECT_TRUE(p.IgnoredValues[0].startsWith(
      "Valeur ignorée pour « color_adjust_per_card » pour « a.png » : 3"))
      << p.IgnoredValues[0].toStdString();
}

TEST(ColorAdjustText, NamesWhatDiffersFromNeutralInFrench) {
  // Neutral values give an empty text; only differing fields appear, signed with + or the U+2212
  // minus, gamma with a decimal comma and two places.
  EXPECT_EQ(ColorAdjustText({}), "");
  EXPECT_EQ(ColorAdjustText({10, 0, 0, 0.9}), "luminosité +10, gamma 0,90");
  EXPECT_EQ(ColorAdjustText({-5, 20, -100, 1}),
            "luminosité \u22125, contraste +20, saturation \u2212100");
}

TEST(CubeLut, ReadsOneAndThreeDimensionalTablesWithTheirDomain) {
  // Size 3 gives 27 entries of three floats; the header sets the blue domain maximum to 2.
  const TColorLut lut3 = ParseCubeLut(
      Cube3D(3, [](double r, double g, double b) { return std::array{1 - r, g, b}; },
             "DOMAIN_MIN 0 0 0\nDOMAIN_MAX 1 1 2\n"),
      "t.cube");
  EXPECT_TRUE(lut3.Is3D);
  EXPECT_EQ(lut3.Size, 3);
  ASSERT_EQ(lut3.Values.size(), 27u * 3);
  EXPECT_FLOAT_EQ(lut3.Values[0], 1);      // red 0 turns to 1
  // Entry 2 is r = 1, g = b = 0 because red moves fastest, so its red is 1 − 1 = 0, stored at
  // index 3 × 2.
  EXPECT_FLOAT_EQ(lut3.Values[3 * 2], 0);  // the third entry: red 1, the fastest axis
  EXPECT_FLOAT_EQ(lut3.DomainMax[2], 2);

  const TColorLut lut1 = ParseCubeLut(
      "LUT_1D_SIZE 2\r\nLUT_1D_INPUT_RANGE 0.0 1.0\r\n1 1 1   # comment\r\n\r\n0 0 0\r\n", "t.cube");
  EXPECT_FALSE(lut1.Is3D);
  EXPECT_EQ(lut1.Size, 2);
  EXPECT_EQ(lut1.Values, (std::vector<float>{1, 1, 1, 0, 0, 0}));
}

TEST(CubeLut, AMalformedFileIsRefusedNamingItsLine) {
  struct Case {
    QByteArray text;
    const char* says;
  } cases[] = {
      {"LUT_3D_SIZE 2\n0 0 0\n1 0 0\n0 1\n", "ligne 4 : trois nombres attendus"},
      {"TITLE \"x\"\nLUT_3D_SIZE 66\n", "ligne 2 : taille de table attendue, un entier de 2 à 65"},
      {"LUT_3D_SIZE 2.5\n", "ligne 1 : taille de table attendue"},
      {"0 0 0\n", "ligne 1 : valeurs avant LUT_1D_SIZE ou LUT_3D_SIZE"},
      {"LUT_1D_SIZE 2\n0 0 0\n1 1 1\n1 1 1\n", "ligne 4 : plus de 2 lignes de valeurs"},
      {"LUT_1D_SIZE 3\n0 0 0\n1 1 1\n", "ligne 3 : 3 lignes de valeurs attendues, 2 trouvées"},
      {"LUT_1D_SIZE 2\nLUT_3D_SIZE 2\n", "ligne 2 : une seule taille de table est permise"},
      {"LUT_1D_SIZE 2\nDOMAIN_MIN 0 0 1\n", "ligne 2 : le minimum du domaine"},
      {"LUT_1D_SIZE 2\nDOMAIN_MAX 1 1\n", "ligne 2 : trois nombres attendus après DOMAIN_MAX"},
      {"LUT_1D_SIZE 2\nLUT_IN_VIDEO_RANGE\n", "ligne 2 : mot-clé inconnu « LUT_IN_VIDEO_RANGE »"},
      {"LUT_1D_SIZE 2\n0 0 0\nDOMAIN_MIN 0 0 0\n1 1 1\n", "ligne 3 : « DOMAIN_MIN » après"},
      {"LUT_1D_SIZE 2\n0 0 0\n1 1 nan\n", "ligne 3 : trois nombres attendus"},
      {"LUT_1D_SIZE 2\n0 0 0\n1 1 1x\n", "ligne 3 : trois nombres attendus"},
      {"", "ligne 0 : ni LUT_1D_SIZE ni LUT_3D_SIZE"},
  };
  for (const Case& c : cases) {
    const QString error = LutError(c.text);
    EXPECT_TRUE(error.startsWith("Table de couleurs invalide : « t.cube », ")) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << error.toStdString() << " / " << c.says;
  }
  // The largest table reads.
  EXPECT_EQ(LutError(Cube3D(65, [](double r, double g, double b) { return std::array{r, g, b}; })),
            "");
}

TEST(CubeLut, AMissingOrBrokenTableIsNamedAmongTheCorrectionsAndARewriteIsReadAgain) {
  QTemporaryDir dir;
  TDeckProject p;
  p.ColorLutPath = dir.filePath("jet-encre.cube");
  // A missing table does not stop printing; the correction names the path with native separators.
  EXPECT_EQ(ProjectCorrections(p),
            QStringList{"Table de couleurs introuvable : " + QDir::toNativeSeparators(p.ColorLutPath) +
                        " ; impression sans table"});
  WriteBytes(p.ColorLutPath, "LUT_1D_SIZE 2\n0 0 0\n");
  ASSERT_EQ(ProjectCorrections(p).size(), 1);
  EXPECT_TRUE(ProjectCorrections(p)[0].contains(", ligne 2 : 2 lignes de valeurs attendues, 1 trouvées ; impression sans table"))
      << ProjectCorrections(p)[0].toStdString();
  // Rewritten (a different size), the file is read again.
  WriteBytes(p.ColorLutPath, "LUT_1D_SIZE 2\n0 0 0\n1 1 1\n");
  EXPECT_EQ(ProjectCorrections(p), QStringList());
  // After the rewrite the table loads with its two entries.
  EXPECT_EQ(LoadColorLut(p.ColorLutPath)->Size, 2);
}

TEST(PrinterProfiles, CarryTheDeckColourAndOlderOnesReadNeutral) {
  TPrinterProfile jet{"Jet d'encre", 0, 0, 100, 100, 0};
  jet.Color = {10, 0, 0, 0.9};
  jet.ColorLutPath = "/tables/jet;encre.cube";
  const TPrinterProfile laser{"Laser", 0.5, 0, 100, 100, 0};
  // Profiles are stored in settings.ini, next to the program's other settings.
  SavePrinterProfiles({jet, laser});
  EXPECT_EQ(LoadPrinterProfiles(), (std::vector<TPrinterProfile>{jet, laser}));
  const QByteArray ini = ReadBytes(SettingsFileName());
  // The entry an older program reads is unchanged; a profile without colour has no key.
  EXPECT_TRUE(ini.contains("Profile0=Jet d'encre;0;0;100;100\n")) << ini.toStdString();
  EXPECT_TRUE(ini.contains("Colour0=10;0;0;0.9\n")) << ini.toStdString();
  EXPECT_FALSE(ini.contains("Colour1")) << ini.toStdString();

  TDeckProject project;
  project.ColorAdjust = {-20, 0, 0, 1};
  project.ColorLutPath = "/old.cube";
  ApplyPrinterProfile(project, jet);
  EXPECT_EQ(project.ColorAdjust, jet.Color);
  EXPECT_EQ(project.ColorLutPath, jet.ColorLutPath);
  // Capturing a profile from the deck gives back jet, so applying and capturing agree on these
  // fields.
  EXPECT_EQ(PrinterProfileFromProject("Jet d'encre", project), jet);
  // A profile saved before colour existed sets the deck back to neutral.
  ApplyPrinterProfile(project, laser);
  EXPECT_FALSE(project.UsesColor());

  WriteBytes(SettingsFileName(), "[PrinterProfiles]\nProfile0=Ancien;0;0;100;100\n"
                                 "Profile1=Gâché;0;0;100;100\nColour1=10;0;0;9\n");
  const std::vector<TPrinterProfile> read = LoadPrinterProfiles();
  // Gamma 9 is out of range; unlike a project value it is not clamped, and only Gâché is dropped.
  ASSERT_EQ(read.size(), 1u);  // a colour out of range spoils its profile alone
  // Ancien has no Colour0 key, so it reads as neutral with no table.
  EXPECT_EQ(read[0].Color, TColorAdjust{});
  EXPECT_EQ(read[0].ColorLutPath, "");
}
