// quillory-cli new: a project file made from face images and an optional shared back.
#include "cli_commands.h"

#include <QDir>
#include <QFileInfo>

#include "DeckDataModel.h"
#include "cli_common.h"
#include "cli_usage.h"
#include "fileio.h"
#include "outputpaths.h"
#include "quilloryerror.h"

namespace {
QString ExistingImagePath(const QString& given) {
  if (!FileExists(given))
    throw QuilloryError(QStringLiteral("Fichier introuvable : %1").arg(given));
  return QDir::toNativeSeparators(QFileInfo(given).absoluteFilePath());
}
}  // namespace

int RunNewCommand(const QStringList& args) {
  const TCliArgs parsed = ParseCliArgs(QStringLiteral("new"), args, {QStringLiteral("--back")},
                                       {QStringLiteral("--force")});
  if (parsed.Positional.size() < 2) throw TCliUsageError(CommandUsage(QStringLiteral("new")));
  const QString out = parsed.Positional.first();
  if (QFileInfo::exists(out) && !parsed.HasOption(QStringLiteral("--force"))) {
    PrintError(QStringLiteral("%1 existe déjà (--force pour le remplacer)").arg(out));
    return EXIT_FAILED;
  }

  // Everything is checked before anything is written.
  TDeckProject project;
  for (const QString& face : parsed.Positional.mid(1))
    project.FrontImages << ExistingImagePath(face);
  if (parsed.HasOption(QStringLiteral("--back")))
    project.BackImagePath = ExistingImagePath(parsed.Option(QStringLiteral("--back")));
  RefuseOutput(OutputFileProblem(out, DeckInputFiles(project, QString()), false));
  // --force replaces a project, never a picture or a document named by mistake.
  if (FileExists(out) && !IsProjectFile(out))
    throw QuilloryError(QStringLiteral("%1 n'est pas un projet Quillory : il ne sera pas remplacé.")
                            .arg(QuotedPath(out)));
  project.SaveToFile(out);
  return 0;
}
