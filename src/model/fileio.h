// Whole-file reads and atomic writes: a write goes to a temporary file in the target
// folder and replaces the target only once complete, so no file is ever half-written.
#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

bool FileExists(const QString& path);  // a regular file, links followed
// The absolute folder holding a file, ending with a separator.
QString FolderOfFile(const QString& path);

// Files larger than this are refused by ReadWholeFile: no file of ours comes near it, and
// a device such as /dev/zero must not grow a read without end.
inline constexpr qint64 MAX_READ_FILE_BYTES = qint64(64) << 20;
// The whole of a regular file (a FIFO or device is refused before it is opened, so a
// read can never block); at most `maxBytes`, beyond which `tooLargeMessage` is raised.
QByteArray ReadWholeFile(const QString& path, qint64 maxBytes = MAX_READ_FILE_BYTES,
                         const QString& tooLargeMessage = QString());
void WriteFileAtomically(const QString& path, const QByteArray& bytes);

// A file written through Device() into a temporary file beside `path`; Commit() makes
// sure every byte reached the disk before it replaces the target. Until then, and when
// anything fails, the target is untouched and the temporary file goes away. Errors are
// raised as QuilloryError with the reason in French ("Disque plein : …").
class TAtomicFile {
 public:
  // `shownAs`: the name messages give the file, when it is written under another one.
  explicit TAtomicFile(const QString& path, const QString& shownAs = QString());
  QIODevice& Device() { return FFile; }
  void Write(const QByteArray& bytes);
  void Commit();
  const QString& Path() const { return FPath; }

 private:
  [[noreturn]] void Fail(int savedErrno);
  QString FPath;  // as messages show it
  QSaveFile FFile;
};

// Removes a folder and everything in it, trying again while another thread still adds
// or removes files there; true once it is gone.
bool RemoveFolderTree(const QString& path);

// Why an operating-system call on `path` failed, in French, from the errno it left.
QString WriteFailureMessage(const QString& path, int savedErrno);
// "« path »", as every message of ours quotes a file.
QString QuotedPath(const QString& path);
