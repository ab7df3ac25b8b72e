// The folders this run's exports went to, so that each export's dialog opens where the
// last one of its kind ended; before the first, beside the project file. Kept for the
// run only, never saved (the import and project folders are settings of their own).
#pragma once

#include <QString>

class TRememberedFolders {
 public:
  enum TKind { Pdf, Png, CutFiles, KIND_COUNT };

  // Where the dialog of an export of `kind` opens: its last folder, else the folder of
  // `projectFile`, else `otherwise` (an unsaved project).
  QString StartDir(TKind kind, const QString& projectFile, const QString& otherwise) const;
  // The export went to `folder` (a file's folder for a PDF).
  void Remember(TKind kind, const QString& folder) { FLast[kind] = folder; }

 private:
  QString FLast[KIND_COUNT];
};
