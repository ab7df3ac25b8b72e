#include "fileio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "quilloryerror.h"
#include "shownpath.h"

QString QuotedPath(const QString& path) {
  return QStringLiteral("« ") + ShownPath(path) + QStringLiteral(" »");
}

namespace {
// The reason a failed open or read gives, in French; empty when there is no plain word for it.
QString ReasonFor(int savedErrno) {
  switch (savedErrno) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
      return QStringLiteral("disque plein");
    case ENOENT:
      return QStringLiteral("fichier ou dossier introuvable");
    case ENOTDIR:
      return QStringLiteral("un élément du chemin n'est pas un dossier");
    case EISDIR:
      return QStringLiteral("c'est un dossier");
    case EACCES:
    case EPERM:
      return QStringLiteral("permission refusée");
    case EROFS:
      return QStringLiteral("support en lecture seule");
    case ENAMETOOLONG:
      return QStringLiteral("nom trop long");
    case EIO:
      return QStringLiteral("erreur d'entrée-sortie");
    default:
      return {};
  }
}

QString WithReason(const QString& text, int savedErrno) {
  const QString reason = ReasonFor(savedErrno);
  return reason.isEmpty() ? text : text + QStringLiteral(" (") + reason + ')';
}
}  // namespace

bool FileExists(const QString& path) {
  if (path.isEmpty()) return false;
  const QFileInfo info(path);
  return info.exists() && info.isFile();
}

QString FolderOfFile(const QString& path) {
  return QFileInfo(path).absolutePath() + '/';
}

QString WriteFailureMessage(const QString& path, int savedErrno) {
  if (ReasonFor(savedErrno) == QLatin1String("disque plein"))
    return QStringLiteral("Disque plein : impossible d'écrire %1").arg(QuotedPath(path));
  return WithReason(QStringLiteral("Impossible d'écrire %1").arg(QuotedPath(path)), savedErrno);
}

QByteArray ReadWholeFile(const QString& path, qint64 maxBytes, const QString& tooLargeMessage) {
  const QFileInfo info(path);
  if (info.isDir())
    throw QuilloryError(
        QStringLiteral("Impossible de lire %1 : c'est un dossier").arg(QuotedPath(path)));
  // Opening a FIFO would wait for a writer for ever; a device has no end.
  if (info.exists() && !info.isFile())
    throw QuilloryError(QStringLiteral("Impossible de lire %1 : ce n'est pas un fichier ordinaire")
                            .arg(QuotedPath(path)));
  QFile file(path);
  errno = 0;
  if (!file.open(QIODevice::ReadOnly))
    throw QuilloryError(
        WithReason(QStringLiteral("Impossible d'ouvrir %1").arg(QuotedPath(path)),
                   info.exists() ? errno : ENOENT));
  const auto tooLarge = [&] {
    return QuilloryError(tooLargeMessage.isEmpty()
                             ? QStringLiteral("Fichier trop volumineux : %1").arg(QuotedPath(path))
                             : tooLargeMessage);
  };
  if (file.size() > maxBytes) throw tooLarge();
  // What the file holds and one byte more, so that no buffer the size of the cap is
  // taken; a file that grew meanwhile is read on, up to the cap and refused beyond it.
  errno = 0;
  const qint64 expected = file.size();
  QByteArray bytes = file.read(std::min(maxBytes, expected) + 1);
  if (bytes.size() > expected && bytes.size() <= maxBytes)
    bytes += file.read(maxBytes + 1 - bytes.size());
  if (file.error() != QFileDevice::NoError)
    throw QuilloryError(
        WithReason(QStringLiteral("Impossible de lire %1").arg(QuotedPath(path)), errno));
  if (bytes.size() > maxBytes) throw tooLarge();
  return bytes;
}

TAtomicFile::TAtomicFile(const QString& path, const QString& shownAs)
    : FPath(shownAs.isEmpty() ? path : shownAs), FFile(path) {
  const QFileInfo info(path);
  if (info.isDir())
    throw QuilloryError(
        QStringLiteral("Impossible d'écrire %1 : c'est un dossier").arg(QuotedPath(FPath)));
  errno = 0;
  if (!FFile.open(QIODevice::WriteOnly)) {
    const int saved = errno;
    throw QuilloryError(WithReason(
        QStringLiteral("Impossible de créer le fichier %1").arg(QuotedPath(FPath)), saved));
  }
}

void TAtomicFile::Fail(int savedErrno) {
  // Qt files a full disk as a resource error, whatever errno became since.
  if (FFile.error() == QFileDevice::ResourceError) savedErrno = ENOSPC;
  FFile.cancelWriting();
  throw QuilloryError(WriteFailureMessage(FPath, savedErrno));
}

void TAtomicFile::Write(const QByteArray& bytes) {
  errno = 0;
  if (FFile.write(bytes) != bytes.size()) Fail(errno);
}

void TAtomicFile::Commit() {
  // QSaveFile's commit does not report every failed write of its last buffered bytes:
  // flush them here, and check that the file on disk holds all that was written.
  errno = 0;
  const qint64 written = FFile.pos();
  if (!FFile.flush() || FFile.error() != QFileDevice::NoError) Fail(errno);
  if (FFile.size() != written) Fail(ENOSPC);
  errno = 0;
  if (!FFile.commit()) Fail(errno);
}

void WriteFileAtomically(const QString& path, const QByteArray& bytes) {
  TAtomicFile file(path);
  file.Write(bytes);
  file.Commit();
}

bool RemoveFolderTree(const QString& path) {
  const std::filesystem::path tree(path.toStdU16String());
  for (int attempt = 0; attempt < 20; ++attempt) {
    std::error_code error;
    std::filesystem::remove_all(tree, error);
    if (!std::filesystem::exists(std::filesystem::symlink_status(tree, error))) return true;
  }
  return false;
}
