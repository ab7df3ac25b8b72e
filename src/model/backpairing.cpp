#include "backpairing.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include "cardlist.h"
#include "shownpath.h"

namespace {
// The words that end a back's name, once CardNameKey has made every separator a space.
const QStringList BACK_WORDS = {QStringLiteral(" dos"), QStringLiteral(" verso"),
                                QStringLiteral(" back")};

struct TNamedFile {
  QString Folder;  // absolute and clean
  QString Key;     // CardNameKey of the file name
};

TNamedFile NamedFile(const QString& path) {
  const QFileInfo info(QDir::fromNativeSeparators(path));
  return {QDir::cleanPath(info.absolutePath()), CardNameKey(info.fileName())};
}

// The key of the face a back's key names, or empty when it names none.
QString FaceKeyOfBack(const QString& key) {
  for (const QString& word : BACK_WORDS)
    if (key.endsWith(word) && key.size() > word.size()) return key.left(key.size() - word.size());
  return {};
}

// The folder of faces beside a folder of backs, or empty when there is none.
QString FaceFolderBeside(const QString& folder) {
  const QString name = QFileInfo(folder).fileName().toCaseFolded();
  const QString parent = QFileInfo(folder).absolutePath();
  const QString faces = name == QLatin1String("verso")  ? QStringLiteral("recto")
                        : name == QLatin1String("back") ? QStringLiteral("front")
                                                        : QString();
  if (faces.isEmpty()) return {};
  // The faces' folder is spelled as it is on disk ("Recto", "FRONT").
  // Without it, "verso" is only a folder's name.
  const QStringList siblings = QDir(parent).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& s : siblings)
    if (s.toCaseFolded() == faces) return QDir::cleanPath(parent + '/' + s);
  return {};
}

QString FaceIndexKey(const QString& folder, const QString& key) {
  return folder + QChar(0) + key;
}
}  // namespace

TBackPairing PairBacksByName(const QStringList& paths) {
  QStringList distinct;
  QSet<QString> seen;
  for (const QString& p : paths)
    if (!seen.contains(p)) {
      seen.insert(p);
      distinct << p;
    }

  // Where a back's face would be: its folder of faces first, then its own folder.
  struct TBackCandidate {
    QString Path;
    QStringList FaceKeys;  // FaceIndexKey values, in order of preference
  };
  QList<TBackCandidate> candidates;
  QHash<QString, QStringList> faces;     // FaceIndexKey -> paths
  QHash<QString, QString> faceFolderOf;  // each folder's folder of faces, read once
  for (const QString& p : distinct) {
    const TNamedFile file = NamedFile(p);
    const QString stripped = FaceKeyOfBack(file.Key);
    auto known = faceFolderOf.find(file.Folder);
    if (known == faceFolderOf.end())
      known = faceFolderOf.insert(file.Folder, FaceFolderBeside(file.Folder));
    const QString faceFolder = *known;
    TBackCandidate candidate{p, {}};
    if (!faceFolder.isEmpty()) {
      candidate.FaceKeys << FaceIndexKey(faceFolder, file.Key);
      if (!stripped.isEmpty()) candidate.FaceKeys << FaceIndexKey(faceFolder, stripped);
    }
    if (!stripped.isEmpty()) candidate.FaceKeys << FaceIndexKey(file.Folder, stripped);
    if (candidate.FaceKeys.isEmpty())
      faces[FaceIndexKey(file.Folder, file.Key)] << p;
    else
      candidates << candidate;
  }
  QHash<QString, QString> backOf;  // face -> back
  QSet<QString> paired;
  TBackPairing pairing;
  for (const TBackCandidate& c : candidates) {
    for (const QString& key : c.FaceKeys) {
      const QStringList matching = faces.value(key);
      if (matching.isEmpty()) continue;
      for (const QString& face : matching)
        if (!backOf.contains(face)) {
          backOf.insert(face, c.Path);
          paired.insert(c.Path);
        }
      break;
    }
    if (!paired.contains(c.Path)) pairing.UnpairedBacks << c.Path;
  }
  QSet<QString> listed;
  for (const QString& p : paths) {
    if (paired.contains(p)) continue;
    pairing.Faces << p;
    if (backOf.contains(p) && !listed.contains(p)) {
      listed.insert(p);
      pairing.Backs << qMakePair(p, backOf.value(p));
    }
  }
  return pairing;
}

TBackPairing PairBacksByName(const QStringList& paths, const QStringList& others) {
  TBackPairing pairing = PairBacksByName(paths);
  QHash<QString, QString> backOf;  // face -> back
  for (const auto& [face, back] : std::as_const(pairing.Backs)) backOf.insert(face, back);
  const QSet<QString> imported(paths.begin(), paths.end());
  // Each face without a back once, then the images it may find its back among. A face
  // named like a back goes in as a face: pairing it with one of the others below is
  // never taken, as only backs of these faces are.
  QSet<QString> lonely;
  QStringList candidates;
  for (const QString& face : std::as_const(pairing.Faces))
    if (!backOf.contains(face) && !lonely.contains(face)) {
      lonely.insert(face);
      candidates << face;
    }
  if (lonely.isEmpty()) return pairing;
  for (const QString& other : others)
    if (!imported.contains(other)) candidates << other;
  const TBackPairing found = PairBacksByName(candidates);
  bool more = false;
  for (const auto& [face, back] : found.Backs)
    if (lonely.contains(face) && !imported.contains(back)) {
      backOf.insert(face, back);
      more = true;
    }
  if (!more) return pairing;
  // Listed again in the faces' order, as the backs of one list are.
  pairing.Backs.clear();
  QSet<QString> listed;
  for (const QString& face : std::as_const(pairing.Faces))
    if (backOf.contains(face) && !listed.contains(face)) {
      listed.insert(face);
      pairing.Backs << qMakePair(face, backOf.value(face));
    }
  return pairing;
}

QString BackPairingSummary(const TBackPairing& pairing) {
  const qsizetype faces = pairing.Faces.size(), backs = pairing.Backs.size();
  const QString facesText =
      faces == 1 ? QStringLiteral("1 face") : QStringLiteral("%1 faces").arg(faces);
  const QString backsText = backs == 0   ? QStringLiteral("aucun dos associé")
                            : backs == 1 ? QStringLiteral("1 dos associé")
                                         : QStringLiteral("%1 dos associés").arg(backs);
  return facesText + QStringLiteral(", ") + backsText;
}

QString UnpairedBacksText(const TBackPairing& pairing) {
  const qsizetype n = pairing.UnpairedBacks.size();
  if (n == 0) return {};
  QStringList names;
  for (const QString& p : pairing.UnpairedBacks)
    names << ShownText(QFileInfo(QDir::fromNativeSeparators(p)).fileName());
  return (n == 1 ? QStringLiteral("1 dos sans sa face, importé comme face : ")
                 : QStringLiteral("%1 dos sans leur face, importés comme faces : ").arg(n)) +
         names.join(QStringLiteral(", "));
}
