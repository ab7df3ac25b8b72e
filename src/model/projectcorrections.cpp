/*
 * Gathers the lines telling how printing will depart from a project's file. ProjectCorrections
 * appends to one shared list in a fixed order, and each anonymous helper adds its own kind of line
 * to it, so the caller gets every notice of one project in a single list.
 */
#include "projectcorrections.h"

#include <QSet>

#include "colorlut.h"
#include "fileio.h"
#include "shownpath.h"

bool CropBoxNeedsCorrection(const TCropBox& box) {
  // Undefined boxes never need correcting; a defined box with Left 10 and Right 10 keeps no width,
  // so it counts as corrected.
  return box.Defined && !(box.Right > box.Left && box.Bottom > box.Top);
}

namespace {
// The box each printed image is drawn with, as card composition chooses it.
void AddCorrectedCropBoxes(const TDeckProject& p, QStringList& lines) {
  QSet<QString> seen;
  const auto check = [&](const QString& path, const TCropBox& box) {
    // An image used by several cards, or as both a front and a back, is reported once, judged by
    // the box of its first use; an empty path has no image to report.
    if (path.isEmpty() || seen.contains(path)) return;
    seen.insert(path);
    if (CropBoxNeedsCorrection(box))
      lines << QStringLiteral("Zone de recadrage corrigée : %1 (bords inversés)")
                   .arg(ShownPath(path));
  };
  for (const QString& face : p.FrontImages) check(face, p.CropBoxesFront.GetBox(face));
  // The deck's back uses a per-image box when the front boxes hold one for its path, and otherwise
  // the project's own back box.
  if (!p.BackImagePath.isEmpty())
    check(p.BackImagePath, p.CropBoxesFront.Has(p.BackImagePath)
                               ? p.CropBoxesFront.GetBox(p.BackImagePath)
                               : p.CropBoxBack);
  for (const QString& back : UniqueCustomBacks(p)) check(back, p.CropBoxesFront.GetBox(back));
}

void AddMissingCustomBacks(const TDeckProject& p, QStringList& lines) {
  // Missing backs are grouped so that one line names every card wearing a back, rather than one
  // line per card.
  QStringList order;                   // each missing back once, in the order cards wear it
  QHash<QString, QStringList> cards;  // back -> the numbers of the cards wearing it
  for (int i = 0; i < p.FrontImages.size(); ++i) {
    const QString back = p.CustomBackPathForCard(p.FrontImages[i]);
    if (back.isEmpty() || FileExists(back)) continue;
    if (!cards.contains(back)) order << back;
    // Numbers are shown from 1: the first card gives "1".
    cards[back] << QString::number(i + 1);
  }
  for (const QString& back : order) {
    const QStringList& numbers = cards[back];
    // A back worn by one card reads "(carte 4)"; one worn by cards 2 and 5 reads "(cartes 2, 5)".
    lines << QStringLiteral("Dos personnalisé introuvable : %1 (%2 %3)")
                 .arg(ShownPath(back),
                      numbers.size() == 1 ? QStringLiteral("carte") : QStringLiteral("cartes"),
                      numbers.join(QStringLiteral(", ")));
  }
}
}  // namespace

QStringList ProjectCorrections(const TDeckProject& project, bool withFormatVersion) {
  QStringList lines;
  // Only a version newer than the program's is reported; an older one reads without notice.
  if (withFormatVersion && project.LoadedFormatVersion > PROJECT_FORMAT_VERSION)
    lines << QStringLiteral("Valeur ignorée pour « format_version » : %1 (attendu : %2 au plus) ; "
                            "valeur par défaut utilisée.")
                 .arg(project.LoadedFormatVersion)
                 .arg(PROJECT_FORMAT_VERSION);
  lines << project.IgnoredValues;
  AddCorrectedCropBoxes(project, lines);
  AddMissingCustomBacks(project, lines);
  // A table that is gone or no longer reads is never dropped in silence.
  if (const QString lut = ColorLutProblem(project.ColorLutPath); !lut.isEmpty()) lines << lut;
  return lines;
}
