#include "stagedfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <filesystem>
#include <system_error>

#include "quilloryerror.h"

namespace {
QString Shown(const QString& path) {
  return QStringLiteral("« ") + QDir::toNativeSeparators(path) + QStringLiteral(" »");
}

std::filesystem::path FsPath(const QString& path) {
  return std::filesystem::path(path.toStdU16String());
}
}  // namespace

TStagedFolder::TStagedFolder(const QString& Folder)
    : FFolder(Folder), FStage(QDir(Folder).filePath(QStringLiteral(".quillory-XXXXXX"))) {
  if (!FStage.isValid())
    throw QuilloryError(
        QStringLiteral("Impossible d'écrire dans le dossier %1").arg(Shown(Folder)));
}

QString TStagedFolder::StagedPath(const QString& Name) const {
  return FStage.filePath(Name);
}

void TStagedFolder::Commit(const QStringList& Names, const QRegularExpression& Ours) {
  const QDir folder(FFolder);
  for (const QString& name : Names) {
    const QFileInfo target(folder.filePath(name));
    if (target.exists() && !target.isFile())
      throw QuilloryError(QStringLiteral("Impossible de remplacer %1 : ce n'est pas un fichier")
                              .arg(Shown(target.filePath())));
  }
  // A rename replaces the older file in one step: each name always holds a whole file.
  for (const QString& name : Names) {
    std::error_code error;
    std::filesystem::rename(FsPath(StagedPath(name)), FsPath(folder.filePath(name)), error);
    if (error)
      throw QuilloryError(
          QStringLiteral("Impossible d'écrire %1").arg(Shown(folder.filePath(name))));
  }
  const QSet<QString> kept(Names.begin(), Names.end());
  for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
    if (kept.contains(name) || !Ours.match(name).hasMatch()) continue;
    if (!QFile::remove(folder.filePath(name)))
      throw QuilloryError(QStringLiteral("Impossible de supprimer l'ancien fichier %1")
                              .arg(Shown(folder.filePath(name))));
  }
}
