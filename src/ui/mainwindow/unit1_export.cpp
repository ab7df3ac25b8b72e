// The export commands: the whole deck or the selected cards, to a PDF or a folder of
// PNG images. They check the deck, ask for the destination, run the export on a worker
// thread behind a progress window and report how it ended.
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <memory>
#include <optional>

#include "cardlistview.h"
#include "exportchecks.h"
#include "exportprogress.h"
#include "missingfaces.h"
#include "fileio.h"
#include "outputpaths.h"
#include "pdfexport_layout.h"
#include "quilloryerror.h"
#include "registrationmarks.h"
#include "unit1.h"

namespace {
const QString CRLF = QStringLiteral("\r\n");
const QString EXPORT_FAILED_CAPTION = QStringLiteral("Erreur lors de l'exportation");
const QString EXPORT_DONE_CAPTION = QStringLiteral("Export réussi");
const QString EXPORT_CANCELLED_CAPTION = QStringLiteral("Export annulé");
// Viewers shrink a page to the printable area unless told not to, and the cards with it.
const QString TRUE_SIZE_LINE =
    QStringLiteral("Imprimez à 100 % (taille réelle), sans « Ajuster à la page ».");
}  // namespace

// Each missing front is named once by its file name, so two missing paths ending in the same name
// count as one. The result is empty when every face is found, which is what callers test. At most
// eight names are listed: with 11 missing, eight bullet lines follow, then "... et 3 de plus.".
QString MissingFacesText(const TDeckProject& proj) {
  QStringList names;
  for (const QString& face : proj.FrontImages)
    if (!FileExists(face) && !names.contains(QFileInfo(face).fileName()))
      names << QFileInfo(face).fileName();
  if (names.isEmpty()) return {};
  QString text = QStringLiteral("⚠ %1 image(s) introuvable(s) : l'export échouera tant qu'elles "
                                "ne sont pas retrouvées :")
                     .arg(names.size());
  for (int i = 0; i < std::min<int>(8, names.size()); ++i)
    text += CRLF + QStringLiteral("• ") + names[i];
  if (names.size() > 8) text += CRLF + QStringLiteral("... et %1 de plus.").arg(names.size() - 8);
  return text;
}

namespace {
// What the summary before a PDF export says of the deck's files.
struct TSummaryChecks {
  // MissingFacesText's text, empty when every face is found.
  QString Missing;
  // The warnings of GetLowResolutionWarnings, passed to the caller's summary text.
  QStringList LowResolution;
  // The damaged files found by CheckDeckImages, turned into lines by DamagedImagesLines.
  QStringList Damaged;
};

// Reads every file of a big deck: done on a worker behind the progress window, whose
// "Annuler" drops the export. Nothing when cancelled.
std::optional<TSummaryChecks> RunSummaryChecks(QWidget& owner, TDialogs& dialogs,
                                               const TDeckProject& proj) {
  // One step per check: missing faces, low resolution, damaged files.
  constexpr int STEPS = 3;
  TExportProgressForm progress(&owner, QStringLiteral("Vérification des images..."));
  // The label names the step under way, so it reads done + 1, capped at STEPS: once the third
  // check reports done = 3, it still reads "3 / 3".
  const auto showStep = [&](int done) {
    progress.LblStatus->setText(QStringLiteral("Vérification des images : étape %1 / %2...")
                                    .arg(std::min(done + 1, STEPS))
                                    .arg(STEPS));
    progress.Bar->setMaximum(STEPS);
    progress.Bar->setValue(done);
  };
  showStep(0);
  progress.show();
  // Shared, so that the worker's lambda and this thread both hold the results; this thread reads
  // them only after RunExportJob has returned.
  auto checks = std::make_shared<TSummaryChecks>();
  const TExportOutcome outcome = RunExportJob(
      progress,
      [copy = proj, checks](const TExportProgressProc& step, const TExportOptions& options) {
        // A null Cancel means the job is never cancelled. The flag is read only between checks, so
        // "Annuler" takes effect once the check under way ends.
        const auto stopIfCancelled = [&] {
          if (options.Cancel && *options.Cancel) throw QuilloryError(ExportCancelledMessage());
        };
        checks->Missing = MissingFacesText(copy);
        step(1, STEPS);
        stopIfCancelled();
        checks->LowResolution = GetLowResolutionWarnings(copy);
        step(2, STEPS);
        stopIfCancelled();
        checks->Damaged = CheckDeckImages(copy, TPngDepth::Layout).Damaged;
        step(3, STEPS);
      },
      [&](int done, int) { showStep(done); });
  // The checks' window goes before any box, as an export's does.
  progress.hide();
  // A cancelled run shows no box; a failed one shows its error first. Either way the caller gets
  // nothing and just stops.
  if (outcome.Kind == TExportOutcome::Cancelled) return std::nullopt;
  if (outcome.Kind == TExportOutcome::Failed) {
    dialogs.Show(EXPORT_FAILED_CAPTION, outcome.Error, TMsgIcon::Error, {TMsgButton::Ok});
    return std::nullopt;
  }
  return *checks;
}
}  // namespace

void TForm1::ExportPdfClick() {
  DoExportPdf();
}

void TForm1::ExportPngClick() {
  DoExportPng();
}

// The selected cards as a project of their own; null, after saying so, when none is.
std::unique_ptr<TDeckProject> TForm1::SelectionProjectOrWarn() {
  // Empty when no card is selected, which is the only case warned about here.
  const QStringList paths = GetSelectedFrontPaths();
  if (paths.isEmpty()) {
    FDialogs.Show(QStringLiteral("Aucune sélection"),
                       QStringLiteral("Sélectionnez au moins une carte dans la liste avant "
                                      "d'exporter la sélection."),
                       TMsgIcon::Information, {TMsgButton::Ok});
    return nullptr;
  }
  return BuildSelectionExportProject(paths);
}

// The selection project lives only for this call. DoExportPdf hands the worker its own copy, so
// the project can be freed here while the export runs.
void TForm1::MnuExportSelectionPdfClick() {
  if (const std::unique_ptr<TDeckProject> selection = SelectionProjectOrWarn())
    DoExportPdf(selection.get());
}

void TForm1::MnuExportSelectionPngClick() {
  if (const std::unique_ptr<TDeckProject> selection = SelectionProjectOrWarn())
    DoExportPng(selection.get());
}

std::unique_ptr<TDeckProject> TForm1::BuildSelectionExportProject(
    const QStringList& SelectedPaths) const {
  // Through the file's text form, so that every setting, crop box and custom back comes
  // along. A reprinted card keeps the number it has in the deck.
  auto selection = std::make_unique<TDeckProject>();
  // The copy starts as the whole deck, then its fronts are narrowed to the selection.
  selection->FromJSONString(FProject.ToJSONString());
  selection->FrontImages = SelectedPaths;
  // DeckTotal is the full deck's size, so a number such as "4/20" matches the whole deck's print.
  selection->DeckTotal = int(FProject.FrontImages.size());
  // Each selected list index becomes a 1-based deck number: selecting the fourth of 20 cards gives
  // DeckNumbers 4 with DeckTotal 20. Indices outside the deck are dropped.
  for (const int idx : LstImages->SelectedCards())
    if (idx >= 0 && idx < selection->DeckTotal) selection->DeckNumbers << idx + 1;
  // Paths handed in some other way than the list's selection are numbered in their order.
  if (selection->DeckNumbers.size() != SelectedPaths.size()) {
    // A cleared DeckNumbers with DeckTotal 0 numbers the cards by their place in the selection.
    selection->DeckNumbers.clear();
    selection->DeckTotal = 0;
  }
  return selection;
}

QString TForm1::SuggestedFileBaseName() const {
  // "Sans titre" for a project never saved; otherwise the name before the last suffix, so
  // "jeu.v2.json" gives "jeu.v2".
  return FProject.ProjectPath.isEmpty() ? QStringLiteral("Sans titre")
                                        : QFileInfo(FProject.ProjectPath).completeBaseName();
}

QString TForm1::ExportStartDir(TRememberedFolders::TKind kind) const {
  // The remembered folder of this kind of export, worked out from the project's path and the last
  // project folder.
  return FExportFolders.StartDir(kind, FProject.ProjectPath, FSettings.LastProjectDir);
}

// nameEnd follows the suggested base name, giving "jeu.pdf" for ".pdf". An empty result means the
// dialog was cancelled, and then no folder is remembered.
QString TForm1::AskPdfFileName(const QString& title, const QString& nameEnd) {
  TFileDialogCall save;
  save.Title = title;
  save.Filter = QStringLiteral("Document PDF (*.pdf)|*.pdf");
  save.DefaultExt = QStringLiteral("pdf");
  save.InitialDir = ExportStartDir(TRememberedFolders::Pdf);
  save.FileName = SuggestedFileBaseName() + nameEnd;
  const QString fileName = FDialogs.SaveFile(save);
  if (!fileName.isEmpty())
    FExportFolders.Remember(TRememberedFolders::Pdf, FolderOfFile(fileName));
  return fileName;
}

void TForm1::RunPdfExport(const QString& fileName, const QStringList& inputs,
                          const TExportJob& write, const QString& doneCaption,
                          const QString& doneText) {
  FExportRuns.Run(
      QStringLiteral("Export en cours..."), QStringLiteral("Génération du PDF"),
      [fileName, inputs, write](const TExportProgressProc& progress,
                                const TExportOptions& options) {
        // Checked on the worker before anything is written: a problem with the output name,
        // weighed against the deck's input files, becomes a Failed outcome with its text.
        if (const QString problem = OutputFileProblem(fileName, inputs, false); !problem.isEmpty())
          throw QuilloryError(problem);
        write(progress, options);
      },
      [&](const TExportOutcome& outcome) {
        // Each of the three outcomes gets its own box; only Done offers to open the file.
        switch (outcome.Kind) {
          case TExportOutcome::Done:
            if (FDialogs.Show(doneCaption,
                              doneText + CRLF + CRLF +
                                  QStringLiteral("Voulez-vous l'ouvrir maintenant ?"),
                              TMsgIcon::Information,
                              {TMsgButton::Yes, TMsgButton::No}) == TMsgButton::Yes)
              FDialogs.OpenUrl(QUrl::fromLocalFile(fileName));
            break;
          case TExportOutcome::Cancelled:
            FDialogs.Show(EXPORT_CANCELLED_CAPTION,
                          QStringLiteral("L'export du PDF a été annulé : aucun fichier n'a été "
                                         "créé ni remplacé."),
                          TMsgIcon::Information, {TMsgButton::Ok});
            break;
          case TExportOutcome::Failed:
            FDialogs.Show(EXPORT_FAILED_CAPTION,
                          QStringLiteral("Une erreur s'est produite lors de la création du PDF :\r\n") +
                              outcome.Error,
                          TMsgIcon::Error, {TMsgButton::Ok});
            break;
        }
      });
}

// False when the checks were cancelled or failed, or when the user answers No. The summary reads:
// the caller's text, the damaged files, then the missing faces, then the question.
bool TForm1::ConfirmExportSummary(const TDeckProject& proj,
                                  const std::function<QString(const QStringList&)>& summaryText) {
  // Runs before any file dialog, so a deck with problems is reported before anything is asked.
  const std::optional<TSummaryChecks> checks = RunSummaryChecks(*this, FDialogs, proj);
  if (!checks) return false;
  const QString& missing = checks->Missing;
  const QString summary = summaryText(checks->LowResolution) + DamagedImagesLines(checks->Damaged) +
                          CRLF + CRLF + (missing.isEmpty() ? QString() : missing + CRLF + CRLF) +
                          QStringLiteral("Continuer l'export ?");
  return FDialogs.Show(QStringLiteral("Résumé avant export"), summary, TMsgIcon::Question,
                       {TMsgButton::Yes, TMsgButton::No}) == TMsgButton::Yes;
}

// An empty Sheets exports every sheet; otherwise only the listed ones are written.
void TForm1::DoExportPdf(const TDeckProject* TargetProject, const QList<int>& Sheets) {
  if (FExportRuns.Running()) return;  // one export at a time
  const TDeckProject& proj = TargetProject ? *TargetProject : FProject;
  HideHoverZoom();
  if (proj.FrontImages.isEmpty()) {
    FDialogs.Show(QStringLiteral("Export impossible"),
                  QStringLiteral("Aucune carte (recto) n'a été importée.\r\nVeuillez ajouter au "
                                 "moins une image de carte avant d'exporter."),
                  TMsgIcon::Warning, {TMsgButton::Ok});
    return;
  }
  int cols = 0, rows = 0, perPage = 0;
  // CalcLayout fills in the columns, rows and cards per sheet; a perPage of 0 means no card fits
  // on the page.
  CalcLayout(proj, cols, rows, perPage);
  if (perPage == 0) {
    // The marks named when they alone take every place.
    const QString marks = MarksLeaveNoPlaceMessage(proj);
    FDialogs.Show(QStringLiteral("Mise en page impossible"),
                  !marks.isEmpty()
                      ? marks
                      : QStringLiteral("Les dimensions de carte ou les marges sont trop grandes "
                                       "pour tenir sur le format papier choisi."),
                  TMsgIcon::Error, {TMsgButton::Ok});
    return;
  }
  // Missing faces are told here, before any file dialog.
  if (!ConfirmExportSummary(proj, [&](const QStringList& lowResolution) {
        return PdfExportSummaryText(proj, lowResolution);
      }))
    return;

  const QString fileName =
      AskPdfFileName(QStringLiteral("Exporter le deck en PDF"), QStringLiteral(".pdf"));
  if (fileName.isEmpty()) return;

  // Without a duplexer, the user prints the fronts, turns the stack, prints the backs; a
  // fold sheet is folded, then cut.
  QString printSteps;
  // Every sheet counts when Sheets is empty: 20 cards at 9 per sheet give (20 + 8) / 9 = 3.
  // Otherwise it is the number of listed sheets, which the manual duplex steps are based on.
  const int sheetsWritten =
      Sheets.isEmpty() ? (int(proj.FrontImages.size()) + perPage - 1) / perPage : int(Sheets.size());
  // The instructions come only for manual duplex and fold printing; any other mode adds none.
  if (proj.PrintMode == TPrintMode::Manual)
    printSteps = ManualDuplexInstructions(proj, sheetsWritten) + CRLF + CRLF;
  else if (proj.PrintMode == TPrintMode::Fold)
    printSteps = FoldInstructions() + CRLF + CRLF;
  // The worker has its own copy: nothing done meanwhile on this thread can reach it.
  RunPdfExport(
      fileName, DeckInputFiles(proj, FProject.ProjectPath),
      [copy = proj, fileName, Sheets](const TExportProgressProc& progress,
                                      const TExportOptions& options) {
        // The sheet choice goes into a copy of the options, so cancelling and progress work as
        // given.
        TExportOptions some = options;
        some.Sheets = Sheets;
        ExportProjectToPdf(copy, fileName, progress, some);
      },
      EXPORT_DONE_CAPTION,
      QStringLiteral("L'exportation du PDF est terminée avec succès !\r\n\r\nFichier enregistré "
                     "sous :\r\n") +
          fileName + CRLF + CRLF + printSteps + TRUE_SIZE_LINE);
}

// ForShop swaps the back question for the print shop dialog, which also sets the bleed. A
// shopBleed of -1 is passed when no shop was chosen.
void TForm1::DoExportPng(const TDeckProject* TargetProject, bool ForShop) {
  if (FExportRuns.Running()) return;  // one export at a time
  const TDeckProject& proj = TargetProject ? *TargetProject : FProject;
  HideHoverZoom();
  if (proj.FrontImages.isEmpty()) {
    FDialogs.Show(QStringLiteral("Export impossible"),
                  QStringLiteral("Aucune carte (recto) n'a été importée."), TMsgIcon::Warning,
                  {TMsgButton::Ok});
    return;
  }
  // Missing faces are told before any file dialog.
  if (const QString missing = MissingFacesText(proj); !missing.isEmpty() &&
      FDialogs.Show(QStringLiteral("Images introuvables"),
                    missing + CRLF + CRLF + QStringLiteral("Continuer l'export quand même ?"),
                    TMsgIcon::Warning, {TMsgButton::Yes, TMsgButton::No}) != TMsgButton::Yes)
    return;
  const QStringList warnings = GetLowResolutionWarnings(proj);
  if (!warnings.isEmpty() &&
      FDialogs.Show(QStringLiteral("Résolution insuffisante"),
                    PngExportLowResolutionQuestion(warnings), TMsgIcon::Question,
                    {TMsgButton::Yes, TMsgButton::No}) != TMsgButton::Yes)
    return;

  // A shop's files: its dialog says how much bleed and whether each card's back comes
  // along.
  double shopBleed = -1;
  bool includeBack = false;
  if (ForShop) {
    // Cancelling the shop dialog ends the export. The answer is kept in FPrintShopChoice, which
    // the dialog is given the next time.
    const std::optional<TPrintShopOptions> shop = FDialogs.AskPrintShop(FPrintShopChoice, false);
    if (!shop) return;
    FPrintShopChoice = *shop;
    shopBleed = shop->BleedMM;
    includeBack = shop->IncludeBacks;
  }
  // Without a usable shared back no back is written, custom backs included. The question
  // says which files that makes.
  else if (FileExists(proj.BackImagePath)) {
    // The question's text depends on whether any card has a custom back, as that adds one file per
    // such back.
    const bool customBacks = !UniqueCustomBacks(proj).isEmpty();
    includeBack =
        FDialogs.Show(QStringLiteral("Inclure le dos"),
                      customBacks
                          ? QStringLiteral("Voulez-vous aussi exporter les dos en PNG (\"dos.png\" "
                                           "pour le dos commun, et un fichier \"dos_<nom>.png\" "
                                           "par dos personnalisé) ?")
                          : QStringLiteral("Voulez-vous aussi exporter le dos de carte en PNG (un "
                                           "seul fichier \"dos.png\") ?"),
                      TMsgIcon::Question, {TMsgButton::Yes, TMsgButton::No}) == TMsgButton::Yes;
  }

  // Asked last, once every question has been answered, so a cancelled question leaves no folder
  // behind.
  const QString folder = FDialogs.SelectFolder(QStringLiteral("Choisir le dossier de destination"),
                                               ExportStartDir(TRememberedFolders::Png));
  if (folder.isEmpty()) return;
  FExportFolders.Remember(TRememberedFolders::Png, folder);

  // The worker gets its own copy of the deck. The input list is built here on the window's thread
  // from the same project.
  const TDeckProject copy = proj;
  const QStringList inputs = DeckInputFiles(proj, FProject.ProjectPath);
  FExportRuns.Run(
      QStringLiteral("Export PNG en cours..."), QStringLiteral("Génération des images"),
      [copy, folder, includeBack, inputs, shopBleed](const TExportProgressProc& progress,
                                                     const TExportOptions& options) {
        // The folder check runs on the worker. IsPngExportFileName tells which file names in the
        // folder belong to this kind of export.
        if (const QString problem = OutputFolderProblem(folder, inputs, IsPngExportFileName);
            !problem.isEmpty())
          throw QuilloryError(problem);
        ExportProjectToPngFolder(copy, folder, includeBack, progress, options, shopBleed);
      },
      [&](const TExportOutcome& outcome) {
        // Only Done offers to open the folder; Cancelled and Failed only report.
        switch (outcome.Kind) {
          case TExportOutcome::Done:
            if (FDialogs.Show(EXPORT_DONE_CAPTION,
                              QStringLiteral("Les images PNG ont été enregistrées avec succès "
                                             "dans :\r\n") +
                                  folder + CRLF + CRLF +
                                  QStringLiteral("Voulez-vous ouvrir le dossier maintenant ?"),
                              TMsgIcon::Information,
                              {TMsgButton::Yes, TMsgButton::No}) == TMsgButton::Yes)
              FDialogs.OpenUrl(QUrl::fromLocalFile(folder));
            break;
          case TExportOutcome::Cancelled:
            // The new images are swapped into the folder only once all are written.
            FDialogs.Show(EXPORT_CANCELLED_CAPTION,
                          QStringLiteral("L'export des images a été annulé : aucune image n'a "
                                         "été créée ni remplacée dans :\r\n") +
                              folder,
                          TMsgIcon::Information, {TMsgButton::Ok});
            break;
          case TExportOutcome::Failed:
            FDialogs.Show(EXPORT_FAILED_CAPTION,
                          QStringLiteral("Une erreur s'est produite lors de la création des "
                                         "images :\r\n") +
                              outcome.Error,
                          TMsgIcon::Error, {TMsgButton::Ok});
            break;
        }
      });
}
