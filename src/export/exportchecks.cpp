/*
 * Runs the checks and builds the French messages around export. Images are checked for effective
 * resolution at card size, for missing files, and for health, with the health checks run on
 * several threads. GetLowResolutionWarnings supplies the lines used by LowResolutionMessage,
 * SummaryWarningsText and PngExportLowResolutionQuestion. GetMissingFiles supplies
 * MissingFilesMessage. PdfExportSummaryText assembles the layout, paper, print mode, printer
 * corrections, bleed and warning lines. Every text separates its lines with CRLF.
 */
#include "exportchecks.h"

#include "printmodes.h"

#include <QFileInfo>
#include <QLocale>
#include <QThread>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "cardbleed.h"
#include "cropmarks.h"
#include "fileio.h"
#include "fullersheet.h"
#include "imagehealth.h"
#include "imagefit.h"
#include "localdecimals.h"
#include "pdfexport.h"
#include "pdfexport_layout.h"
#include "printerprofiles.h"
#include "printscalefit.h"
#include "projectcorrections.h"
#include "registrationmarks.h"
#include "shownpath.h"
#include "unitimagecache.h"

namespace {
const QString CRLF = QStringLiteral("\r\n");

// "• line" for the first `shown` lines, then "... et N de plus." when there are more.
QString BulletList(const QStringList& lines, int shown, bool breakAfterMore) {
  QString text;
  for (int i = 0; i < std::min<int>(shown, lines.size()); ++i)
    text += QStringLiteral("• ") + lines[i] + CRLF;
  if (lines.size() > shown) {
    text += QStringLiteral("... et %1 de plus.").arg(lines.size() - shown);
    if (breakAfterMore) text += CRLF;
  }
  return text;
}

QString FileNameOf(const QString& path) {
  return ShownText(QFileInfo(path).fileName());
}

// A dpi of 0 means the size or card is unusable, so such an image is never listed as low. The dpi
// shown is rounded to a whole number.
void AddIfLow(QStringList& lines, const TDeckProject& p, const QString& path, bool isBack,
              const char* suffix) {
  const double dpi = ComputeEffectiveDPI(p, path, isBack);
  if (dpi > 0 && dpi < LOW_DPI_THRESHOLD)
    // One arg call: a file named "x%2.png" must keep its name.
    lines << QStringLiteral("%1 (~%2 ppp%3)")
                 .arg(FileNameOf(path), QString::number(std::nearbyint(dpi), 'f', 0),
                      QString::fromUtf8(suffix));
}
}  // namespace

// Computes pixels per inch across the card. The header size is trimmed to the crop box's share,
// divided by the card's size in inches, and the smaller axis is kept. For example, 750 × 1050 px
// on a 63.5 × 88.9 mm card (2.5 × 3.5 in) gives 300. Keeping only 0.8 of the width gives 600 px,
// so 240. The result is 0 when the size is unreadable or a card side is not positive.
double ComputeEffectiveDPI(const TDeckProject& Project, const QString& ImgPath, bool IsBack) {
  // The header gives the working size without decoding the image.
  const QSize working = GetWorkingSize(ImgPath);
  if (!working.isValid() || working.isEmpty() || Project.CardWidth <= 0 || Project.CardHeight <= 0)
    return 0;
  const TCropBox box = CropBoxForCard(Project, ImgPath, IsBack);
  double w = working.width(), h = working.height();
  if (box.Defined) {
    // The crop box fractions scale the pixel size, rounded and never below one pixel.
    w = std::max(1.0, std::nearbyint(w * (box.Right - box.Left)));
    h = std::max(1.0, std::nearbyint(h * (box.Bottom - box.Top)));
  }
  return std::min(w / (Project.CardWidth / 25.4), h / (Project.CardHeight / 25.4));
}

// Lines come in this order: faces in deck order, then the shared back, then each unique custom
// back. A face used twice is listed twice, and files that do not exist are skipped.
QStringList GetLowResolutionWarnings(const TDeckProject& Project) {
  QStringList lines;
  for (const QString& face : Project.FrontImages)
    if (FileExists(face)) AddIfLow(lines, Project, face, false, "");
  if (FileExists(Project.BackImagePath))
    AddIfLow(lines, Project, Project.BackImagePath, true, ", dos partagé");
  for (const QString& back : UniqueCustomBacks(Project))
    if (FileExists(back)) AddIfLow(lines, Project, back, true, ", dos personnalisé");
  return lines;
}

QStringList GetMissingFiles(const TDeckProject& Project) {
  QStringList missing;
  for (const QString& face : Project.FrontImages)
    if (!FileExists(face)) missing << face;
  // An empty shared back path is no back and is not reported. Face paths are reported even when
  // empty.
  if (!Project.BackImagePath.isEmpty() && !FileExists(Project.BackImagePath))
    missing << Project.BackImagePath;
  // An entry holding an empty path is no custom back, not a missing file.
  for (const auto& entry : Project.BackImagesPerCard.Entries())
    if (!entry.second.isEmpty() && !FileExists(entry.second)) missing << entry.second;
  return missing;
}

TDeckImageProblems CheckDeckImages(const TDeckProject& Project, TPngDepth pngDepth) {
  // Every file once, in the order its first use gives; a back that is missing is only
  // a missing file, while a face that is missing cannot be printed.
  QStringList paths;
  std::vector<bool> mustExist;
  const auto add = [&](const QString& path, bool face) {
    // An empty back path is no back; an empty face path is a face that cannot print.
    if (path.isEmpty() && !face) return;
    // A path already seen is not added again. Its flag becomes true if any use is a face, so a
    // file used both as a back and as a face must exist.
    if (const qsizetype at = paths.indexOf(path); at >= 0) {
      mustExist[size_t(at)] = mustExist[size_t(at)] || face;
      return;
    }
    paths << path;
    mustExist.push_back(face);
  };
  for (const QString& face : Project.FrontImages) add(face, true);
  add(Project.BackImagePath, false);
  for (const auto& entry : Project.BackImagesPerCard.Entries()) add(entry.second, false);

  std::vector<TImageCheck> checks(size_t(paths.size()));
  // Each thread takes the next unclaimed index, so each file is checked by one thread only. The
  // results go into distinct slots of the presized vector.
  std::atomic<int> next{0};
  const auto work = [&] {
    for (int i = next++; i < paths.size(); i = next++) {
      // Whatever goes wrong with one file (memory running out on a huge one) makes it
      // unreadable, never ends the program from a worker thread.
      try {
        checks[size_t(i)] = CheckImageFile(paths[i], pngDepth);
      } catch (...) {
        checks[size_t(i)] = {TImageHealth::Unreadable, {}};
      }
    }
  };
  const int threads = std::clamp(QThread::idealThreadCount(), 1, int(paths.size()));
  std::vector<std::thread> pool;
  // The calling thread works too, so only threads - 1 extra threads are started. All of them are
  // joined before the results are read.
  for (int t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();

  TDeckImageProblems problems;
  for (qsizetype i = 0; i < paths.size(); ++i) {
    const TImageCheck& check = checks[size_t(i)];
    if (check.Health == TImageHealth::Readable) continue;
    // A missing back is left to GetMissingFiles. A damaged file goes to Damaged; anything else not
    // readable, including a missing face, goes to Unprintable.
    if (check.Health == TImageHealth::Missing && !mustExist[size_t(i)]) continue;
    (check.Health == TImageHealth::Damaged ? problems.Damaged : problems.Unprintable)
        << ImageProblemMessage(paths[i], check);
  }
  return problems;
}

QString PrintModeCaption(TPrintMode mode) {
  return QString::fromUtf8(PrintModeInfo(mode).Label);
}

// The pages are numbered fronts first, then backs. With 3 sheets, pages 1 to 3 are printed, the
// stack is turned, then pages 4 to 6.
QString ManualDuplexInstructions(const TDeckProject& p, int sheets) {
  const QString edge = p.FlipShortEdge ? QStringLiteral("bord court") : QStringLiteral("bord long");
  return QStringLiteral(
             "Impression recto verso manuelle :\r\n"
             "1. Imprimez d'abord les pages 1 à %1 (les rectos).\r\n"
             "2. Retournez la pile imprimée par le %2, sans changer l'ordre des feuilles, et "
             "remettez-la dans le bac.\r\n"
             "3. Imprimez ensuite les pages %3 à %4 (les versos).")
      .arg(sheets)
      .arg(edge)
      .arg(sheets + 1)
      .arg(2 * sheets);
}

QString FoldInstructions() {
  return QStringLiteral(
      "Impression pliée :\r\n"
      "1. Pliez chaque feuille le long du trait pointillé, côté imprimé à l'extérieur : les dos "
      "se retrouvent derrière leurs rectos.\r\n"
      "2. Découpez ensuite les cartes à travers les deux épaisseurs.");
}

QString DamagedImagesLines(const QStringList& damaged) {
  // Begins with a blank line so it can be appended directly after another message.
  return damaged.isEmpty() ? QString() : CRLF + CRLF + damaged.join(CRLF);
}

QString LowResolutionMessage(const QStringList& warnings) {
  if (warnings.isEmpty()) return QString();
  return QStringLiteral(
             "%1 image(s) auraient une résolution insuffisante pour une impression nette "
             "à la "
             "taille de carte choisie :")
             .arg(warnings.size()) +
         CRLF + CRLF + BulletList(warnings, 10, true) + CRLF +
         QStringLiteral(
             "Idéal : au moins %1 points par pouce (ppp) une fois recadrée, pour un "
             "rendu net "
             "à l'impression.")
             .arg(LOW_DPI_THRESHOLD);
}

QString MissingFilesMessage(const QStringList& missingPaths) {
  if (missingPaths.isEmpty()) return QString();
  QStringList names;
  for (const QString& path : missingPaths) names << FileNameOf(path);
  return QStringLiteral(
             "%1 fichier(s) image du projet sont introuvables (déplacés ou "
             "supprimés depuis) :")
             .arg(missingPaths.size()) +
         CRLF + CRLF + BulletList(names, 10, true) + CRLF +
         QStringLiteral(
             "L'aperçu ou l'export pourraient échouer pour ces cartes tant qu'elles ne "
             "sont pas "
             "retrouvées.");
}

QString ProjectCorrectionsMessage(const QStringList& corrections) {
  if (corrections.isEmpty()) return QString();
  return QStringLiteral("Ce projet n'est pas imprimé exactement comme son fichier l'indique :") +
         CRLF + CRLF + BulletList(corrections, 10, true) + CRLF +
         QStringLiteral("Vérifiez ces réglages avant d'imprimer.");
}

QString BleedSummaryLines(const TDeckProject& p) {
  const QLocale locale;
  QString text;
  if (p.BleedMM > 0) {
    const double bleed = EffectiveBleedMM(p);
    text += CRLF + QStringLiteral("Fond perdu : %1 mm").arg(locale.toString(p.BleedMM, 'f', 1));
    // The reduction is noted only below min(requested, BLEED_MAX_MM), so bleed capped at the
    // maximum alone is not reported as reduced by the gap between cards.
    if (bleed < std::min(p.BleedMM, BLEED_MAX_MM))
      text += QStringLiteral(" (réduit à %1 mm par l'écart entre les cartes)")
                  .arg(locale.toString(bleed, 'f', 1));
  }
  if (p.SourceBleedMM > 0)
    text += CRLF + QStringLiteral("Fond perdu des images : %1 mm")
                       .arg(locale.toString(p.SourceBleedMM, 'f', 1));
  return text;
}

QString PrinterCorrectionsLine(const TDeckProject& p) {
  // Back offset and rotation count only when the backs have their own pages.
  const bool ownBackPages = PrintModeInfo(p.PrintMode).BacksOnOwnPages;
  QStringList parts;
  if (ownBackPages && (p.BackOffsetXMM != 0 || p.BackOffsetYMM != 0))
    parts << QStringLiteral("décalage %1 / %2 mm")
                 .arg(FrenchSigned(p.BackOffsetXMM, 2), FrenchSigned(p.BackOffsetYMM, 2));
  if (ownBackPages && p.BackRotationDeg != 0)
    parts << QStringLiteral("rotation %1°").arg(FrenchSigned(p.BackRotationDeg, 2));
  // The scale is every page's; the line is the backs' when they are corrected too.
  const bool backs = !parts.isEmpty();
  if (p.PrintScaleXPct != 100 || p.PrintScaleYPct != 100)
    parts << QStringLiteral("échelle %1 / %2 %")
                 .arg(FrenchDecimal(p.PrintScaleXPct, 2), FrenchDecimal(p.PrintScaleYPct, 2));
  if (parts.isEmpty()) return {};
  // Which printer these are, when a saved profile holds exactly them.
  for (const TPrinterProfile& profile : LoadPrinterProfiles())
    if (PrinterProfileFromProject(profile.Name, p) == profile) {
      parts << QStringLiteral("profil « %1 »").arg(profile.Name);
      break;
    }
  return (backs ? QStringLiteral("Verso : ") : QStringLiteral("Impression : ")) +
         parts.join(QStringLiteral(", "));
}

QString PrintScaleOverflowLine(const TDeckProject& p) {
  const TPrintScaleOverflow over = PrintScaleOverflow(p);
  if (over.Fits()) return {};
  const QLocale locale;
  const QString line = QStringLiteral("À %1 %, les cartes dépassent la feuille de %2 mm")
                           .arg(locale.toString(over.ScalePct, 'g', 6),
                                locale.toString(over.OverflowMM, 'f', 1));
  // A margin is suggested only when PrintScaleOverflow gives a positive one; otherwise no margin
  // makes the cards fit.
  return line + (over.MarginMM > 0
                     ? QStringLiteral(" : portez les marges à %1 mm.").arg(over.MarginMM)
                     : QStringLiteral(", quelles que soient les marges."));
}

QString PdfExportSummaryText(const TDeckProject& p, const QStringList& warnings) {
  int cols = 0, rows = 0, perPage = 0;
  CalcLayout(p, cols, rows, perPage);
  const int count = int(p.FrontImages.size());
  // Rounds up: 10 cards at 9 per sheet give 2 sheets. A layout holding nothing gives 0 sheets.
  const int sheets = perPage > 0 ? (count + perPage - 1) / perPage : 0;
  const QLocale locale;
  QString text;
  text += QStringLiteral("%1 carte(s) au total").arg(count) + CRLF;
  text += QStringLiteral("Mise en page : %1 colonne(s) x %2 rangée(s) (%3 carte(s)/feuille)")
              .arg(cols)
              .arg(rows)
              .arg(perPage) +
          CRLF;
  if (const QString line = CardsPerSheetLine(p); !line.isEmpty()) text += line + CRLF;
  // Single and fold give one page per sheet; every other mode gives two.
  if (p.PrintMode == TPrintMode::Single)
    text += QStringLiteral("%1 feuille(s) papier, soit %1 page(s) (recto seul)").arg(sheets) + CRLF;
  else if (p.PrintMode == TPrintMode::Fold)
    text += QStringLiteral("%1 feuille(s) papier, soit %1 page(s) (recto et verso pliés)")
                .arg(sheets) +
            CRLF;
  else
    text += QStringLiteral("%1 feuille(s) papier, soit %2 page(s) (recto + verso)")
                .arg(sheets)
                .arg(2 * sheets) +
            CRLF;
  if (const QString fuller = FullerSheetLine(p); !fuller.isEmpty()) text += fuller + CRLF;
  // Duplex is not named, so the mode line appears only for the other modes.
  if (p.PrintMode != TPrintMode::Duplex)
    text += QStringLiteral("Mode d'impression : ") + PrintModeCaption(p.PrintMode) + CRLF;
  text +=
      QStringLiteral("Format papier : %1 x %2 mm")
          .arg(locale.toString(p.PaperWidthMM, 'f', 1), locale.toString(p.PaperHeightMM, 'f', 1)) +
      (p.HasPaperFit() ? QStringLiteral(" (ajusté aux cartes : %1 x %2)")
                             .arg(p.PaperFitCols)
                             .arg(p.PaperFitRows)
                       : QString()) +
      CRLF;
  // A fold sheet is printed on one side: it is never turned over.
  if (p.PrintMode != TPrintMode::Fold)
    text +=
        (p.FlipShortEdge ? QStringLiteral("Retournement du verso : par le bord COURT (calendrier)")
                         : QStringLiteral("Retournement du verso : par le bord LONG (standard)")) +
        CRLF;
  if (const QString corrections = PrinterCorrectionsLine(p); !corrections.isEmpty())
    text += corrections + CRLF;
  // Checks that the back file exists, not only that a path is set.
  text += (FileExists(p.BackImagePath)
               ? QStringLiteral("Dos : image définie")
               : QStringLiteral("Dos : AUCUNE image définie (cadres vides au verso)")) +
          CRLF;
  text += (p.ShowCardNumbers ? QStringLiteral("Numérotation : activée")
                             : QStringLiteral("Numérotation : désactivée")) +
          CRLF;
  text += CropMarksSummaryLine(p);
  if (const QString cutter = CutterSettingsLine(p); !cutter.isEmpty()) text += CRLF + cutter;
  text += BleedSummaryLines(p);
  if (const QString overflow = PrintScaleOverflowLine(p); !overflow.isEmpty())
    text += CRLF + CRLF + overflow;
  return text + SummaryWarningsText(p, warnings);
}

// The lines come in this order: project corrections, distorted images, then low resolution with at
// most eight names and no CRLF after the "more" sentence.
QString SummaryWarningsText(const TDeckProject& p, const QStringList& warnings) {
  QString text;
  if (const QStringList corrected = ProjectCorrections(p); !corrected.isEmpty())
    text += CRLF + CRLF + corrected.join(CRLF);
  if (const QString distorted = DistortedImagesText(GetDistortedImages(p)); !distorted.isEmpty())
    text += CRLF + CRLF + distorted;
  if (!warnings.isEmpty())
    text += CRLF + CRLF +
            QStringLiteral(
                "⚠ %1 image(s) en résolution insuffisante (risque de flou à "
                "l'impression) :")
                .arg(warnings.size()) +
            CRLF + BulletList(warnings, 8, false);
  return text;
}

// Shows at most eight names, then asks whether to continue.
QString PngExportLowResolutionQuestion(const QStringList& warnings) {
  return QStringLiteral(
             "%1 image(s) auraient une résolution insuffisante (risque de flou à "
             "l'impression) :")
             .arg(warnings.size()) +
         CRLF + CRLF + BulletList(warnings, 8, true) + CRLF +
         QStringLiteral("Continuer l'export quand même ?");
}
