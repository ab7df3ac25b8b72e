// quillory-cli new: a project file made from face images, or from a card list matched to a
// folder's images, with an optional shared back; backs named after their faces become
// those faces' own backs.
#include "cli_commands.h"

#include <QDir>
#include <QFileInfo>

#include "DeckDataModel.h"
#include "backpairing.h"
#include "cardlist.h"
#include "cli_common.h"
#include "cli_usage.h"
#include "fileio.h"
#include "outputpaths.h"
#include "quilloryerror.h"
#include "shownpath.h"

namespace {
QString ExistingImagePath(const QString& given) {
  if (!FileExists(given))
    throw QuilloryError(QStringLiteral("Fichier introuvable : %1").arg(given));
  return QDir::toNativeSeparators(QFileInfo(given).absoluteFilePath());
}

// The faces of --list, each unmatched or ambiguous line told on its own line; nothing
// when a line is left without its image and --partial is not given.
QStringList FacesOfList(const TCliArgs& parsed) {
  const QString listPath = parsed.Option(QStringLiteral("--list"));
  const QList<TCardListEntry> entries = ReadCardListFile(listPath);
  QString folder = QFileInfo(listPath).absolutePath();
  if (parsed.HasOption(QStringLiteral("--images"))) {
    folder = parsed.Option(QStringLiteral("--images"));
    if (!QFileInfo(folder).isDir())
      throw QuilloryError(QStringLiteral("Dossier introuvable : %1").arg(folder));
  }
  const TCardListMatch match = MatchCardList(entries, folder);
  const bool partial = parsed.HasOption(QStringLiteral("--partial"));
  const QString warning = partial ? QStringLiteral("avertissement : ") : QString();
  const QString source = QuotedPath(listPath);
  const QDir dir(folder);
  // Told in the list's order, whatever went wrong with each line.
  QList<QPair<int, QString>> problems;
  for (const TCardListEntry& e : match.Unmatched)
    problems << qMakePair(e.Line, QStringLiteral("%1, ligne %2 : aucune image pour « %3 »")
                                      .arg(source)
                                      .arg(e.Line)
                                      .arg(ShownText(e.Name)));
  for (const TAmbiguousCardName& a : match.Ambiguous) {
    QStringList files;
    for (const QString& f : a.Files) files << ShownPath(dir.relativeFilePath(f));
    problems << qMakePair(a.Entry.Line,
                          QStringLiteral("%1, ligne %2 : plusieurs images pour « %3 » : %4")
                              .arg(source)
                              .arg(a.Entry.Line)
                              .arg(ShownText(a.Entry.Name), files.join(QStringLiteral(", "))));
  }
  std::sort(problems.begin(), problems.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& problem : problems) PrintError(warning + problem.second);
  if (!problems.isEmpty() && !partial)
    throw QuilloryError(
        QStringLiteral("%1 : %2 sans image ; rien n'est écrit (--partial pour créer le projet "
                       "avec les autres cartes)")
            .arg(source, problems.size() == 1 ? QStringLiteral("1 ligne")
                                              : QStringLiteral("%1 lignes").arg(problems.size())));
  if (match.Faces.isEmpty())
    throw QuilloryError(QStringLiteral("%1 : aucune carte à importer").arg(source));
  QStringList faces;
  for (const QString& face : match.Faces) faces << QDir::toNativeSeparators(face);
  return faces;
}
}  // namespace

int RunNewCommand(const QStringList& args) {
  const TCliArgs parsed =
      ParseCliArgs(QStringLiteral("new"), args,
                   {QStringLiteral("--back"), QStringLiteral("--list"), QStringLiteral("--images")},
                   {QStringLiteral("--force"), QStringLiteral("--partial")});
  const bool fromList = parsed.HasOption(QStringLiteral("--list"));
  if (parsed.Positional.isEmpty() || (!fromList && parsed.Positional.size() < 2))
    throw TCliUsageError(CommandUsage(QStringLiteral("new")));
  if (fromList && parsed.Positional.size() > 1)
    throw TCliUsageError(QStringLiteral("--list remplace les images FACE : l'un ou l'autre"));
  if (!fromList && (parsed.HasOption(QStringLiteral("--images")) ||
                    parsed.HasOption(QStringLiteral("--partial"))))
    throw TCliUsageError(QStringLiteral("--images et --partial vont avec --list"));
  const QString out = parsed.Positional.first();
  if (QFileInfo::exists(out) && !parsed.HasOption(QStringLiteral("--force"))) {
    PrintError(QStringLiteral("%1 existe déjà (--force pour le remplacer)").arg(out));
    return EXIT_FAILED;
  }

  // Everything is checked before anything is written.
  QStringList images;
  if (fromList)
    images = FacesOfList(parsed);
  else
    for (const QString& face : parsed.Positional.mid(1)) images << ExistingImagePath(face);
  const TBackPairing pairing = PairBacksByName(images);
  TDeckProject project;
  project.FrontImages = pairing.Faces;
  for (const auto& [face, back] : pairing.Backs) project.BackImagesPerCard.SetValue(face, back);
  if (parsed.HasOption(QStringLiteral("--back")))
    project.BackImagePath = ExistingImagePath(parsed.Option(QStringLiteral("--back")));
  QStringList inputs = DeckInputFiles(project, QString());
  if (fromList) inputs << QFileInfo(parsed.Option(QStringLiteral("--list"))).absoluteFilePath();
  RefuseOutput(OutputFileProblem(out, inputs, false));
  // --force replaces a project, never a picture or a document named by mistake.
  if (FileExists(out) && !IsProjectFile(out))
    throw QuilloryError(QStringLiteral("%1 n'est pas un projet Quillory : il ne sera pas remplacé.")
                            .arg(QuotedPath(out)));
  project.SaveToFile(out);
  // What the import made of the images, when backs were found among them.
  if (!pairing.Backs.isEmpty() || !pairing.UnpairedBacks.isEmpty() || fromList) {
    PrintOut(BackPairingSummary(pairing) + '\n');
    if (!pairing.UnpairedBacks.isEmpty()) PrintOut(UnpairedBacksText(pairing) + '\n');
  }
  return 0;
}
