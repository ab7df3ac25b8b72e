#include "unitappsettings.h"

#include <SimpleIni.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <map>

#include "fileio.h"
#include "quilloryerror.h"

namespace {
QString Text(const CSimpleIniA& ini, const char* section, const char* key) {
  return QString::fromUtf8(ini.GetValue(section, key, ""));
}

// The whole value must be a 32-bit integer; anything else gives the default.
int Integer(const CSimpleIniA& ini, const char* section, const char* key, int defaultValue) {
  bool ok = false;
  const int value = Text(ini, section, key).trimmed().toInt(&ok);
  return ok ? value : defaultValue;
}

void SetText(CSimpleIniA& ini, const char* section, const char* key, const QString& value) {
  // A line break would end the value early and turn the rest into lines of the file.
  const QString oneLine = (value.contains('\n') || value.contains('\r')) ? QString() : value;
  ini.SetValue(section, key, oneLine.toUtf8().constData());
}

void SetInteger(CSimpleIniA& ini, const char* section, const char* key, int value) {
  ini.SetValue(section, key, QByteArray::number(value).constData());
}

// Reads the existing file, if any, into `ini`, which then writes key=value without spaces.
void OpenSettingsFile(CSimpleIniA& ini) {
  ini.SetUnicode(true);
  ini.SetSpaces(false);
  const QString path = SettingsFileName();
  if (FileExists(path)) {
    const QByteArray bytes = ReadWholeFile(path);
    ini.LoadData(bytes.constData(), size_t(bytes.size()));
  }
}
}  // namespace

QString ConfigFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/Quillory");
}

QString SettingsFileName() { return ConfigFolder() + QStringLiteral("/settings.ini"); }

void TAppSettings::Load() {
  const QString folder = QFileInfo(SettingsFileName()).path();
  if (!folder.isEmpty()) QDir().mkpath(folder);
  if (!FileExists(SettingsFileName())) return;

  CSimpleIniA ini;
  try {
    OpenSettingsFile(ini);
  } catch (const QuilloryError&) {
    return;  // an unreadable file is a first run
  }
  LastImportDir = Text(ini, "Paths", "LastImportDir");
  LastProjectDir = Text(ini, "Paths", "LastProjectDir");
  WinLeft = Integer(ini, "Window", "Left", -1);
  WinTop = Integer(ini, "Window", "Top", -1);
  WinWidth = Integer(ini, "Window", "Width", -1);
  WinHeight = Integer(ini, "Window", "Height", -1);

  // Entries File0 .. File<Count-1>, in order. Only the keys the file really has are
  // visited, so a huge Count costs nothing.
  RecentProjects.clear();
  const int count = Integer(ini, "RecentProjects", "Count", 0);
  std::map<int, QString> byPosition;
  CSimpleIniA::TNamesDepend keys;
  ini.GetAllKeys("RecentProjects", keys);
  for (const auto& key : keys) {
    const QString name = QString::fromUtf8(key.pItem);
    bool ok = false;
    const int i = name.mid(4).toInt(&ok);
    if (name.startsWith(QLatin1String("File"), Qt::CaseInsensitive) && ok && i >= 0 && i < count &&
        name.mid(4) == QString::number(i))
      byPosition[i] = Text(ini, "RecentProjects", key.pItem);
  }
  for (const auto& [position, path] : byPosition)
    if (!path.isEmpty() && FileExists(path)) RecentProjects << path;
}

void TAppSettings::Save() const {
  CSimpleIniA ini;
  OpenSettingsFile(ini);
  SetText(ini, "Paths", "LastImportDir", LastImportDir);
  SetText(ini, "Paths", "LastProjectDir", LastProjectDir);
  if (WinWidth > 0) {
    SetInteger(ini, "Window", "Left", WinLeft);
    SetInteger(ini, "Window", "Top", WinTop);
    SetInteger(ini, "Window", "Width", WinWidth);
    SetInteger(ini, "Window", "Height", WinHeight);
  }
  SetInteger(ini, "RecentProjects", "Count", int(RecentProjects.size()));
  for (int i = 0; i < RecentProjects.size(); ++i)
    SetText(ini, "RecentProjects", QByteArray("File" + QByteArray::number(i)).constData(),
            RecentProjects[i]);

  std::string text;
  if (ini.Save(text) < 0) throw QuilloryError(QStringLiteral("Impossible de pr\u00e9parer les r\u00e9glages"));
  QDir().mkpath(ConfigFolder());
  WriteFileAtomically(SettingsFileName(), QByteArray::fromStdString(text));
}

void TAppSettings::AddRecentProject(const QString& path) {
  for (int i = 0; i < RecentProjects.size(); ++i) {
    if (RecentProjects[i].compare(path, Qt::CaseInsensitive) == 0) {
      RecentProjects.removeAt(i);
      break;
    }
  }
  RecentProjects.insert(0, path);
  while (RecentProjects.size() > MAX_RECENT_PROJECTS) RecentProjects.removeLast();
}
