// settings.ini: first run, reading with defaults, the recent list, and updates that
// keep what the program did not write.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "quilloryerror.h"
#include "testfiles.h"
#include "unitappsettings.h"

namespace {
// Creates the file with the two bytes {} and returns its absolute path, so a recent-project entry
// points at a file that exists when Load checks it.
QString Touch(const QString& name) {
  WriteBytes(name, "{}");
  return QFileInfo(name).absoluteFilePath();
}

// The settings folder is made first because the file lives inside it; the INI text goes in exactly
// as given, so tests can plant malformed lines.
void WriteSettings(const QByteArray& ini) {
  QDir().mkpath(ConfigFolder());
  WriteBytes(SettingsFileName(), ini);
}
}  // namespace

TEST(AppSettings, LivesInTheUsersDataFolder) {
  EXPECT_EQ(SettingsFileName(),
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                "/Quillory/settings.ini");
  // Ties the settings file to the folder named by XDG_DATA_HOME, so what these tests read and
  // write follows that variable.
  EXPECT_TRUE(SettingsFileName().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
}

// Load on a missing file must create the folder yet write nothing, leaving the defaults: WinWidth
// -1 and an empty recent list.
TEST(AppSettings, FirstRunCreatesTheFolderButNoFile) {
  TAppSettings s;
  s.Load();
  EXPECT_TRUE(QDir(ConfigFolder()).exists());
  EXPECT_FALSE(QFile::exists(SettingsFileName()));
  EXPECT_EQ(s.WinWidth, -1);
  EXPECT_TRUE(s.RecentProjects.isEmpty());

  s.Save();  // no placement known: no Window section
  EXPECT_FALSE(ReadBytes(SettingsFileName()).contains("[Window]"));
}

TEST(AppSettings, ReadsValuesWithDefaultsAndSkipsRecentFilesThatAreGone) {
  const QString a = Touch("a.json"), c = Touch("c.json");
  // Covers a line with no equals sign, non-ASCII and backslash paths kept literally, numbers that
  // are not integers or do not fit, a huge Count, a missing file, an empty entry and a key with a
  // leading zero.
  WriteSettings(
      "garbage line without equals\n"
      "[Paths]\n"
      "LastImportDir=/images/été\n"
      "LastProjectDir=C:\\Decks\n"
      "[Window]\n"
      "Left=10\nTop=-20\nWidth=12abc\nHeight=99999999999\n"
      "[RecentProjects]\n"
      "Count=1000000000\n"
      "File0=" +
      a.toUtf8() + "\nFile1=/gone.json\nFile2=" + c.toUtf8() + "\nFile3=\nFile02=" + a.toUtf8() +
      "\n");
  TAppSettings s;
  s.Load();
  EXPECT_EQ(s.LastImportDir, QString::fromUtf8("/images/été"));
  EXPECT_EQ(s.LastProjectDir, "C:\\Decks");
  EXPECT_EQ(s.WinLeft, 10);
  EXPECT_EQ(s.WinTop, -20);
  EXPECT_EQ(s.WinWidth, -1);   // not an integer
  EXPECT_EQ(s.WinHeight, -1);  // out of range
  // File1 is gone and File3 is empty, so both drop out; a comes back once although File02 also
  // names it, and the huge Count reads no further than the entries present.
  EXPECT_EQ(s.RecentProjects, (QStringList{a, c}));
}

TEST(AppSettings, CountLimitsTheEntriesRead) {
  const QString a = Touch("a.json"), b = Touch("b.json");
  // File1 names an existing file, but Count=1 stops reading after File0.
  WriteSettings("[RecentProjects]\nCount=1\nFile0=" + a.toUtf8() + "\nFile1=" + b.toUtf8() + "\n");
  TAppSettings s;
  s.Load();
  EXPECT_EQ(s.RecentProjects, QStringList{a});
}

TEST(AppSettings, SaveUpdatesTheFileAndKeepsForeignKeys) {
  const QString a = Touch("a.json"), b = Touch("b.json");
  WriteSettings(
      "[Window]\nLeft=1\nTop=2\nWidth=800\nHeight=600\n"
      "[Other]\nKeep=me, with a comma\n"
      "[RecentProjects]\nCount=3\nFile0=" +
      a.toUtf8() + "\nFile1=/gone.json\nFile2=" + b.toUtf8() + "\nFile5=/old.json\n");
  TAppSettings s;
  s.Load();
  s.WinWidth = -1;                 // no placement: the Window section stays as it was
  s.LastImportDir = "/new\nline";  // cannot be one INI line: written empty
  s.Save();

  const QByteArray ini = ReadBytes(SettingsFileName());
  EXPECT_TRUE(ini.contains("Keep=me, with a comma"));
  EXPECT_TRUE(ini.contains("Width=800"));
  // Load dropped /gone.json, so two entries remain and Count goes from 3 to 2; the newline in the
  // check keeps a longer number such as 20 from matching.
  EXPECT_TRUE(ini.contains("Count=2\n"));
  EXPECT_TRUE(ini.contains("File5=/old.json"));  // left over, ignored because of Count
  EXPECT_FALSE(ini.contains("line"));

  // A fresh object rereads what Save wrote: the Window section left as it was still gives 800.
  TAppSettings again;
  again.Load();
  EXPECT_EQ(again.RecentProjects, (QStringList{a, b}));
  EXPECT_EQ(again.WinWidth, 800);
  EXPECT_EQ(again.LastImportDir, "");

  // With all four placement values set, Save now writes the Window section, and a non-ASCII folder
  // name has to survive the round trip.
  again.WinLeft = 5, again.WinTop = 6, again.WinWidth = 1024, again.WinHeight = 768;
  again.LastProjectDir = QString::fromUtf8("/décks");
  again.Save();
  TAppSettings third;
  third.Load();
  EXPECT_EQ(third.WinLeft, 5);
  EXPECT_EQ(third.WinHeight, 768);
  EXPECT_EQ(third.LastProjectDir, QString::fromUtf8("/décks"));
}

TEST(AppSettings, RecentListHoldsEightPathsMostRecentFirstWithoutRepeats) {
  TAppSettings s;
  // Nine additions into a list that keeps eight: p1 is pushed out and p9 sits first.
  for (int i = 1; i <= 9; ++i) s.AddRecentProject(QString("/p%1.json").arg(i));
  ASSERT_EQ(s.RecentProjects.size(), 8);
  EXPECT_EQ(s.RecentProjects.first(), "/p9.json");
  EXPECT_EQ(s.RecentProjects.last(), "/p2.json");  // the oldest was dropped

  s.AddRecentProject("/p5.json");
  EXPECT_EQ(s.RecentProjects.size(), 8);
  EXPECT_EQ(s.RecentProjects.first(), "/p5.json");  // moved up, not repeated
  EXPECT_EQ(s.RecentProjects.count("/p5.json"), 1);

  // Another letter case is another file: both stay listed.
  s.AddRecentProject("/P5.JSON");
  // The comparison keeps letter case, so /P5.JSON goes on top and /p5.json slides to second.
  EXPECT_EQ(s.RecentProjects.mid(0, 2), (QStringList{"/P5.JSON", "/p5.json"}));
}

TEST(AppSettings, AFailedSaveKeepsTheOldFileAndIsReported) {
  TAppSettings s;
  s.Load();
  s.LastImportDir = "/first";
  s.Save();
  // From here on, writing in the settings folder is expected to fail; a machine that cannot lock a
  // folder skips the rest.
  if (!LockFolder(ConfigFolder())) GTEST_SKIP() << "this machine cannot make a folder read-only";
  s.LastImportDir = "/second";
  EXPECT_THROW(s.Save(), QuilloryError);
  // TrySave reports the same failure by returning false instead of throwing.
  EXPECT_FALSE(s.TrySave());
  // Unlocked before the reread and the last TrySave, which must be able to write again.
  UnlockFolder(ConfigFolder());
  TAppSettings stored;
  stored.Load();
  // The failed save left the earlier file whole: it still holds /first.
  EXPECT_EQ(stored.LastImportDir, "/first");
  EXPECT_TRUE(s.TrySave());
}
