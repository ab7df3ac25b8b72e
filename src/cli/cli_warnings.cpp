#include "cli_warnings.h"

#include "cli_common.h"
#include "exportchecks.h"
#include "projectcorrections.h"
#include "quilloryerror.h"

void CheckDeckBeforeExport(const TDeckProject& project, bool withBacks) {
  TDeckProject printed = project;
  if (!withBacks) {
    printed.BackImagePath.clear();
    printed.BackImagesPerCard.Clear();
  }
  const TDeckImageProblems problems = CheckDeckImages(printed, TPngDepth::Layout);
  if (!problems.Unprintable.isEmpty()) throw QuilloryError(problems.Unprintable.first());
  // The colour the cards print with is said once, so that a deck never prints changed
  // without a word.
  if (const QString colour = ColorSummaryLine(project); !colour.isEmpty()) PrintError(colour);
  for (const QString& line : ProjectCorrections(project) + problems.Damaged)
    PrintError(QStringLiteral("avertissement : ") + line);
}
