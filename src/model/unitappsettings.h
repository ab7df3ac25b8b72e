// What the program remembers between runs: last folders, window placement and the
// recent projects, kept in settings.ini in the user's configuration folder.
#pragma once

#include <QString>
#include <QStringList>

// The per-user application-data folder followed by "Quillory"; it also holds the
// recovery files.
QString ConfigFolder();
QString SettingsFileName();

inline constexpr int MAX_RECENT_PROJECTS = 8;

class TAppSettings {
 public:
  QString LastImportDir;
  QString LastProjectDir;
  int WinLeft = -1;
  int WinTop = -1;
  int WinWidth = -1;  // -1: no placement known
  int WinHeight = -1;
  QStringList RecentProjects;  // most recent first
  // The print preview's size and its settings panel's width (-1: none known).
  int PreviewWidth = -1;
  int PreviewHeight = -1;
  int PreviewPanelWidth = -1;

  // Creates the configuration folder; a missing file leaves the fields as they are.
  void Load();
  // Updates the file atomically, keeping keys it does not write.
  void Save() const;
  // Save for callers whose own work is already done: a settings file that cannot be
  // written only loses the remembered values. False when it failed.
  bool TrySave() const;
  void AddRecentProject(const QString& path);
};
