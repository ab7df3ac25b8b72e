#include "fileio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "quilloryerror.h"

namespace {
QString Shown(const QString& path) {
  return QStringLiteral("« ") + QDir::toNativeSeparators(path) + QStringLiteral(" »");
}
}  // namespace

bool FileExists(const QString& path) {
  if (path.isEmpty()) return false;
  const QFileInfo info(path);
  return info.exists() && info.isFile();
}

QString FolderOfFile(const QString& path) {
  return QFileInfo(path).absolutePath() + '/';
}

QByteArray ReadWholeFile(const QString& path) {
  QFile file(path);
  if (QFileInfo(path).isDir())
    throw QuilloryError(
        QStringLiteral("Impossible de lire %1 : c'est un dossier").arg(Shown(path)));
  if (!file.open(QIODevice::ReadOnly))
    throw QuilloryError(
        QStringLiteral("Impossible d'ouvrir %1 (%2)").arg(Shown(path), file.errorString()));
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw QuilloryError(
        QStringLiteral("Impossible de lire %1 (%2)").arg(Shown(path), file.errorString()));
  return bytes;
}

void WriteFileAtomically(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    throw QuilloryError(
        QStringLiteral("Impossible de créer %1 (%2)").arg(Shown(path), file.errorString()));
  if (file.write(bytes) != bytes.size() || !file.commit())
    throw QuilloryError(
        QStringLiteral("Impossible d'écrire %1 (%2)").arg(Shown(path), file.errorString()));
}
