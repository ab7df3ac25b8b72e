// A set of files written into a folder as one: each file is first written into a hidden
// folder inside the target, and only once the whole set is there are they moved into
// place and the older set's files that the new one does not replace removed. A failed
// or cancelled export therefore leaves the folder's older set whole, and a smaller set
// leaves none of the older set's files behind.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class TStagedFolder {
 public:
  // Starts a set for `Folder`, which must exist. Raises QuilloryError when nothing can
  // be written there.
  explicit TStagedFolder(const QString& Folder);
  // Without Commit, everything written so far is removed and the folder is untouched.
  ~TStagedFolder();
  TStagedFolder(const TStagedFolder&) = delete;
  TStagedFolder& operator=(const TStagedFolder&) = delete;

  // Where to write the file of the set named `Name` (a plain file name).
  QString StagedPath(const QString& Name) const;
  // Writes the file `Name` of the set at its StagedPath. A failure (a full disk…) names
  // the file in the target folder, never the hidden one the user did not ask for.
  void Write(const QString& Name, const QByteArray& Bytes) const;

  // Moves every file of `Names` (all written at their StagedPath) over the folder's file
  // of that name, then removes the folder's regular files whose names match `Ours` and
  // are not in `Names`; nothing else in the folder is touched. A name held by a folder
  // or another non-file is refused before anything moves.
  void Commit(const QStringList& Names, const QRegularExpression& Ours);

 private:
  QString FFolder;
  std::unique_ptr<QTemporaryDir> FStage;
};

// For a program about to end (a second Ctrl+C): removes the hidden folders of the sets
// still being written. A set being moved into place, or a hidden folder being removed,
// is finished first, and no set is moved afterwards, so the target folders hold either
// set whole and no hidden folder stays. Callable from any thread; waits as long as the
// move or the removal under way takes.
void RemoveUnfinishedStagedFolders();
