// The main window's side of the print preview: opening it on the open project, then
// bringing the window in line with what was changed there.
#include <QComboBox>

#include "unit1.h"
#include "unitpdfpreview.h"

void TForm1::OpenPdfPreviewClick() {
  if (FProject.FrontImages.isEmpty()) {
    FDialogs.Show(QStringLiteral("Aperçu impossible"),
                  QStringLiteral("Aucune carte (recto) n'a été importée."), TMsgIcon::Warning,
                  {TMsgButton::Ok});
    return;
  }
  HideHoverZoom();
  TFormPdfPreview preview(this, FProject);
  preview.Dialogs = &FDialogs;
  preview.OnRenderError = [this](const QString& message) {
    FDialogs.Show(QStringLiteral("Erreur"), message, TMsgIcon::Error, {TMsgButton::Ok});
  };
  preview.exec();
  // Whatever was changed in the preview is one step.
  ProjectChanged();

  // The preview wrote margins, paper and flip mode straight into the project: the card
  // preview and the title show it, and the settings column's own lists follow without
  // taking it for a choice of the user's.
  UpdatePreview();
  const bool wasUpdating = FUpdatingUI;
  FUpdatingUI = true;
  ShowPaperSettings();
  CmbFlipMode->setCurrentIndex(FProject.FlipShortEdge ? 1 : 0);
  FUpdatingUI = wasUpdating;

  // "Exporter..." exports the whole deck with the values just chosen.
  if (preview.RequestExport) DoExportPdf();
}
