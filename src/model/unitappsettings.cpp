/*
 * Keeps TAppSettings in settings.ini under the per-user generic data folder. Load fills the fields
 * only when the file exists and reads, keeping their defaults otherwise. Save merges the fields
 * into what the file already holds before writing, and TrySave turns Save's failure into false.
 * AddRecentProject keeps the recent list newest first and at most MAX_RECENT_PROJECTS long.
 */
#include "unitappsettings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <map>

#include "fileio.h"
#include "inifile.h"
#include "quilloryerror.h"

QString ConfigFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/Quillory");
}

QString SettingsFileName() {
  return ConfigFolder() + QStringLiteral("/settings.ini");
}

void TAppSettings::Load() {
  const QString folder = QFileInfo(SettingsFileName()).path();
  // The folder is made even on a first run, so later saves and recovery files have a place.
  if (!folder.isEmpty()) QDir().mkpath(folder);
  if (!FileExists(SettingsFileName())) return;

  TIniFile ini;
  try {
    ini.Load(SettingsFileName());
  } catch (const QuilloryError&) {
    return;  // an unreadable file is a first run
  }
  LastImportDir = ini.Value("Paths", "LastImportDir");
  LastProjectDir = ini.Value("Paths", "LastProjectDir");
  // -1 is the value these fields use for "not known", and Save writes them back only when they are
  // known.
  WinLeft = IniInteger(ini.Value("Window", "Left"), -1);
  WinTop = IniInteger(ini.Value("Window", "Top"), -1);
  WinWidth = IniInteger(ini.Value("Window", "Width"), -1);
  WinHeight = IniInteger(ini.Value("Window", "Height"), -1);
  PreviewWidth = IniInteger(ini.Value("PrintPreview", "Width"), -1);
  PreviewHeight = IniInteger(ini.Value("PrintPreview", "Height"), -1);
  PreviewPanelWidth = IniInteger(ini.Value("PrintPreview", "PanelWidth"), -1);

  // Entries File0 .. File<Count-1>, in order. Only the keys the file really has are
  // visited, so a huge Count costs nothing.
  RecentProjects.clear();
  const int count = IniInteger(ini.Value("RecentProjects", "Count"), 0);
  std::map<int, QString> byPosition;
  for (const QString& key : ini.Keys("RecentProjects")) {
    bool ok = false;
    // Requiring key.mid(4) to equal the number's own spelling rejects keys such as "File01", so
    // each position comes from one key; with Count 3, File3 and above are ignored.
    const int i = key.mid(4).toInt(&ok);
    if (key.startsWith(QLatin1String("File"), Qt::CaseInsensitive) && ok && i >= 0 && i < count &&
        key.mid(4) == QString::number(i))
      byPosition[i] = ini.Value("RecentProjects", key);
  }
  // The map yields positions in ascending order; paths whose file is gone are dropped, and the
  // list closes up without gaps.
  for (const auto& [position, path] : byPosition)
    if (!path.isEmpty() && FileExists(path)) RecentProjects << path;
}

void TAppSettings::Save() const {
  TIniFile ini;
  // Loading first lets sections and keys not set below survive the rewrite.
  ini.Load(SettingsFileName());
  ini.SetValue("Paths", "LastImportDir", LastImportDir);
  ini.SetValue("Paths", "LastProjectDir", LastProjectDir);
  // An unknown placement writes nothing, leaving the file's earlier values in place.
  if (WinWidth > 0) {
    ini.SetValue("Window", "Left", QString::number(WinLeft));
    ini.SetValue("Window", "Top", QString::number(WinTop));
    ini.SetValue("Window", "Width", QString::number(WinWidth));
    ini.SetValue("Window", "Height", QString::number(WinHeight));
  }
  if (PreviewWidth > 0 && PreviewHeight > 0) {
    ini.SetValue("PrintPreview", "Width", QString::number(PreviewWidth));
    ini.SetValue("PrintPreview", "Height", QString::number(PreviewHeight));
    ini.SetValue("PrintPreview", "PanelWidth", QString::number(PreviewPanelWidth));
  }
  // Stale File keys past a shrunk list stay in the file, but Load ignores them because it reads
  // only positions below Count.
  ini.SetValue("RecentProjects", "Count", QString::number(RecentProjects.size()));
  for (int i = 0; i < RecentProjects.size(); ++i)
    ini.SetValue("RecentProjects", "File" + QString::number(i), RecentProjects[i]);
  // The folder is made again, so Save does not depend on Load having run.
  QDir().mkpath(ConfigFolder());
  ini.Save(SettingsFileName());
}

bool TAppSettings::TrySave() const {
  try {
    Save();
    return true;
  } catch (const QuilloryError&) {
    return false;
  }
}

void TAppSettings::AddRecentProject(const QString& path) {
  // An equal entry is moved to the front rather than repeated; comparison is exact, so paths
  // differing only in case stay two entries.
  for (int i = 0; i < RecentProjects.size(); ++i) {
    if (RecentProjects[i] == path) {
      RecentProjects.removeAt(i);
      break;
    }
  }
  // Insertion comes before trimming: with eight entries and a new path, the oldest is the one
  // dropped.
  RecentProjects.insert(0, path);
  while (RecentProjects.size() > MAX_RECENT_PROJECTS) RecentProjects.removeLast();
}
