// The recovery copy: the open project written every two minutes beside the settings,
// removed by a save or a normal close, and offered back at the next start if a run
// ended without either.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include "fileio.h"
#include "inifile.h"
#include "jsontext.h"
#include "quilloryerror.h"
#include "unit1.h"

QString AutosaveFilePath() {
  return ConfigFolder() + QStringLiteral("/autosave.json");
}
QString AutosaveMetaPath() {
  return ConfigFolder() + QStringLiteral("/autosave.ini");
}

void TForm1::AutosaveTick() {
  if (!FProject.IsDirty || !ProjectHasContent()) return;
  try {
    const QString folder = QFileInfo(AutosaveFilePath()).path();
    if (!folder.isEmpty()) QDir().mkpath(folder);
    WriteFileAtomically(AutosaveFilePath(), FProject.ToJSONString().toUtf8());
    TIniFile meta;
    meta.Load(AutosaveMetaPath());
    meta.SetValue("Autosave", "OriginalPath", FProject.ProjectPath);
    meta.SetValue("Autosave", "Timestamp",
                  AutosaveTimestampText(QDateTime::currentDateTime(), QLocale()));
    meta.Save(AutosaveMetaPath());
  } catch (const QuilloryError&) {
    // A full disk or a locked folder must not interrupt the user; the next tick retries.
  }
}

QString AutosaveTimestampText(const QDateTime& when, const QLocale& locale) {
  // The locale's long time names the time zone ("14:12:54 UTC"), which only
  // clutters the recovery question: its time fields are kept, its zone dropped.
  QString timeFormat = locale.timeFormat(QLocale::LongFormat);
  timeFormat.remove(QRegularExpression(QStringLiteral("\\s*t+")));
  return locale.toString(when.date(), QLocale::ShortFormat) + ' ' +
         locale.toString(when.time(), timeFormat.trimmed());
}

void TForm1::DeleteAutosaveFiles() {
  QFile::remove(AutosaveFilePath());
  QFile::remove(AutosaveMetaPath());
}

bool TForm1::CheckForAutosaveRecovery() {
  if (!FileExists(AutosaveFilePath())) return false;
  QString origPath, timestamp;
  if (FileExists(AutosaveMetaPath())) {
    try {
      TIniFile meta;
      meta.Load(AutosaveMetaPath());
      origPath = meta.Value("Autosave", "OriginalPath");
      timestamp = meta.Value("Autosave", "Timestamp");
    } catch (const QuilloryError&) {
      // Without its companion file the copy is still offered, untitled.
    }
  }

  QString question = QStringLiteral("Une sauvegarde automatique a été trouvée");
  if (!timestamp.isEmpty()) question += QStringLiteral(" (") + timestamp + ')';
  question += QStringLiteral(".\r\n");
  question += origPath.isEmpty()
                  ? QStringLiteral("(Ce projet n'avait pas encore été enregistré.)\r\n")
                  : QStringLiteral("Projet d'origine : ") + origPath + QStringLiteral("\r\n");
  question += QStringLiteral(
      "\r\nCela arrive généralement après un plantage ou une fermeture "
      "inattendue.\r\n"
      "Voulez-vous la restaurer ?");

  bool restored = false;
  if (FDialogs.Show(QStringLiteral("Sauvegarde automatique trouvée"), question, TMsgIcon::Question,
                    {TMsgButton::Yes, TMsgButton::No}) == TMsgButton::Yes) {
    try {
      FProject.FromJSONString(DecodeJsonFileText(ReadWholeFile(AutosaveFilePath())));
      FProject.ProjectPath = origPath;
      FProject.IsDirty = true;
      restored = true;
    } catch (const QuilloryError& e) {
      FDialogs.Show(
          QStringLiteral("Erreur"),
          QStringLiteral("Impossible de restaurer la sauvegarde automatique : ") + e.Message(),
          TMsgIcon::Error, {TMsgButton::Ok});
    }
  }
  DeleteAutosaveFiles();
  return restored;
}
