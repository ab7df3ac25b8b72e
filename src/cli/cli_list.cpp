// quillory-cli list: the deck as a card list, which new --list reads back to the same deck.
#include <QFileInfo>

#include "cardlist.h"
#include "cli_commands.h"
#include "cli_usage.h"

int RunListCommand(const QStringList& args) {
  const TCliArgs parsed = ParseCliArgs(QStringLiteral("list"), args, {}, {});
  if (parsed.Positional.size() != 1) throw TCliUsageError(CommandUsage(QStringLiteral("list")));
  const QString path = parsed.Positional.first();
  const TDeckProject project = LoadProjectForCli(path);
  PrintOut(
      CardListText(project.FrontImages, QFileInfo(path).absolutePath(), project.BackImagesPerCard));
  return 0;
}
