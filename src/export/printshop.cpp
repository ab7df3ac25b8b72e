// The print-shop PDF: pages planned first (which image each shows, each image listed in
// the order the file first uses it), images rendered and encoded on every core as the
// sheet export does, then written page by page into a file that appears only once whole.
#include "printshop.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <new>

#include "cardbleed.h"
#include "exportchecks.h"
#include "exportlimits.h"
#include "fileexistsonce.h"
#include "fileio.h"
#include "jpegturbo.h"
#include "localdecimals.h"
#include "orderedpipeline.h"
#include "pdfexport.h"
#include "pdfexport_writer.h"
#include "quilloryerror.h"
#include "rounding.h"
#include "singleusejobs.h"
#include "sortedtextmap.h"

namespace {
struct TShopJob {
  QString Path;
  bool IsBack;
  int CardIndex;
  int TotalCards;
  TBitmapUse Use = TBitmapUse::Shared;
};

struct TShopPage {
  int Job;        // index into the plan's jobs; -1 for a back without a picture
  int FacesDone;  // on a face's page, faces placed once it is; 0 for a back
};

struct TShopPlan {
  std::vector<TShopJob> Jobs;
  std::vector<TShopPage> Pages;
};

TShopPlan PlanShop(const TDeckProject& p, const TPrintShopOptions& shop,
                   const TExportOptions& options) {
  const int total = int(p.FrontImages.size());
  TFileExistsOnce exists;

  // Pages before images: a face as its card index, a back as -(index + 1).
  std::vector<int> order;
  for (int i = 0; i < total; ++i) {
    order.push_back(i);
    if (shop.IncludeBacks && shop.Order == TPrintShopOrder::Alternate) order.push_back(-(i + 1));
  }
  if (shop.IncludeBacks && shop.Order == TPrintShopOrder::FrontsThenBacks)
    for (int i = 0; i < total; ++i) order.push_back(-(i + 1));

  TShopPlan plan;
  TPathMap<int> faceJobs, backJobs;  // faceJobs only used with numbering off
  const auto sharedJob = [&](TPathMap<int>& jobs, const TShopJob& job) {
    if (const int* known = jobs.Find(job.Path)) return *known;
    plan.Jobs.push_back(job);
    jobs.Set(job.Path, int(plan.Jobs.size()) - 1);
    return int(plan.Jobs.size()) - 1;
  };
  for (int side : order) {
    ThrowIfCancelled(options);
    if (side >= 0) {
      const TShopJob face{p.FrontImages[side], false, side, total};
      int job = -1;
      if (p.ShowCardNumbers) {
        plan.Jobs.push_back(face);
        job = int(plan.Jobs.size()) - 1;
      } else {
        job = sharedJob(faceJobs, face);
      }
      plan.Pages.push_back({job, side + 1});
      continue;
    }
    // A custom back that is gone leaves no picture, not the shared back, as on sheets.
    const QString custom = p.CustomBackPathForCard(p.FrontImages[-side - 1]);
    const QString back = custom.isEmpty() ? p.BackImagePath : custom;
    const int job = exists(back) ? sharedJob(backJobs, {back, true, -1, 0}) : -1;
    plan.Pages.push_back({job, 0});
  }
  MarkSingleUseJobs(plan.Jobs);
  return plan;
}
}  // namespace

QMargins PrintShopBand(const TDeckProject& Project, double BleedMM, int DPI) {
  const QSize card = CardPixelSize(Project, DPI);
  const double bleed = std::max(0.0, BleedMM);
  const int w = std::max(
      card.width(), RoundAtLeast(DPI * ((std::max(1.0, Project.CardWidth) + 2 * bleed) / 25.4), 1));
  const int h =
      std::max(card.height(), RoundAtLeast(DPI * ((Project.CardHeight + 2 * bleed) / 25.4), 1));
  const int bandW = w - card.width(), bandH = h - card.height();
  return {bandW / 2, bandH / 2, bandW - bandW / 2, bandH - bandH / 2};
}

QImage BuildPrintShopCard(const TDeckProject& Project, const QString& ImgPath, bool IsBack,
                          int CardIndex, int TotalCards, double BleedMM, int DPI, TBitmapUse Use) {
  return BuildCardWithBand(Project, ImgPath, IsBack, CardIndex, TotalCards, DPI,
                           PrintShopBand(Project, BleedMM, DPI), true, Use);
}

void CheckPrintShopBleed(double BleedMM) {
  if (!(BleedMM >= 0 && BleedMM <= PRINT_SHOP_BLEED_MAX_MM))
    throw QuilloryError(QStringLiteral("Fond perdu invalide : %1 mm (de 0 à 6 mm).")
                            .arg(QLocale(QLocale::French).toString(BleedMM, 'g', 6)));
}

QString PrintShopSummaryText(const TDeckProject& p, const TPrintShopOptions& shop,
                             const QStringList& warnings) {
  const QString CRLF = QStringLiteral("\r\n");
  const int count = int(p.FrontImages.size());
  QStringList lines;
  lines << QStringLiteral("%1 carte(s) au total").arg(count);
  lines << QStringLiteral("PDF pour imprimeur : %1 page(s), une par face de carte%2")
               .arg(count * (shop.IncludeBacks ? 2 : 1))
               .arg(!shop.IncludeBacks ? QString()
                    : shop.Order == TPrintShopOrder::Alternate
                        ? QStringLiteral(" (chaque recto suivi de son verso)")
                        : QStringLiteral(" (tous les rectos, puis tous les versos)"));
  lines << QStringLiteral("Cartes de %1 × %2 mm, fond perdu de %3 mm de chaque côté")
               .arg(FrenchDecimal(p.CardWidth, 2), FrenchDecimal(p.CardHeight, 2),
                    FrenchDecimal(shop.BleedMM, 3));
  if (!shop.IncludeBacks)
    lines << QStringLiteral("Dos : non inclus");
  else
    lines << (FileExists(p.BackImagePath)
                  ? QStringLiteral("Dos : image définie")
                  : QStringLiteral("Dos : AUCUNE image définie (cadres vides au verso)"));
  if (const QString colour = ColorSummaryLine(p); !colour.isEmpty()) lines << colour;
  lines << (p.ShowCardNumbers ? QStringLiteral("Numérotation : activée")
                              : QStringLiteral("Numérotation : désactivée"));
  return lines.join(CRLF) + SummaryWarningsText(p, warnings);
}

void ExportProjectForPrintShop(const TDeckProject& Project, const QString& FileName,
                               const TPrintShopOptions& Shop,
                               const TExportProgressProc& ProgressCallback,
                               const TExportOptions& Options) {
  CheckPrintShopBleed(Shop.BleedMM);
  if (Project.FrontImages.isEmpty()) throw QuilloryError(NoFacesMessage());
  // The paper plays no part: only the card's own limits apply.
  CheckExportLimits(Project, TExportKind::Png);
  const std::int64_t pages = std::int64_t(Project.FrontImages.size()) * (Shop.IncludeBacks ? 2 : 1);
  if (pages > MAX_PDF_PAGES)
    throw QuilloryError(QStringLiteral("Le PDF aurait trop de pages : %1 (au plus %2).")
                            .arg(pages)
                            .arg(MAX_PDF_PAGES));

  const TShopPlan plan = PlanShop(Project, Shop, Options);
  const int threads = ExportThreadCount(Options);
  TOrderedPipeline<TEncodedCard> encoded(
      int(plan.Jobs.size()), threads, 2 * threads + 2, [&](int i) {
        ThrowIfCancelled(Options);
        const TShopJob& job = plan.Jobs[size_t(i)];
        const QImage card = BuildPrintShopCard(Project, job.Path, job.IsBack, job.CardIndex,
                                               job.TotalCards, Shop.BleedMM, 300, job.Use);
        QString error;
        QByteArray jpeg = EncodeJpeg(card, 75, &error);
        if (jpeg.isEmpty())
          throw QuilloryError(
              QStringLiteral("Impossible de compresser l'image %1 (%2)").arg(job.Path, error));
        return TEncodedCard{std::move(jpeg), card.width(), card.height()};
      });

  TAtomicFile file(FileName);
  TPdfWriter w(file.Device());
  w.PageWidthPt = (std::max(1.0, Project.CardWidth) + 2 * Shop.BleedMM) * MM_TO_PT;
  w.PageHeightPt = (Project.CardHeight + 2 * Shop.BleedMM) * MM_TO_PT;
  w.TrimInsetPt = Shop.BleedMM * MM_TO_PT;
  // The plan lists images in the order pages first show them, so each is taken once,
  // in turn, when its first page comes.
  std::vector<int> ids(plan.Jobs.size(), -1);
  int next = 0;
  const int total = int(Project.FrontImages.size());
  for (const TShopPage& page : plan.Pages) {
    ThrowIfCancelled(Options);
    w.NewPage();
    if (page.Job >= 0) {
      if (ids[size_t(page.Job)] < 0) {
        const TEncodedCard card = encoded.Take(next++);
        ids[size_t(page.Job)] = w.AddJpegImage(card.Jpeg, card.Width, card.Height);
      }
      w.DrawImage(ids[size_t(page.Job)], 0, 0, w.PageWidthPt, w.PageHeightPt);
    } else {
      // A back with no picture shows the card's placeholder, as on the sheets.
      DrawShapeOutlineOnWriter(w, w.TrimInsetPt, w.TrimInsetPt, w.PageWidthPt - 2 * w.TrimInsetPt,
                               w.PageHeightPt - 2 * w.TrimInsetPt, Project.CardShape);
    }
    if (page.FacesDone > 0 && ProgressCallback) ProgressCallback(page.FacesDone, total);
  }
  w.Finish();
  file.Commit();
}
