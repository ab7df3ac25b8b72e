#include "cardlist.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include "backpairing.h"
#include "fileio.h"
#include "quilloryerror.h"
#include "shownpath.h"

const QStringList& ImportImageExtensions() {
  static const QStringList extensions = {"png", "jpg", "jpeg", "bmp", "tif", "tiff"};
  return extensions;
}

bool HasImportImageExtension(const QString& path) {
  const qsizetype dot = path.lastIndexOf('.');
  return dot >= 0 && ImportImageExtensions().contains(path.mid(dot + 1).toLower());
}

namespace {
QString OutOfRangeCount(QStringView digits) {
  return QStringLiteral("nombre d'exemplaires hors limites : %1 (de 1 à %2)")
      .arg(digits.toString())
      .arg(CARD_LIST_MAX_COUNT);
}

int CountFrom(QStringView digits) {
  bool ok = false;
  const qlonglong n = digits.size() <= 9 ? digits.toLongLong(&ok) : -1;
  if (!ok || n < 1 || n > CARD_LIST_MAX_COUNT) throw QuilloryError(OutOfRangeCount(digits));
  return int(n);
}

// The forms of a line, tried in this order. A count first needs a space before the name,
// and a name never starts with a list separator there, so "3 ; Dragon" is the
// separated form and "1 3 dragon.png" one copy of "3 dragon.png".
const QRegularExpression& CountThenName() {
  static const QRegularExpression re(QStringLiteral("^([0-9]+)\\s*[x×]?\\s+([^\\s;,].*)$"),
                                     QRegularExpression::CaseInsensitiveOption);
  return re;
}
const QRegularExpression& CountSeparatorName() {
  static const QRegularExpression re(QStringLiteral("^([0-9]+)\\s*[;,\\t]\\s*(.*\\S)$"));
  return re;
}
const QRegularExpression& NameSeparatorCount() {
  static const QRegularExpression re(QStringLiteral("^(.*\\S)\\s*[;,\\t]\\s*([0-9]+)$"));
  return re;
}
const QRegularExpression& NameThenCount() {
  static const QRegularExpression re(QStringLiteral("^(.*\\S)\\s+[x×]\\s*([0-9]+)$"),
                                     QRegularExpression::CaseInsensitiveOption);
  return re;
}
}  // namespace

std::optional<TCardListEntry> ParseCardListLine(const QString& line) {
  if (line.size() > CARD_LIST_MAX_LINE_CHARS)
    throw QuilloryError(QStringLiteral("ligne trop longue : %1 caractères (%2 au plus)")
                            .arg(line.size())
                            .arg(CARD_LIST_MAX_LINE_CHARS));
  const QString text = line.trimmed();
  if (text.isEmpty() || text.startsWith('#') || text.startsWith(QLatin1String("//")) ||
      text.endsWith(':'))
    return std::nullopt;
  QRegularExpressionMatch m = CountThenName().match(text);
  if (!m.hasMatch()) m = CountSeparatorName().match(text);
  if (m.hasMatch()) return TCardListEntry{m.captured(2).trimmed(), CountFrom(m.capturedView(1))};
  m = NameSeparatorCount().match(text);
  if (!m.hasMatch()) m = NameThenCount().match(text);
  if (m.hasMatch()) return TCardListEntry{m.captured(1).trimmed(), CountFrom(m.capturedView(2))};
  return TCardListEntry{text, 1};
}

namespace {
// Control characters other than tab, line feed and carriage return: an image, a
// document or an archive holds them, a list never does.
bool HoldsBinaryBytes(const QByteArray& bytes) {
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7f) return true;
  }
  return false;
}

// The list's text, or nothing when it is not text.
std::optional<QString> DecodedText(const QByteArray& bytes) {
  if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff")) {
    QStringDecoder decoder(bytes.startsWith("\xff\xfe") ? QStringConverter::Utf16LE
                                                        : QStringConverter::Utf16BE);
    const QString text = decoder(bytes);
    if (decoder.hasError()) return std::nullopt;
    for (const QChar c : text)
      if ((c.unicode() < 0x20 && c != '\t' && c != '\n' && c != '\r') || c.unicode() == 0x7f)
        return std::nullopt;
    return text;
  }
  if (HoldsBinaryBytes(bytes)) return std::nullopt;
  QStringDecoder utf8(QStringConverter::Utf8);
  const QString text = utf8(bytes);
  if (!utf8.hasError()) return text;
  // Not UTF-8: a list saved by an older Windows editor, in its Western code page.
  QStringDecoder windows("windows-1252");
  if (windows.isValid()) return windows(bytes);
  return QString::fromLatin1(bytes);
}

// `source`: the list's quoted file name, or empty for a list without one.
QList<TCardListEntry> ParseList(const QByteArray& bytes, const QString& source) {
  const std::optional<QString> decoded = DecodedText(bytes);
  if (!decoded)
    throw QuilloryError(QStringLiteral("%1 n'est pas du texte : ce n'est pas une liste de cartes")
                            .arg(source.isEmpty() ? QStringLiteral("La liste") : source));
  const QString& text = *decoded;
  // Counted before a line is read: a list far too long is refused at once.
  const qsizetype lines = text.count('\n') + (text.endsWith('\n') || text.isEmpty() ? 0 : 1);
  if (lines > CARD_LIST_MAX_LINES)
    throw QuilloryError(QStringLiteral("%1 a trop de lignes : %2 (%3 au plus)")
                            .arg(source.isEmpty() ? QStringLiteral("La liste") : source)
                            .arg(lines)
                            .arg(CARD_LIST_MAX_LINES));
  QList<TCardListEntry> entries;
  qint64 cards = 0;
  qsizetype start = 0;
  for (int number = 1; start < text.size(); ++number) {
    qsizetype end = text.indexOf('\n', start);
    if (end < 0) end = text.size();
    QString line = text.mid(start, end - start);
    if (line.endsWith('\r')) line.chop(1);
    start = end + 1;
    try {
      if (std::optional<TCardListEntry> entry = ParseCardListLine(line)) {
        entry->Line = number;
        cards += entry->Count;
        entries << *entry;
      }
    } catch (const QuilloryError& e) {
      throw QuilloryError(
          source.isEmpty()
              ? QStringLiteral("Ligne %1 : %2").arg(number).arg(e.Message())
              : QStringLiteral("%1, ligne %2 : %3").arg(source).arg(number).arg(e.Message()));
    }
  }
  // Copies are cards of the deck: a list of 999 of everything would be millions.
  if (cards > CARD_LIST_MAX_CARDS)
    throw QuilloryError(QStringLiteral("%1 donne trop de cartes : %2 (%3 au plus)")
                            .arg(source.isEmpty() ? QStringLiteral("La liste") : source)
                            .arg(cards)
                            .arg(CARD_LIST_MAX_CARDS));
  return entries;
}
}  // namespace

QList<TCardListEntry> ParseCardList(const QByteArray& bytes) {
  return ParseList(bytes, QString());
}

QList<TCardListEntry> ReadCardListFile(const QString& path) {
  const QByteArray bytes = ReadWholeFile(
      path, CARD_LIST_MAX_BYTES,
      QStringLiteral("%1 est trop volumineux pour une liste de cartes (%2 Mo au plus)")
          .arg(QuotedPath(path))
          .arg(CARD_LIST_MAX_BYTES >> 20));
  return ParseList(bytes, QuotedPath(path));
}

QString CardNameKey(const QString& name) {
  QString base = name.trimmed();
  const qsizetype dot = base.lastIndexOf('.');
  if (dot > 0 && HasImportImageExtension(base)) base.truncate(dot);
  // Compatibility decomposition parts "é" into "e" and its accent, and ligatures such as
  // "ﬁ" into their letters; the accents (non-spacing marks) are then left out.
  const QString decomposed = base.normalized(QString::NormalizationForm_KD);
  QString key;
  key.reserve(decomposed.size());
  bool gap = false;
  for (const QChar c : decomposed) {
    if (c.category() == QChar::Mark_NonSpacing) continue;
    if (c.isSpace() || c == '_' || c == '-') {
      gap = !key.isEmpty();
      continue;
    }
    if (gap) key += ' ';
    gap = false;
    // The letters decomposition keeps whole, as French spells them out.
    switch (c.unicode()) {
      case u'œ':
      case u'Œ':
        key += QLatin1String("oe");
        break;
      case u'æ':
      case u'Æ':
        key += QLatin1String("ae");
        break;
      case u'ß':
        key += QLatin1String("ss");
        break;
      default:
        key += c;
    }
  }
  return key.toCaseFolded();
}

QStringList ImageFilesUnder(const QString& folder) {
  QStringList files;
  QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (HasImportImageExtension(path)) files << QFileInfo(path).absoluteFilePath();
  }
  files.sort();
  return files;
}

namespace {
QString FileNameOf(const QString& path) {
  const QString slashed = QDir::fromNativeSeparators(path);
  return slashed.mid(slashed.lastIndexOf('/') + 1);
}

QString SuffixOf(const QString& path) {
  const qsizetype dot = path.lastIndexOf('.');
  return dot < 0 ? QString() : path.mid(dot + 1).toLower();
}

// Of several files with the name's key, those it names more closely: the same file name
// first, then the same extension.
QStringList ClosestFiles(const QStringList& files, const QString& name) {
  QStringList sameName, sameSuffix;
  const QString suffix = HasImportImageExtension(name) ? SuffixOf(name) : QString();
  for (const QString& f : files) {
    if (FileNameOf(f) == name) sameName << f;
    if (!suffix.isEmpty() && SuffixOf(f) == suffix) sameSuffix << f;
  }
  if (sameName.size() == 1) return sameName;
  if (sameSuffix.size() == 1) return sameSuffix;
  return files;
}
}  // namespace

TCardListMatch MatchCardList(const QList<TCardListEntry>& entries, const QString& folder) {
  return MatchCardList(entries, folder, ImageFilesUnder(folder));
}

TCardListMatch MatchCardList(const QList<TCardListEntry>& entries, const QString& folder,
                             const QStringList& images) {
  QHash<QString, QStringList> byKey;
  byKey.reserve(images.size());
  for (const QString& image : images) byKey[CardNameKey(FileNameOf(image))] << image;
  const QDir dir(folder);

  TCardListMatch match;
  for (const TCardListEntry& entry : entries) {
    QString name = entry.Name;
    QString found;
    if (name.contains('/') || name.contains('\\')) {
      const QString path = QDir::cleanPath(dir.absoluteFilePath(QDir::fromNativeSeparators(name)));
      if (HasImportImageExtension(path) && FileExists(path)) found = path;
      name = QFileInfo(QDir::fromNativeSeparators(name)).fileName();
    }
    if (found.isEmpty()) {
      const QStringList files = ClosestFiles(byKey.value(CardNameKey(name)), name);
      if (files.size() > 1) {
        match.Ambiguous << TAmbiguousCardName{entry, files};
        continue;
      }
      if (files.isEmpty()) {
        match.Unmatched << entry;
        continue;
      }
      found = files.first();
    }
    ++match.MatchedLines;
    for (int i = 0; i < entry.Count; ++i) match.Faces << found;
  }
  return match;
}

namespace {
// Names one after the other, the first ten of them.
QString Enumeration(const QStringList& names) {
  constexpr int SHOWN = 10;
  QString text = QStringList(names.mid(0, SHOWN)).join(QStringLiteral(", "));
  if (names.size() > SHOWN) text += QStringLiteral(", …");
  return text;
}
}  // namespace

QString CardListMatchSummary(const TCardListMatch& match, const QString& folder) {
  const qsizetype found = match.Faces.size();
  QString text = found == 1 ? QStringLiteral("1 carte trouvée")
                            : QStringLiteral("%1 cartes trouvées").arg(found);
  if (!match.Unmatched.isEmpty()) {
    QStringList names;
    for (const TCardListEntry& e : match.Unmatched) names << ShownText(e.Name);
    text += (names.size() == 1 ? QStringLiteral(" ; 1 ligne sans image : ")
                               : QStringLiteral(" ; %1 lignes sans image : ").arg(names.size())) +
            Enumeration(names);
  }
  if (!match.Ambiguous.isEmpty()) {
    const QDir dir(folder);
    QStringList names;
    for (const TAmbiguousCardName& a : match.Ambiguous) {
      QStringList files;
      for (const QString& f : a.Files) files << ShownPath(dir.relativeFilePath(f));
      names << QStringLiteral("%1 (%2)").arg(ShownText(a.Entry.Name), files.join(", "));
    }
    text += (names.size() == 1 ? QStringLiteral(" ; 1 nom ambigu : ")
                               : QStringLiteral(" ; %1 noms ambigus : ").arg(names.size())) +
            Enumeration(names);
  }
  return text;
}

QString CardListText(const QStringList& faces, const QString& baseFolder) {
  return CardListText(faces, baseFolder, TBackOverrideDict());
}

QString CardListText(const QStringList& faces, const QString& baseFolder,
                     const TBackOverrideDict& backs) {
  // Files whose names have the same key are told apart by their paths. A deck repeats
  // its faces, so each file's key is made once.
  QHash<QString, QString> keyOf;
  QHash<QString, QSet<QString>> filesByKey;
  const auto note = [&](const QString& file) {
    if (file.isEmpty() || keyOf.contains(file)) return;
    const QString key = CardNameKey(FileNameOf(file));
    keyOf.insert(file, key);
    filesByKey[key].insert(file);
  };
  for (const QString& face : faces) {
    note(face);
    note(backs.GetValue(face));
  }
  const QDir base(baseFolder);
  const auto nameOf = [&](const QString& file) {
    if (filesByKey.value(keyOf.value(file)).size() < 2) return FileNameOf(file);
    const QString relative = base.relativeFilePath(file);
    return QDir::toNativeSeparators(relative.startsWith(QLatin1String("../")) ? file : relative);
  };
  QString text;
  QSet<QString> backListed;
  for (qsizetype i = 0; i < faces.size();) {
    const QString& face = faces[i];
    if (face.isEmpty()) {  // a card without an image has no name to list
      text += QStringLiteral("# carte sans image\n");
      ++i;
      continue;
    }
    qsizetype run = 1;
    while (i + run < faces.size() && faces[i + run] == face && run < CARD_LIST_MAX_COUNT) ++run;
    text += QStringLiteral("%1 %2\n").arg(run).arg(nameOf(face));
    i += run;
    // A custom back follows its face once; a back the import would not pair with this
    // face by its name is only noted, since reading the list back cannot give it.
    const QString back = backs.GetValue(face);
    if (back.isEmpty() || backListed.contains(face)) continue;
    backListed.insert(face);
    const TBackPairing pairing = PairBacksByName({face, back});
    if (pairing.Backs.size() == 1 && pairing.Backs.first().second == back)
      text += QStringLiteral("1 %1\n").arg(nameOf(back));
    else
      text += QStringLiteral("# dos de %1 : %2\n").arg(nameOf(face), nameOf(back));
  }
  return text;
}

TCardListImport ReadCardListImport(const QString& listPath) {
  TCardListImport import;
  import.Folder = QFileInfo(listPath).absolutePath();
  import.Entries = ReadCardListFile(listPath);
  // The folder is read once, for the names and for the backs beside them.
  const QStringList images = ImageFilesUnder(import.Folder);
  import.Match = MatchCardList(import.Entries, import.Folder, images);
  import.Pairing = PairBacksByName(import.Match.Faces, images);
  return import;
}
