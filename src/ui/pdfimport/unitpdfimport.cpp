/*
 * Lets the user check and correct the card grid found on each page of a PDF, then extracts the
 * cards into a folder. Each page's automatic finding is computed on first display and cached in
 * FFindings. A grid the user types for a page goes into FEdited and takes precedence over the
 * finding, both on screen and in the options passed on. The backs mode, the shared back page and
 * the page list all feed ChosenOptions, which also decides which pages the list marks as backs.
 * ImportClick checks the options, creates the folder if needed, runs the extraction with a
 * progress window and leaves the result in FResult.
 */
#include "unitpdfimport.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QVBoxLayout>

#include "dialogs.h"
#include "exportprogress.h"
#include "numberbox.h"
#include "pdfpageview.h"
#include "screenfit.h"

namespace {
const QString CAPTION = QStringLiteral("Importer un PDF de cartes");
// The page shown large is drawn at this resolution: sharp enough on any screen.
constexpr double PREVIEW_DPI = 110;
}  // namespace

TFormPdfImport::TFormPdfImport(QWidget* owner, TDialogs& dialogs, const TPdfSource& source,
                               QList<TCardTemplate> templates, QString folder)
    : QDialog(owner),
      FDialogs(dialogs),
      FSource(source),
      FTemplates(std::move(templates)),
      FFolder(std::move(folder)) {
  setWindowTitle(CAPTION);
  BuildUI();
  RefreshPageNames();
  // Showing the first page also runs the grid search for it; with a PDF of no pages, ShowPage does
  // nothing.
  ShowPage(0);
}

void TFormPdfImport::BuildUI() {
  auto* page = new QWidget;
  auto* columns = new QHBoxLayout(page);
  columns->setContentsMargins(0, 0, 0, 0);

  LstPages = new QListWidget(page);
  LstPages->setAccessibleName(QStringLiteral("Pages"));
  LstPages->setMaximumWidth(130);
  columns->addWidget(LstPages);
  // Changes made by RefreshPageNames are blocked there, so only the user's moves through the list
  // reach ShowPage.
  connect(LstPages, &QListWidget::currentRowChanged, this, [this](int row) { ShowPage(row); });

  PageView = new TPdfPageView(page);
  columns->addWidget(PageView, 1);

  auto* side = new QVBoxLayout;
  columns->addLayout(side);
  auto* gridBox = new QGroupBox(QStringLiteral("Grille de la page"), page);
  auto* grid = new QFormLayout(gridBox);
  auto pair = [&](QWidget* a, QWidget* b) {
    auto* row = new QHBoxLayout;
    row->addWidget(a);
    row->addWidget(b);
    return row;
  };
  SpnColumns = new QSpinBox(gridBox);
  SpnRows = new QSpinBox(gridBox);
  for (QSpinBox* s : {SpnColumns, SpnRows}) s->setRange(1, 50);
  SpnColumns->setAccessibleName(QStringLiteral("Colonnes"));
  SpnRows->setAccessibleName(QStringLiteral("Rangées"));
  grid->addRow(QStringLiteral("Colonnes × rangées"), pair(SpnColumns, SpnRows));
  EdtCardWidth = NewNumberBox(10, 500, 0.1, 2, gridBox);
  EdtCardHeight = NewNumberBox(10, 500, 0.1, 2, gridBox);
  EdtCardWidth->setAccessibleName(QStringLiteral("Largeur de carte (mm)"));
  EdtCardHeight->setAccessibleName(QStringLiteral("Hauteur de carte (mm)"));
  grid->addRow(QStringLiteral("Carte (mm)"), pair(EdtCardWidth, EdtCardHeight));
  EdtOriginX = NewNumberBox(0, 2000, 0.1, 2, gridBox);
  EdtOriginY = NewNumberBox(0, 2000, 0.1, 2, gridBox);
  EdtOriginX->setAccessibleName(QStringLiteral("Première carte, gauche (mm)"));
  EdtOriginY->setAccessibleName(QStringLiteral("Première carte, haut (mm)"));
  grid->addRow(QStringLiteral("Première carte (mm)"), pair(EdtOriginX, EdtOriginY));
  EdtGapX = NewNumberBox(0, 200, 0.1, 2, gridBox);
  EdtGapY = NewNumberBox(0, 200, 0.1, 2, gridBox);
  EdtGapX->setAccessibleName(QStringLiteral("Écart entre colonnes (mm)"));
  EdtGapY->setAccessibleName(QStringLiteral("Écart entre rangées (mm)"));
  grid->addRow(QStringLiteral("Écarts (mm)"), pair(EdtGapX, EdtGapY));
  // Every grid field feeds GridEdited, which records the whole grid for the page shown; while
  // FillGridFields is running, FFilling keeps its own writes from counting.
  for (QSpinBox* s : {SpnColumns, SpnRows})
    connect(s, &QSpinBox::valueChanged, this, [this] { GridEdited(); });
  for (TNumberBox* b : {EdtCardWidth, EdtCardHeight, EdtOriginX, EdtOriginY, EdtGapX, EdtGapY})
    connect(b, &QDoubleSpinBox::valueChanged, this, [this] { GridEdited(); });
  side->addWidget(gridBox);

  LblFound = new QLabel(page);
  LblFound->setWordWrap(true);
  LblFound->setMinimumWidth(260);
  side->addWidget(LblFound);

  auto* takeBox = new QGroupBox(QStringLiteral("Import"), page);
  auto* take = new QFormLayout(takeBox);
  CmbBacks = new QComboBox(takeBox);
  CmbBacks->addItems({QStringLiteral("Pas de dos"), QStringLiteral("Pages alternées (recto, verso…)"),
                      QStringLiteral("Tous les rectos, puis tous les versos"),
                      QStringLiteral("Dos commun sur une page")});
  CmbBacks->setAccessibleName(QStringLiteral("Dos"));
  take->addRow(QStringLiteral("Dos"), CmbBacks);
  SpnBackPage = new QSpinBox(takeBox);
  // The spin box stays 1-based and starts on the last page; ChosenOptions subtracts 1.
  SpnBackPage->setRange(1, FSource.PageCount());
  SpnBackPage->setValue(FSource.PageCount());
  SpnBackPage->setAccessibleName(QStringLiteral("Page du dos commun"));
  take->addRow(QStringLiteral("Page du dos commun"), SpnBackPage);
  EdtPages = new QLineEdit(takeBox);
  EdtPages->setAccessibleName(QStringLiteral("Pages à prendre"));
  // By default every page is taken, written as "1-N".
  EdtPages->setText(FSource.PageCount() > 1 ? QStringLiteral("1-%1").arg(FSource.PageCount())
                                            : QStringLiteral("1"));
  take->addRow(QStringLiteral("Pages à prendre"), EdtPages);
  auto* where = new QLabel(QStringLiteral("Les cartes seront écrites dans %1")
                               .arg(QDir::toNativeSeparators(FFolder)),
                           takeBox);
  where->setWordWrap(true);
  take->addRow(where);
  // The backs choices change which pages count as backs, so every one of them relabels the list.
  // The page list does so only once editing ends.
  connect(CmbBacks, &QComboBox::currentIndexChanged, this, [this] { BacksChanged(); });
  connect(SpnBackPage, &QSpinBox::valueChanged, this, [this] { BacksChanged(); });
  connect(EdtPages, &QLineEdit::editingFinished, this, [this] { RefreshPageNames(); });
  side->addWidget(takeBox);
  side->addStretch(1);
  // Sets the first enabled state of the shared-page box and the first page labels.
  BacksChanged();

  auto* buttons = new QDialogButtonBox;
  BtnImport = buttons->addButton(QStringLiteral("Importer"), QDialogButtonBox::AcceptRole);
  BtnImport->setDefault(true);
  buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
  // "Importer" runs ImportClick rather than accept, so the dialog closes only once the extraction
  // is done.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { ImportClick(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  ScrollWhenTooSmall(*this, page, QSize(960, 560), parentWidget(), buttons);
}

bool TFormPdfImport::IsBacksPage(int page) const {
  try {
    // The plan is rebuilt from the current options on every call.
    return PlanOfOptions(FSource, ChosenOptions()).IsBacksPage(page);
  } catch (const QuilloryError&) {
    return false;  // pages that cannot be paired yet: nothing is a backs page
  }
}

TPdfImportOptions TFormPdfImport::ChosenOptions() const {
  TPdfImportOptions options;
  options.Templates = FTemplates;
  options.PageGrids = FEdited;
  // The cast relies on the combo's items being in the same order as TBackMode's values.
  options.Backs = TBackMode(CmbBacks->currentIndex());
  // The box counts from 1, while the plan counts pages from 0.
  options.SharedBackPage = SpnBackPage->value() - 1;
  try {
    // An unreadable page list leaves options.Pages as it was built; ImportClick parses the text
    // again to report the error.
    options.Pages = ParsePageList(EdtPages->text(), FSource.PageCount());
  } catch (const QuilloryError&) {
    // Told when "Importer" is pressed; until then every page counts.
  }
  return options;
}

void TFormPdfImport::RefreshPageNames() {
  // With signals blocked, refilling the list does not call ShowPage for each row; the shown page
  // is redrawn once at the end.
  const QSignalBlocker quiet(LstPages);
  const int row = LstPages->currentRow();
  LstPages->clear();
  for (int p = 0; p < FSource.PageCount(); ++p)
    LstPages->addItem(IsBacksPage(p) ? QStringLiteral("Page %1 (dos)").arg(p + 1)
                                     : QStringLiteral("Page %1").arg(p + 1));
  // A row of -1, which happens before anything has been chosen, becomes the first row.
  LstPages->setCurrentRow(std::max(0, row));
  if (FPage >= 0) ShowPage(FPage);
}

void TFormPdfImport::BacksChanged() {
  SpnBackPage->setEnabled(CmbBacks->currentIndex() == int(TBackMode::SharedPage));
  RefreshPageNames();
}

const TPageFinding& TFormPdfImport::FindingOf(int page) {
  if (!FFindings.contains(page)) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The scope guard restores the cursor on every path, including a failed search.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    TPdfImportOptions options = ChosenOptions();
    // The search runs without the user's grids, so a cached finding reflects only what the page
    // itself shows, whatever has been edited since.
    options.PageGrids.clear();
    try {
      FFindings.insert(page, FindPageCards(FSource, page, options));
    } catch (const QuilloryError& e) {
      // A failed search is cached as an empty finding that still has the page size. The page is
      // then not searched again on each display, and it can still be drawn.
      TPageFinding none;
      none.Page = page;
      none.PageMM = FSource.PageSizeMM(page);
      FFindings.insert(page, none);
    }
  }
  return FFindings[page];
}

QList<QRectF> TFormPdfImport::CardsOf(int page) {
  // A grid the user gave takes precedence over the one found.
  if (FEdited.contains(page)) return FEdited.value(page).Cards();
  return FindingOf(page).Found.Cards;
}

void TFormPdfImport::ShowPage(int page) {
  if (page < 0 || page >= FSource.PageCount()) return;
  FPage = page;
  const TPageFinding& finding = FindingOf(page);
  QImage preview;
  try {
    // If rendering fails, the image stays null and the view shows only its background.
    preview = FSource.Render(page, PREVIEW_DPI);
  } catch (const QuilloryError&) {
    // A page too large to show is still listed and its grid still editable.
  }
  const TCardGrid grid = FEdited.contains(page) ? FEdited.value(page) : finding.Found.Grid;
  // The fields take the grid shown; FFilling keeps this from counting as an edit.
  FillGridFields(grid);
  PageView->ShowPage(preview, finding.PageMM, CardsOf(page), IsBacksPage(page));
  QString found;
  if (FEdited.contains(page)) {
    // For a grid the user gave, the count is simply columns times rows, for example 3 x 3 gives 9.
    found = QStringLiteral("%1 cartes, grille donnée").arg(grid.Columns * grid.Rows);
  } else if (finding.Found.Source == TGridSource::None) {
    found = QStringLiteral("Aucune grille de cartes trouvée sur cette page : donnez-la "
                           "ci-dessus.");
  } else {
    found = CardSizeSummary(finding.Size) +
            QStringLiteral("\n%1 cartes, %2")
                .arg(finding.Found.Cards.size())
                .arg(GridSourceText(finding.Found.Source));
  }
  LblFound->setText(found);
}

void TFormPdfImport::FillGridFields(const TCardGrid& grid) {
  FFilling = true;
  const auto done = qScopeGuard([this] { FFilling = false; });
  // Counts are at least 1, and a finding with no card size falls back to 63.5 x 88.9 mm.
  SpnColumns->setValue(std::max(1, grid.Columns));
  SpnRows->setValue(std::max(1, grid.Rows));
  EdtCardWidth->setValue(grid.CardMM.width() > 0 ? grid.CardMM.width() : 63.5);
  EdtCardHeight->setValue(grid.CardMM.height() > 0 ? grid.CardMM.height() : 88.9);
  EdtOriginX->setValue(grid.OriginMM.x());
  EdtOriginY->setValue(grid.OriginMM.y());
  EdtGapX->setValue(grid.GapMM.x());
  EdtGapY->setValue(grid.GapMM.y());
}

void TFormPdfImport::GridEdited() {
  // Before any page is shown there is no page to tie a grid to.
  if (FFilling || FPage < 0) return;
  TCardGrid grid;
  grid.Columns = SpnColumns->value();
  grid.Rows = SpnRows->value();
  grid.CardMM = QSizeF(EdtCardWidth->value(), EdtCardHeight->value());
  grid.OriginMM = QPointF(EdtOriginX->value(), EdtOriginY->value());
  grid.GapMM = QPointF(EdtGapX->value(), EdtGapY->value());
  // Any single field change stores the whole grid, so from then on the page shows the user's grid
  // instead of the finding.
  FEdited.insert(FPage, grid);
  ShowPage(FPage);
}

void TFormPdfImport::ImportClick() {
  TPdfImportOptions options = ChosenOptions();
  try {
    // Parsed again here so that a bad page list is reported; PlanOfOptions is called only to check
    // that the pages can be planned, and its result is not kept.
    options.Pages = ParsePageList(EdtPages->text(), FSource.PageCount());
    PlanOfOptions(FSource, options);
  } catch (const QuilloryError& e) {
    FDialogs.Show(CAPTION, e.Message(), TMsgIcon::Error, {TMsgButton::Ok});
    return;
  }
  // The folder, when this makes it, goes again unless the cards are written.
  const bool made = !QFileInfo::exists(FFolder);
  if (made && !QDir().mkpath(FFolder)) {
    FDialogs.Show(CAPTION, QStringLiteral("Impossible de créer le dossier %1").arg(FFolder),
                  TMsgIcon::Error, {TMsgButton::Ok});
    return;
  }
  TExportProgressForm progress(this, CAPTION);
  progress.show();
  const TExportOutcome outcome = RunExportJob(
      progress,
      [&](const TExportProgressProc& step, const TExportOptions& run) {
        // Cancelling in the progress window reaches the extraction through options.Cancel.
        options.Cancel = run.Cancel;
        FResult = ExtractPdfCards(FSource, FFolder, options, step);
      },
      [&](int done, int total) {
        progress.LblStatus->setText(QStringLiteral("Page %1 / %2...").arg(done).arg(total));
        progress.Bar->setMaximum(total);
        progress.Bar->setValue(done);
      });
  progress.hide();
  // The dialog is accepted only when the extraction is done; every other outcome leaves it open.
  if (outcome.Kind == TExportOutcome::Done) {
    accept();
    return;
  }
  // QDir::rmdir removes only an empty directory, so a folder that already holds written cards
  // stays.
  if (made) QDir().rmdir(FFolder);
  // A cancel the user asked for ends quietly; any other failure is shown.
  if (progress.Cancel && outcome.Error == ImportCancelledMessage()) return;
  FDialogs.Show(CAPTION, outcome.Error, TMsgIcon::Error, {TMsgButton::Ok});
}
