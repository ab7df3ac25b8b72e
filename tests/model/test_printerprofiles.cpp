// The printer profiles kept in the settings file.
#include <gtest/gtest.h>

#include <QDir>

#include "DeckDataModel.h"
#include "printerprofiles.h"
#include "testfiles.h"
#include "unitappsettings.h"

// Profiles are saved beside the other settings, read back in order, and applied to a
// project; entries a hand (or a broken program) spoilt are skipped, never fatal.
TEST(PrinterProfiles, SavedReloadedAppliedAndBrokenOnesSkipped) {
  TAppSettings settings;
  settings.LastImportDir = "/photos";
  settings.Save();
  const TPrinterProfile laser{"Laser bac 2", 0.4, -1.2, 99.6, 100.3};
  const TPrinterProfile jet{"Jet d'encre", -2, 0, 100, 99.8, -0.35};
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
  ini += "Profile11=Dernier;0;0;100;101\n";  // saved before the rotation: it reads as 0
  ini += "Profile12=Tourne trop;0;0;100;100;2.5\n";
  ini += "Profile13=Sept;0;0;100;100;0.1;0\n";  // a value too many
  WriteBytes(SettingsFileName(), ini);
  const std::vector<TPrinterProfile> read = LoadPrinterProfiles();
  ASSERT_EQ(read.size(), 3u) << ini.toStdString();
  EXPECT_EQ(read[0], laser);
  EXPECT_EQ(read[1], jet);
  EXPECT_EQ(read[2].Name, "Dernier");
  EXPECT_EQ(read[2].BackRotationDeg, 0);
  // A profile without a rotation keeps the four values an older program reads.
  EXPECT_TRUE(ini.contains("Profile0=Laser bac 2;0.4;-1.2;99.6;100.3") &&
              !ini.contains("Profile0=Laser bac 2;0.4;-1.2;99.6;100.3;"))
      << ini.toStdString();
  EXPECT_TRUE(ini.contains("Profile1=Jet d'encre;-2;0;100;99.8;-0.35")) << ini.toStdString();
  EXPECT_FALSE(IsValidPrinterProfileName(" espace"));
  EXPECT_FALSE(IsValidPrinterProfileName("a;b"));
}
