// The PNG folder export: one file per face, and optionally the backs, rendered and
// encoded on every core, written beside the folder's older set and swapped in once all
// are complete.
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include "exportlimits.h"
#include "fileio.h"
#include "orderedpipeline.h"
#include "pdfexport.h"
#include "pdfexport_exports.h"
#include "pdfexport_layout.h"
#include "pngwriter.h"
#include "printshop.h"
#include "quilloryerror.h"
#include "sheetselection.h"
#include "singleusejobs.h"
#include "sortedtextmap.h"
#include "stagedfolder.h"

namespace {
// Cards to a sheet, for a choice of sheets: the layout's.
int PerSheet(const TDeckProject& p) {
  int cols = 0, rows = 0, perPage = 0;
  CalcLayout(p, cols, rows, perPage);
  return perPage;
}

struct TPngJob {
  QString Path;
  bool IsBack;
  int CardIndex;
  int TotalCards;
  QStringList FileNames;  // the same picture may be written under several names
  TBitmapUse Use = TBitmapUse::Shared;
};

// The names this export writes, of any deck: an older deck's files are replaced or
// removed, and nothing else in the folder is touched.
const QRegularExpression& OurFileNames() {
  static const QRegularExpression names(QRegularExpression::anchoredPattern(
      QStringLiteral("carte_[0-9]+(_dos)?\\.png|dos(_.+)?\\.png")));
  return names;
}

std::vector<TPngJob> ListPngFiles(const TDeckProject& p, bool includeBack, bool forShop,
                                  const TExportOptions& options) {
  std::vector<TPngJob> jobs;
  const int total = int(p.FrontImages.size());
  const int digits = int(QString::number(total).size());
  const QList<int> cards = CardsOfSheets(options.Sheets, PerSheet(p), total);
  for (const int i : cards) {
    ThrowIfCancelled(options);
    jobs.push_back({p.FrontImages[i], false, i, total,
                    {QStringLiteral("carte_%1.png").arg(i + 1, digits, 10, QChar('0'))}});
  }
  if (!includeBack) return jobs;

  if (forShop) {
    // A shop pairs each back with its card by name; a back shared by several cards is
    // rendered once and written under each of their names.
    TPathMap<int> backJobs;
    for (const int i : cards) {
      ThrowIfCancelled(options);
      const QString back = p.EffectiveBackPathForCard(p.FrontImages[i]);
      if (!FileExists(back)) continue;
      const QString name = QStringLiteral("carte_%1_dos.png").arg(i + 1, digits, 10, QChar('0'));
      if (const int* known = backJobs.Find(back)) {
        jobs[size_t(*known)].FileNames << name;
        continue;
      }
      backJobs.Set(back, int(jobs.size()));
      jobs.push_back({back, true, -1, 0, {name}});
    }
    return jobs;
  }

  if (FileExists(p.BackImagePath)) jobs.push_back({p.BackImagePath, true, -1, 0, {"dos.png"}});
  // Two backs with the same file name write the same file, the later path last.
  for (const QString& back : UniqueCustomBacks(p))
    if (FileExists(back))
      jobs.push_back({back, true, -1, 0,
                      {QStringLiteral("dos_%1.png").arg(QFileInfo(back).completeBaseName())}});
  return jobs;
}
}  // namespace

void ExportProjectToPngFolder(const TDeckProject& Project, const QString& FolderPath,
                              bool IncludeBack, const TExportProgressProc& ProgressCallback,
                              const TExportOptions& Options, double ShopBleedMM) {
  const bool forShop = ShopBleedMM >= 0;
  if (forShop) CheckPrintShopBleed(ShopBleedMM);
  if (Project.FrontImages.isEmpty()) throw QuilloryError(NoFacesMessage());
  CheckExportLimits(Project, TExportKind::Png);
  const QDir folder(FolderPath);
  if (!folder.exists())
    throw QuilloryError(QStringLiteral("Dossier introuvable : %1").arg(FolderPath));

  std::vector<TPngJob> jobs = ListPngFiles(Project, IncludeBack, forShop, Options);
  MarkSingleUseJobs(jobs);
  TStagedFolder staged(FolderPath);
  const int threads = ExportThreadCount(Options);
  // Cards keep their alpha: outside the card's shape the PNG is transparent. A shop's
  // files are opaque and square: its die cuts the shape.
  TOrderedPipeline<QByteArray> encoded(int(jobs.size()), threads, 2 * threads + 2, [&](int i) {
    ThrowIfCancelled(Options);
    const TPngJob& job = jobs[size_t(i)];
    if (forShop)
      return EncodePng(BuildPrintShopCard(Project, job.Path, job.IsBack, job.CardIndex,
                                          job.TotalCards, ShopBleedMM, 300, job.Use)
                           .convertToFormat(QImage::Format_RGB32));
    return EncodePng(BuildHiResCardBitmap(Project, job.Path, job.IsBack, job.CardIndex,
                                          job.TotalCards, 300, false, job.Use));
  });

  // The faces come first among the jobs.
  const int total = int(std::count_if(jobs.begin(), jobs.end(),
                                      [](const TPngJob& job) { return !job.IsBack; }));
  QStringList names;
  QSet<QString> seen;
  for (int i = 0; i < int(jobs.size()); ++i) {
    ThrowIfCancelled(Options);
    const QByteArray png = encoded.Take(i);
    for (const QString& name : jobs[size_t(i)].FileNames) {
      staged.Write(name, png);
      // Two custom backs of the same file name write one file, the later one last.
      if (!seen.contains(name)) seen.insert(name), names << name;
    }
    if (i < total && ProgressCallback) ProgressCallback(i + 1, total);
  }
  ThrowIfCancelled(Options);
  // Some sheets printed again join the files already there: only a whole set replaces
  // the earlier one.
  static const QRegularExpression nothing(QStringLiteral("(?!)"));
  staged.Commit(names, Options.Sheets.isEmpty() ? OurFileNames() : nothing);
}
