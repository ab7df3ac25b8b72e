// A print-and-play PDF taken apart into a deck: each page's cards found (the images it
// draws, else its render's grid), written out at full quality beside each other with
// their backs paired, and the project that uses them.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

#include "DeckDataModel.h"
#include "DeckDataModel_templates.h"
#include "pdfbackpairing.h"
#include "pdfcardsize.h"
#include "pdfgridfinder.h"
#include "pdfsource.h"
#include "quilloryerror.h"

struct TPdfImportOptions {
  QList<int> Pages;  // indices from 0, increasing; empty: every page
  TBackMode Backs = TBackMode::None;
  int SharedBackPage = -1;  // for TBackMode::SharedPage
  TGridOverride Grid;       // the user's values, for every page
  // A page's whole grid as the user drew it (the window): its cards are rendered there.
  QMap<int, TCardGrid> PageGrids;
  double Dpi = 300;  // of rendered cards
  int Jobs = 0;      // threads; 0: one per core
  const std::atomic_bool* Cancel = nullptr;
  QList<TCardTemplate> Templates;  // the card sizes found ones snap to
};

struct TPageFinding {
  int Page = 0;
  QSizeF PageMM;
  bool IsBacks = false;
  TFoundCards Found;
  TCardSizeMatch Size;
};

// A page where no grid is found; the message names the page.
class TNoGridFound : public QuilloryError {
 public:
  explicit TNoGridFound(int page);
  int Page;
};

// "page 1 : 3 x 3 cartes de 63,5 x 88,9 mm, images intégrées".
QString PageFindingLine(const TPageFinding& finding);
// "images intégrées", "repères de coupe"…
QString GridSourceText(TGridSource source);

// The pages the options take, their roles checked (a French QuilloryError otherwise).
TPagePlan PlanOfOptions(const TPdfSource& source, const TPdfImportOptions& options);

// One page's cards, found without writing anything; Source None when no grid is found.
TPageFinding FindPageCards(const TPdfSource& source, int page, const TPdfImportOptions& options,
                           bool isBacks = false);

struct TPdfImportResult {
  QList<TPageFinding> Pages;
  QStringList Fronts;            // file names in the folder, in deck order
  QString SharedBack;            // a file name, or empty
  QMap<QString, QString> Backs;  // a front's file name -> its own back's
  TCardSizeMatch Size;           // of the first page of fronts
};

// (done, total): pages finished so far and pages taken, in order, on the calling thread.
using TPdfImportProgress = std::function<void(int done, int total)>;
using TPdfImportPageProc = std::function<void(const TPageFinding&)>;

// Writes carte_001.jpg (a JPEG the page embeds, byte for byte) or .png (anything else),
// and dos_001… for the backs, one file per distinct back, into `folder`, which must
// exist. The files appear there only once all are written, replacing an older import's
// set; after an error or a cancel the folder is as it was. Pages are read on every core.
TPdfImportResult ExtractPdfCards(const TPdfSource& source, const QString& folder,
                                 const TPdfImportOptions& options,
                                 const TPdfImportProgress& progress = {},
                                 const TPdfImportPageProc& onPage = {});

// The project of the written cards: faces and backs (absolute paths in `folder`), the
// card size and the template it matches, and the bleed the pictures carry.
TDeckProject ProjectOfImport(const TPdfImportResult& result, const QString& folder);

// The names ExtractPdfCards writes.
bool IsPdfImportFileName(const QString& fileName);

// The message of a cancelled import.
QString ImportCancelledMessage();

// The pages "1-3,5" names, as indices from 0 in increasing order, each once; a French
// QuilloryError for text that is no such list or a page the file lacks.
QList<int> ParsePageList(const QString& text, int pageCount);
