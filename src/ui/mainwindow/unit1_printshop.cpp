// The print-shop exports: one PDF page per card side, or one PNG file per card side,
// each the card plus the bleed the shop asks for. The PDF runs behind the same progress
// window and boxes as the sheet export.
#include "exportprogress.h"
#include "missingfaces.h"
#include "fileio.h"
#include "outputpaths.h"
#include "printshop.h"
#include "quilloryerror.h"
#include "unit1.h"

namespace {
const QString CRLF = QStringLiteral("\r\n");
}  // namespace

void TForm1::ExportPngPrintShopClick() {
  DoExportPng(nullptr, true);
}

void TForm1::ExportPrintShopClick() {
  if (FExportRuns.Running()) return;  // one export at a time
  HideHoverZoom();
  if (FProject.FrontImages.isEmpty()) {
    FDialogs.Show(QStringLiteral("Export impossible"),
                  QStringLiteral("Aucune carte (recto) n'a été importée."), TMsgIcon::Warning,
                  {TMsgButton::Ok});
    return;
  }
  // A missing face would only fail the export once the file dialog is behind the user.
  if (const QString missing = MissingFacesText(FProject); !missing.isEmpty()) {
    FDialogs.Show(QStringLiteral("Images introuvables"), missing, TMsgIcon::Warning,
                  {TMsgButton::Ok});
    return;
  }
  const std::optional<TPrintShopOptions> shop = FDialogs.AskPrintShop(FPrintShopChoice, true);
  if (!shop) return;
  FPrintShopChoice = *shop;
  if (!ConfirmExportSummary(FProject, [&](const QStringList& lowResolution) {
        return PrintShopSummaryText(FProject, *shop, lowResolution);
      }))
    return;

  const QString fileName = AskPdfFileName(QStringLiteral("Enregistrer le PDF pour imprimeur"),
                                          QStringLiteral(" - imprimeur.pdf"));
  if (fileName.isEmpty()) return;

  RunPdfExport(
      fileName, DeckInputFiles(FProject, FProject.ProjectPath),
      [copy = FProject, fileName, options = *shop](const TExportProgressProc& progress,
                                                   const TExportOptions& run) {
        ExportProjectForPrintShop(copy, fileName, options, progress, run);
      },
      QStringLiteral("Export réussi"),
      QStringLiteral("Le PDF pour l'imprimeur est enregistré sous :") + CRLF + fileName);
}
