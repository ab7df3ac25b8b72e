/*
 * Picks an export dialog's start folder: the kind's remembered folder, else the project file's
 * folder, else the fallback.
 */
#include "rememberedfolders.h"

#include "fileio.h"

QString TRememberedFolders::StartDir(TKind kind, const QString& projectFile,
                                     const QString& otherwise) const {
  if (!FLast[kind].isEmpty()) return FLast[kind];
  return projectFile.isEmpty() ? otherwise : FolderOfFile(projectFile);
}
