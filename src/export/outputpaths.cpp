/*
 * Decides whether an export may write to a file or a folder without replacing anything the project
 * reads. Files are compared by identity through std::filesystem::equivalent, and folder contents
 * by canonical paths, so symbolic and hard links to an input are caught. Each check returns the
 * first French refusal, or an empty string.
 */
#include "outputpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <filesystem>

#include "fileio.h"

namespace {
std::filesystem::path FsPath(const QString& path) {
  // QFile::encodeName gives the local 8-bit bytes that the filesystem uses for the path.
  const QByteArray local = QFile::encodeName(path);
  return std::filesystem::path(std::string(local.constData(), size_t(local.size())));
}

// The same file, by any name: links and hard links included.
bool SameFile(const QString& a, const QString& b) {
  std::error_code error;
  // A path that cannot be resolved, such as one that does not exist, reports an error and counts
  // as a different file.
  return std::filesystem::equivalent(FsPath(a), FsPath(b), error) && !error;
}
}  // namespace

QStringList DeckInputFiles(const TDeckProject& p, const QString& projectPath) {
  QStringList inputs;
  if (!projectPath.isEmpty()) inputs << projectPath;
  inputs << p.FrontImages;
  if (!p.BackImagePath.isEmpty()) inputs << p.BackImagePath;
  for (const auto& entry : p.BackImagesPerCard.Entries())
    if (!entry.second.isEmpty()) inputs << entry.second;
  if (!p.ColorLutPath.isEmpty()) inputs << p.ColorLutPath;
  inputs.removeDuplicates();
  return inputs;
}

QString OutputFileProblem(const QString& output, const QStringList& inputs, bool onlyOverPdf) {
  if (output.isEmpty()) return QStringLiteral("Aucun fichier de destination indiqué.");
  const QFileInfo info(output);
  // A destination that does not exist yet replaces nothing.
  if (!info.exists()) return {};
  if (info.isDir())
    return QStringLiteral("%1 est un dossier : indiquez un nom de fichier.").arg(QuotedPath(output));
  if (!info.isFile())
    return QStringLiteral("%1 n'est pas un fichier ordinaire : rien n'a été écrit.")
        .arg(QuotedPath(output));
  for (const QString& input : inputs)
    if (SameFile(output, input))
      return QStringLiteral("%1 est lu par le projet : il ne sera pas remplacé.")
          .arg(QuotedPath(output));
  if (onlyOverPdf) {
    QFile file(output);
    // Only the first five bytes are read. An empty file, or one that cannot be opened, is allowed
    // to be replaced.
    if (file.open(QIODevice::ReadOnly) && file.size() > 0 && !file.read(5).startsWith("%PDF-"))
      return QStringLiteral("%1 existe et n'est pas un PDF : il ne sera pas remplacé.")
          .arg(QuotedPath(output));
  }
  return {};
}

QString OutputFolderProblem(const QString& folder, const QStringList& inputs,
                            bool (*ownsName)(const QString& fileName)) {
  if (folder.isEmpty()) return QStringLiteral("Aucun dossier de destination indiqué.");
  const QFileInfo info(folder);
  if (info.exists() && !info.isDir())
    return QStringLiteral("%1 n'est pas un dossier : rien n'a été écrit.").arg(QuotedPath(folder));
  // A folder that does not exist yet holds no inputs to replace.
  if (!info.exists()) return {};
  const auto refused = [](const QString& input) {
    return QStringLiteral("%1 est lu par le projet et serait remplacé par l'export.")
        .arg(QuotedPath(input));
  };
  // An input the export would write over or remove, by the name the project gives it or,
  // through symbolic links, by the file it really is.
  const QString realFolder = info.canonicalFilePath();
  QHash<QString, QString> inputByRealPath;
  for (const QString& input : inputs) {
    const QFileInfo in(input);
    // First check: an input sitting in the folder itself under a name the export writes or
    // removes.
    if (ownsName(in.fileName()) && SameFile(in.absolutePath(), folder)) return refused(input);
    const QFileInfo real(in.canonicalFilePath());
    // canonicalFilePath is empty for a file that does not exist, so such an input has no real path
    // to compare.
    if (real.filePath().isEmpty()) continue;
    // Second check: the input's real file lies in the real folder under an export's name, through
    // links on either side.
    if (ownsName(real.fileName()) && real.absolutePath() == realFolder) return refused(input);
    inputByRealPath.insert(real.filePath(), input);
  }
  // A file of the folder under an export's name that is a link to an input.
  const QDir dir(folder);
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
    if (!ownsName(name)) continue;
    // Third check: each export-named file in the folder is resolved to its real path and looked up
    // among the inputs' real paths.
    const auto input = inputByRealPath.constFind(QFileInfo(dir.filePath(name)).canonicalFilePath());
    if (input != inputByRealPath.constEnd()) return refused(*input);
  }
  return {};
}

bool IsPngExportFileName(const QString& name) {
  // The match is case-sensitive: "carte_1.PNG" is not treated as the export's file.
  return name.endsWith(QLatin1String(".png")) &&
         (name.startsWith(QLatin1String("carte_")) || name == QLatin1String("dos.png") ||
          name.startsWith(QLatin1String("dos_")));
}

bool IsCutFileName(const QString& name) {
  return name.startsWith(QLatin1String("decoupe_")) &&
         (name.endsWith(QLatin1String(".svg")) || name.endsWith(QLatin1String(".dxf")));
}
