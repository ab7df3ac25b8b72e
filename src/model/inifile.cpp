/*
 * Wraps a SimpleIni document behind a private implementation, so the header needs no SimpleIni
 * include. Load clears the document and reads the whole file through ReadWholeFile. Value, Keys,
 * SetValue and RemoveSection work on that in-memory copy, and Save renders it to text and writes
 * it atomically.
 */
#include "inifile.h"

#include <SimpleIni.h>

#include "fileio.h"
#include "quilloryerror.h"

struct TIniFile::TImpl {
  CSimpleIniA Ini{/*isUtf8=*/true};
};

TIniFile::TIniFile() : F(std::make_unique<TImpl>()) {
  // Keys are written as key=value, with no spaces around the equals sign.
  F->Ini.SetSpaces(false);
}
TIniFile::~TIniFile() = default;

void TIniFile::Load(const QString& path) {
  // Clearing first means a missing file leaves an empty document, not the keys of an earlier Load.
  F->Ini.Reset();
  if (!FileExists(path)) return;
  const QByteArray bytes = ReadWholeFile(path);
  F->Ini.LoadData(bytes.constData(), size_t(bytes.size()));
}

QString TIniFile::Value(const char* section, const QString& key) const {
  return QString::fromUtf8(F->Ini.GetValue(section, key.toUtf8().constData(), ""));
}

QStringList TIniFile::Keys(const char* section) const {
  CSimpleIniA::TNamesDepend keys;
  F->Ini.GetAllKeys(section, keys);
  QStringList names;
  for (const auto& key : keys) names << QString::fromUtf8(key.pItem);
  return names;
}

void TIniFile::SetValue(const char* section, const QString& key, const QString& value) {
  const bool oneLine = !value.contains('\n') && !value.contains('\r');
  F->Ini.SetValue(section, key.toUtf8().constData(), oneLine ? value.toUtf8().constData() : "");
}

void TIniFile::RemoveSection(const char* section) {
  F->Ini.Delete(section, nullptr);
}

void TIniFile::Save(const QString& path) const {
  std::string text;
  if (F->Ini.Save(text) < 0)
    throw QuilloryError(QStringLiteral("Impossible de préparer le fichier %1").arg(path));
  WriteFileAtomically(path, QByteArray::fromStdString(text));
}

int IniInteger(const QString& text, int defaultValue) {
  bool ok = false;
  // The text is trimmed first, so " 42 " gives 42, while "4.2" or "" fail and give the default.
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : defaultValue;
}
