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
  // Each change made in the preview is a step of the project's history, undone there or
  // here one by one.
  preview.OnChanged = [this](const QObject* run) { ProjectChanged(run); };
  preview.OnEndRun = [this](const QObject* run) { EndUndoRun(run); };
  preview.OnUndoRedo = [this](bool redo) {
    const auto state = redo ? FUndo.Redo(FProject.ToJSONString()) : FUndo.Undo(FProject.ToJSONString());
    if (state) LoadUndoState(*state);
    RefreshUndoRedoEnabled();
    return state.has_value();
  };
  preview.OnCalibrationSheet = [this] { MnuCalibrationClick(); };
  if (FSettings.PreviewWidth > 0 && FSettings.PreviewHeight > 0)
    preview.RememberedSize = QSize(FSettings.PreviewWidth, FSettings.PreviewHeight);
  preview.RememberedPanelWidth = FSettings.PreviewPanelWidth;
  preview.exec();
  FSettings.PreviewWidth = preview.RememberedSize.width();
  FSettings.PreviewHeight = preview.RememberedSize.height();
  FSettings.PreviewPanelWidth = preview.RememberedPanelWidth;
  FSettings.TrySave();  // only the remembered size could be lost
  // Every change was recorded as it was made; this finds nothing left, as a rule.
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
  if (preview.RequestExport) DoExportPdf(nullptr, preview.ExportSheets);
}
