// The main window's side of "Importer un PDF de cartes...": the PDF chosen, the import
// dialog, and the cards written joining the deck with their backs in one undo step.
#include <QDir>
#include <QFileInfo>

#include "fileio.h"
#include "unit1.h"
#include "unitpdfimport.h"

namespace {
const QString CAPTION = QStringLiteral("Importer un PDF de cartes");
}  // namespace

void TForm1::ImportPdfClick() {
  TFileDialogCall call;
  call.Title = CAPTION;
  call.Filter = QStringLiteral("Documents PDF|*.pdf;*.PDF");
  call.InitialDir = FSettings.LastImportDir;
  const QStringList files = FDialogs.OpenFiles(call);
  if (files.isEmpty()) return;
  const QString pdf = files.first();
  std::unique_ptr<TPdfSource> source;
  try {
    source = std::make_unique<TPdfSource>(pdf);
  } catch (const QuilloryError& e) {
    FDialogs.Show(CAPTION, e.Message(), TMsgIcon::Error, {TMsgButton::Ok});
    return;
  }
  // The cards go beside the project, or beside the PDF while the project has no file.
  const QString home = FProject.ProjectPath.isEmpty() ? FolderOfFile(pdf)
                                                      : FolderOfFile(FProject.ProjectPath);
  const QString folder =
      QDir(home).filePath(QFileInfo(pdf).completeBaseName() + QStringLiteral("_cartes"));
  QList<TCardTemplate> templates;
  for (int i = 0; i < FTemplates.Count(); ++i) templates << *FTemplates.GetItem(FTemplates.NameAt(i));
  TFormPdfImport dialog(this, FDialogs, *source, templates, folder);
  if (dialog.exec() != QDialog::Accepted) return;

  const TDeckProject imported = ProjectOfImport(dialog.Result(), folder);
  const int oldCount = int(FProject.FrontImages.size());
  const bool wasEmpty = oldCount == 0;
  FProject.FrontImages << imported.FrontImages;
  for (const auto& [face, back] : imported.BackImagesPerCard.Entries())
    FProject.BackImagesPerCard.SetValue(face, back);
  // The PDF's shared back is the deck's when the deck has none; otherwise the new cards
  // carry it as their own, and the cards already there keep theirs.
  bool newSharedBack = false;
  if (!imported.BackImagePath.isEmpty()) {
    if (FProject.BackImagePath.isEmpty()) {
      newSharedBack = true;
      FProject.BackImagePath = imported.BackImagePath;
      FProject.CropBoxBack = DefaultCropBox();
    } else {
      for (const QString& face : imported.FrontImages)
        if (!FProject.BackImagesPerCard.Has(face))
          FProject.BackImagesPerCard.SetValue(face, imported.BackImagePath);
    }
  }
  // A deck started from the PDF takes its cards' size and the bleed they carry.
  if (wasEmpty) {
    FProject.TemplateName = imported.TemplateName;
    FProject.CardShape = imported.CardShape;
    FProject.CardWidth = imported.CardWidth;
    FProject.CardHeight = imported.CardHeight;
    FProject.CornerRadius = imported.CornerRadius;
    FProject.SourceBleedMM = imported.SourceBleedMM;
  }
  ProjectChanged();
  if (wasEmpty) SyncSettingsUI();
  RefreshBackThumb();
  // A new shared back shows behind the cards already there too.
  if (newSharedBack)
    RefreshImageList();
  else
    AppendNewItems();
  RememberImportDir(pdf);
}
