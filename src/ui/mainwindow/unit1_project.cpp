// The project commands of the "Fichier" menu: new, open, recent, save, save as, the
// question before unsaved changes are lost, and the full refresh after a load.
#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "fileio.h"
#include "paintbox.h"
#include "quilloryerror.h"
#include "unit1.h"


// A project has content once it has at least one face or a shared back; without either, saving and
// the unsaved-changes question are skipped.
bool TForm1::ProjectHasContent() const {
  return !FProject.FrontImages.isEmpty() || !FProject.BackImagePath.isEmpty();
}

// Returns true when the caller may go on: nothing unsaved, nothing to lose, "No", or "Yes"
// followed by a save that succeeded. "Cancel", a closed box, or a save that fails or whose file
// dialog is cancelled all return false and stop the pending command.
bool TForm1::ConfirmDiscardChanges() {
  if (!FProject.IsDirty || !ProjectHasContent()) return true;
  switch (
      FDialogs.Show(QStringLiteral("Modifications non enregistrées"),
                    QStringLiteral("Voulez-vous sauvegarder le projet actuel avant de continuer ?"),
                    TMsgIcon::Question, {TMsgButton::Yes, TMsgButton::No, TMsgButton::Cancel})) {
    case TMsgButton::Yes:
      return SaveProject();
    case TMsgButton::No:
      return true;
    default:
      return false;
  }
}

// Errors are shown here, so callers only test the result; on failure nothing after the save runs.
bool TForm1::DoSaveToFile(const QString& fileName) {
  try {
    SaveProjectWithBackup(FProject, fileName);
    return true;
  } catch (const QuilloryError& e) {
    FDialogs.Show(QStringLiteral("Erreur"),
                  QStringLiteral("Erreur lors de la sauvegarde : ") + e.Message(), TMsgIcon::Error,
                  {TMsgButton::Ok});
    return false;
  }
}

// Runs only after a successful write. Folder and recent entry come from FProject.ProjectPath, not
// from the file name passed to the save.
void TForm1::AfterProjectSaved() {
  // The saved JSON becomes the clean state, so undoing back to it counts as unsaved no longer.
  FUndo.MarkSaved(FProject.ToJSONString());
  UpdateWindowTitle();
  FSettings.LastProjectDir = FolderOfFile(FProject.ProjectPath);
  FSettings.AddRecentProject(FProject.ProjectPath);
  FSettings.TrySave();  // the project itself is saved
  RefreshRecentMenu();
  // Autosave copies go only once the real file is written.
  DeleteAutosaveFiles();
  FDialogs.Show(QStringLiteral("Projet sauvegardé"),
                QStringLiteral("Projet sauvegardé avec succès."), TMsgIcon::Information,
                {TMsgButton::Ok});
}

// For a project without a file this asks for a name first; cancelling that dialog returns false
// like a failed save.
bool TForm1::SaveProject() {
  if (!ProjectHasContent()) return false;
  QString target = FProject.ProjectPath;
  if (target.isEmpty()) {
    target = FDialogs.SaveFile({QStringLiteral("Enregistrer le projet"), PROJECT_FILE_FILTER,
                                FSettings.LastProjectDir, "json", false,
                                SuggestedFileBaseName() + QStringLiteral(".json")});
    if (target.isEmpty()) return false;
  }
  if (!DoSaveToFile(target)) return false;
  AfterProjectSaved();
  return true;
}

void TForm1::SaveProjectClick() {
  SaveProject();
}

// Always asks for a name, even when the project already has a file.
void TForm1::SaveProjectAsClick() {
  if (!ProjectHasContent()) return;
  const QString target = FDialogs.SaveFile(
      {QStringLiteral("Enregistrer le projet sous..."), PROJECT_FILE_FILTER,
       FSettings.LastProjectDir, "json", false, SuggestedFileBaseName() + QStringLiteral(".json")});
  if (target.isEmpty() || !DoSaveToFile(target)) return;
  AfterProjectSaved();
}

void TForm1::NewProjectClick() {
  if (!ConfirmDiscardChanges()) return;
  FProject.Reset();
  // The history starts from the empty project, so undo cannot bring back the discarded one.
  StartUndoHistory();
  RefreshAllUIFromProject();
}

void TForm1::OpenProjectClick() {
  if (!ConfirmDiscardChanges()) return;
  const QStringList chosen = FDialogs.OpenFiles(
      {QStringLiteral("Ouvrir un projet"), PROJECT_FILE_FILTER, FSettings.LastProjectDir});
  if (chosen.isEmpty()) return;
  OpenProjectFile(chosen.first());
}

void TForm1::RecentProjectClick(const QString& path) {
  // Told before any question: there is nothing to open.
  if (!FileExists(path)) {
    FDialogs.Show(QStringLiteral("Fichier introuvable"),
                  QStringLiteral("Ce projet n'existe plus à cet emplacement."),
                  TMsgIcon::Warning, {TMsgButton::Ok});
    return;
  }
  if (!ConfirmDiscardChanges()) return;
  OpenProjectFile(path);
}

// Takes a path from its caller with the same unsaved-changes question as the menu commands.
void TForm1::OpenGivenProjectFile(const QString& fileName) {
  if (!ConfirmDiscardChanges()) return;
  OpenProjectFile(fileName);
}

// Asks nothing itself: callers run ConfirmDiscardChanges first. A failed load returns before
// settings, recent list or undo history change.
void TForm1::OpenProjectFile(const QString& fileName) {
  try {
    FProject.LoadFromFile(fileName);  // leaves the open project as it was if it fails
  } catch (const QuilloryError& e) {
    FDialogs.Show(QStringLiteral("Erreur"),
                  QStringLiteral("Erreur lors du chargement du projet : ") + e.Message(),
                  TMsgIcon::Error, {TMsgButton::Ok});
    return;
  }
  WarnIfNewerProjectFormat();
  CheckForProjectCorrections();
  FSettings.LastProjectDir = FolderOfFile(fileName);
  FSettings.AddRecentProject(fileName);
  FSettings.TrySave();  // the project is open; only the remembered folder could be lost
  RefreshRecentMenu();
  // Begun only after a successful load, so the first undo state is the project as opened.
  StartUndoHistory();
  // The cards show at once; the files' reports follow.
  RefreshAllUIFromProject();
  CheckTheFiles();
}

void TForm1::WarnIfNewerProjectFormat() {
  // For instance a file of format 5 opened where PROJECT_FORMAT_VERSION is 4 shows both numbers;
  // an equal or older format passes silently.
  if (FProject.LoadedFormatVersion <= PROJECT_FORMAT_VERSION) return;
  FDialogs.Show(
      QStringLiteral("Projet plus récent"),
      QStringLiteral("Ce projet a été créé par une version plus récente "
                     "de l'application\r\n") +
          QStringLiteral("(format %1, cette version ne connaît que le format %2).")
              .arg(FProject.LoadedFormatVersion)
              .arg(PROJECT_FORMAT_VERSION) +
          QStringLiteral("\r\n\r\nCertains réglages pourraient ne pas être pris en "
                         "charge ou être "
                         "ignorés. Pensez à mettre à jour l'application si besoin."),
      TMsgIcon::Warning, {TMsgButton::Ok});
}

// Rebuilt from scratch on each call; an empty list leaves one disabled placeholder entry.
void TForm1::RefreshRecentMenu() {
  MnuRecent->clear();
  if (FSettings.RecentProjects.isEmpty()) {
    MnuRecent->addAction(QStringLiteral("(aucun)"))->setEnabled(false);
    return;
  }
  for (const QString& path : FSettings.RecentProjects) {
    // The entry shows only the file name; the tooltip and status tip give the full path, telling
    // apart projects of the same name in different folders.
    QAction* item = MnuRecent->addAction(QFileInfo(path).fileName());
    item->setToolTip(path);
    item->setStatusTip(path);
    // The path is captured by value, so each action keeps its own file whatever the list becomes.
    connect(item, &QAction::triggered, this, [this, path] { RecentProjectClick(path); });
  }
  MnuRecent->setToolTipsVisible(true);
}

void TForm1::PopulateTemplateComboQuietly() {
  // Refilling the combo must not apply a template to the project.
  FUpdatingUI = true;
  // The guard sets the flag to false when the function leaves, even by an exception from
  // PopulateTemplateCombo.
  struct TClearFlag {
    bool& Flag;
    ~TClearFlag() { Flag = false; }
  } clear{FUpdatingUI};
  PopulateTemplateCombo();
}

void TForm1::RefreshAllUIFromProject() {
  // The previous project's face picture is dropped so it is not painted over the new project.
  FPreviewBitmap = QImage();
  PopulateTemplateComboQuietly();
  SyncSettingsUI();
  RefreshBackThumb();
  RefreshImageList();
  UpdateWindowTitle();
}
