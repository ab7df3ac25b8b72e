// Whole-file reads and atomic writes: a write goes to a temporary file in the target
// folder and replaces the target only once complete, so no file is ever half-written.
#pragma once

#include <QByteArray>
#include <QString>

bool FileExists(const QString& path);  // a regular file, links followed
// The absolute folder holding a file, ending with a separator.
QString FolderOfFile(const QString& path);
QByteArray ReadWholeFile(const QString& path);
void WriteFileAtomically(const QString& path, const QByteArray& bytes);
