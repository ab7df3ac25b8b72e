// The layout and printing members of a project: written only when set (a project that
// uses none keeps its text), read back, clamped to their range; and the printer profiles
// kept in the settings file.
#include <gtest/gtest.h>

#include <QDir>

#include "DeckDataModel.h"
#include "printerprofiles.h"
#include "testfiles.h"
#include "unitappsettings.h"

TEST(PrintKeys, WrittenOnlyWhenSetAndReadBack) {
  const QString plain = TDeckProject().ToJSONString();
  struct Case {
    std::function<void(TDeckProject&)> set;
    const char* written;  // nullptr: nothing is added
  } cases[] = {
      {[](TDeckProject& p) { p.SpacingYMM = 6; }, "\"spacing_y_mm\" : 6.0000000000000000E+000"},
      {[](TDeckProject& p) { p.SpacingYMM = p.Spacing; }, nullptr},  // the same as the columns
      {[](TDeckProject& p) { p.FillWithTurnedCards = true; }, "\"fill_with_turned_cards\" : true"},
      {[](TDeckProject& p) { p.PrintMode = TPrintMode::Fold; }, "\"print_mode\" : \"fold\""},
      {[](TDeckProject& p) { p.PrintMode = TPrintMode::Manual; }, "\"print_mode\" : \"manual\""},
      {[](TDeckProject& p) { p.PrintMode = TPrintMode::Single; }, "\"print_mode\" : \"single\""},
      {[](TDeckProject& p) { p.PrintScaleXPct = 99.5; },
       "\"print_scale_x_pct\" : 9.9500000000000000E+001"},
      {[](TDeckProject& p) { p.PrintScaleYPct = 100.25; },
       "\"print_scale_y_pct\" : 1.0025000000000000E+002"},
  };
  for (const Case& c : cases) {
    TDeckProject p;
    c.set(p);
    const QString text = p.ToJSONString();
    if (!c.written) {
      EXPECT_EQ(text, plain);
      continue;
    }
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.written))) << text.toStdString();
    TDeckProject read;
    read.FromJSONString(text);
    EXPECT_EQ(read, p) << c.written;
  }
}

TEST(PrintKeys, ValuesOutsideTheirRangeAreClampedAndUnknownModesAreDuplex) {
  TDeckProject p;
  p.FromJSONString(
      "{\"spacing_y_mm\": 80, \"print_scale_x_pct\": 90, \"print_scale_y_pct\": 120, "
      "\"print_mode\": \"sideways\", \"fill_with_turned_cards\": 1}");
  EXPECT_EQ(p.SpacingY(), SPACING_Y_MAX_MM);
  EXPECT_EQ(p.PrintScaleXPct, PRINT_SCALE_MIN_PCT);
  EXPECT_EQ(p.PrintScaleYPct, PRINT_SCALE_MAX_PCT);
  EXPECT_EQ(p.PrintMode, TPrintMode::Duplex);
  EXPECT_FALSE(p.FillWithTurnedCards);
  EXPECT_EQ(TDeckProject().SpacingY(), TDeckProject().Spacing);
}

// Profiles are saved beside the other settings, read back in order, and applied to a
// project; entries a hand (or a broken program) spoilt are skipped, never fatal.
TEST(PrinterProfiles, SavedReloadedAppliedAndBrokenOnesSkipped) {
  TAppSettings settings;
  settings.LastImportDir = "/photos";
  settings.Save();
  const TPrinterProfile laser{"Laser bac 2", 0.4, -1.2, 99.6, 100.3};
  const TPrinterProfile jet{"Jet d'encre", -2, 0, 100, 99.8};
  SavePrinterProfiles({laser, jet});
  EXPECT_EQ(LoadPrinterProfiles(), (std::vector<TPrinterProfile>{laser, jet}));
  TAppSettings again;
  again.Load();
  EXPECT_EQ(again.LastImportDir, "/photos");  // the rest of the file is kept

  TDeckProject project;
  ApplyPrinterProfile(project, *FindPrinterProfile(LoadPrinterProfiles(), "Laser bac 2"));
  EXPECT_EQ(PrinterProfileFromProject("Laser bac 2", project), laser);
  EXPECT_EQ(FindPrinterProfile(LoadPrinterProfiles(), "laser bac 2"), nullptr);

  QByteArray ini = ReadBytes(SettingsFileName());
  ini += "Profile7=Laser bac 2;1;1;100;100\n";  // a name already used
  ini += "Profile8=Trop;1;1;120;100\n";         // a scale out of range
  ini += "Profile9=Court;1;1\n";                // fields missing
  ini += "Profile10=Texte;a;b;c;d\n";           // not numbers
  ini += "Profile11=Dernier;0;0;100;101\n";
  WriteBytes(SettingsFileName(), ini);
  const std::vector<TPrinterProfile> read = LoadPrinterProfiles();
  ASSERT_EQ(read.size(), 3u) << ini.toStdString();
  EXPECT_EQ(read[0], laser);
  EXPECT_EQ(read[2].Name, "Dernier");
  EXPECT_FALSE(IsValidPrinterProfileName(" espace"));
  EXPECT_FALSE(IsValidPrinterProfileName("a;b"));
}
