#include "cli_warnings.h"

#include "cli_common.h"
#include "exportchecks.h"
#include "projectcorrections.h"

void WarnAboutDeck(const TDeckProject& project) {
  for (const QString& line : ProjectCorrections(project) + CheckDeckImages(project).Damaged)
    PrintError(QStringLiteral("avertissement : ") + line);
}
