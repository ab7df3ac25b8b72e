// Small file helpers for tests.
#pragma once

#include <QByteArray>
#include <QString>
#include <ostream>

QByteArray ReadBytes(const QString& path);
void WriteBytes(const QString& path, const QByteArray& bytes);

// Makes a folder refuse new files, also for root (through the immutable flag), so
// that failed writes can be tested. False when this machine cannot do it.
bool LockFolder(const QString& path);
void UnlockFolder(const QString& path);
void UnlockAllFolders();

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}
