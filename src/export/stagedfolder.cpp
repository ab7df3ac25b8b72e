#include "stagedfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "fileio.h"
#include "quilloryerror.h"

namespace {
std::filesystem::path FsPath(const QString& path) {
  return std::filesystem::path(path.toStdU16String());
}

// The hidden folders of the sets being written, and the lock a set holds while it moves
// into place or its hidden folder is removed.
std::mutex gStagesLock;
QSet<QString>& LiveStages() {
  static QSet<QString> stages;
  return stages;
}
}  // namespace

TStagedFolder::TStagedFolder(const QString& Folder) : FFolder(Folder) {
  // Made and put on record in one step: a program ended meanwhile never misses it.
  const std::lock_guard lock(gStagesLock);
  FStage =
      std::make_unique<QTemporaryDir>(QDir(Folder).filePath(QStringLiteral(".quillory-XXXXXX")));
  if (!FStage->isValid())
    throw QuilloryError(
        QStringLiteral("Impossible d'écrire dans le dossier %1").arg(QuotedPath(Folder)));
  LiveStages().insert(FStage->path());
}

TStagedFolder::~TStagedFolder() {
  if (!FStage->isValid()) return;
  // Removed under the lock: a program ending meanwhile waits for the removal instead of
  // racing it, and then finds the set off the record.
  const std::lock_guard lock(gStagesLock);
  FStage->remove();
  LiveStages().remove(FStage->path());
}

QString TStagedFolder::StagedPath(const QString& Name) const {
  return FStage->filePath(Name);
}

void TStagedFolder::Write(const QString& Name, const QByteArray& Bytes) const {
  TAtomicFile file(StagedPath(Name), QDir(FFolder).filePath(Name));
  file.Write(Bytes);
  file.Commit();
}

void TStagedFolder::Commit(const QStringList& Names, const QRegularExpression& Ours) {
  const QDir folder(FFolder);
  for (const QString& name : Names) {
    const QFileInfo target(folder.filePath(name));
    if (target.exists() && !target.isFile())
      throw QuilloryError(QStringLiteral("Impossible de remplacer %1 : ce n'est pas un fichier")
                              .arg(QuotedPath(target.filePath())));
  }
  // A program ended by a second signal waits for the set to be whole in place.
  const std::lock_guard lock(gStagesLock);
  // A rename replaces the older file in one step: each name always holds a whole file.
  for (const QString& name : Names) {
    std::error_code error;
    std::filesystem::rename(FsPath(StagedPath(name)), FsPath(folder.filePath(name)), error);
    if (error) throw QuilloryError(WriteFailureMessage(folder.filePath(name), error.value()));
  }
  const QSet<QString> kept(Names.begin(), Names.end());
  for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
    if (kept.contains(name) || !Ours.match(name).hasMatch()) continue;
    if (!QFile::remove(folder.filePath(name)))
      throw QuilloryError(QStringLiteral("Impossible de supprimer l'ancien fichier %1")
                              .arg(QuotedPath(folder.filePath(name))));
  }
}

void RemoveUnfinishedStagedFolders() {
  // The lock is kept: the program ends without moving another set into place.
  gStagesLock.lock();
  // The export may still be adding a file while the folder goes.
  for (const QString& stage : LiveStages()) RemoveFolderTree(stage);
}
