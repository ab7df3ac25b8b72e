/*
 * Test file helpers. Whole-file reads and writes throw std::runtime_error when they fail. Folder
 * locking makes a folder refuse new files: as root it sets the immutable flag through ioctl, and
 * otherwise it drops write permission with chmod 0555. Each successful lock is recorded in gLocked
 * so that UnlockAllFolders can undo every one of them later, for example after a test that stopped
 * midway.
 */
#include "testfiles.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QStringList>

#include <stdexcept>

namespace {
// Locked paths not yet unlocked. A path locked twice is listed twice, and UnlockFolder's removeAll
// drops both entries.
QStringList gLocked;

bool SetImmutable(const QString& path, bool on) {
  // O_DIRECTORY makes this open fail on a plain file, so the function then returns false without
  // touching any flags.
  const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    // Only the immutable bit changes; every other flag read from the folder is written back as it
    // was.
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return ok;
}
}  // namespace

QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
  return f.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write " + path.toStdString());
}

bool LockFolder(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  bool ok = false;
  if (geteuid() == 0) {
    ok = SetImmutable(path, true);
  } else {
    ok = chmod(native.constData(), 0555) == 0;
  }
  if (ok) gLocked << path;
  return ok;
}

void UnlockFolder(const QString& path) {
  if (geteuid() == 0)
    SetImmutable(path, false);
  else
    chmod(QFile::encodeName(path).constData(), 0755);
  gLocked.removeAll(path);
}

void UnlockAllFolders() {
  for (const QString& p : QStringList(gLocked)) UnlockFolder(p);
}
