// A small INI file: text values by section and key. Loading keeps every key of the
// file, so saving after a few changes writes back what the program did not touch.
// Saving is atomic.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class TIniFile {
 public:
  TIniFile();
  ~TIniFile();
  // Reads the file if it exists; a missing file is an empty one. Raises QuilloryError
  // when the file exists but cannot be read.
  void Load(const QString& path);
  QString Value(const char* section, const QString& key) const;  // "" when absent
  QStringList Keys(const char* section) const;
  // A value with a line break cannot be one INI line: it is written empty.
  void SetValue(const char* section, const QString& key, const QString& value);
  void RemoveSection(const char* section);
  void Save(const QString& path) const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> F;
};

// The whole text must be a 32-bit integer; anything else gives the default.
int IniInteger(const QString& text, int defaultValue);
