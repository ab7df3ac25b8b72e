// Card lists: plain text, one card a line ("3 Dragon", "Dragon x3", "Dragon;3"…), read
// and matched to the images of a folder by name, and a deck written back as such a list.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "DeckDataModel.h"
#include "backpairing.h"

// The image files an import takes, by extension (lower case, without the dot).
const QStringList& ImportImageExtensions();
bool HasImportImageExtension(const QString& path);

// Bounds of a list: copies of one card, characters on a line, lines in a list, and bytes
// read from a list file (far above any real list, far below what could exhaust memory).
inline constexpr int CARD_LIST_MAX_COUNT = 999;
inline constexpr int CARD_LIST_MAX_LINE_CHARS = 1000;
inline constexpr int CARD_LIST_MAX_LINES = 20000;
inline constexpr int CARD_LIST_MAX_CARDS = 100000;  // the copies of every line together
inline constexpr qint64 CARD_LIST_MAX_BYTES = qint64(16) << 20;

// One card of a list: its name as written, how many copies, and its line (from 1).
struct TCardListEntry {
  QString Name;
  int Count = 1;
  int Line = 0;
  bool operator==(const TCardListEntry&) const = default;
};

// One line of a list: the card it names, or nothing for a blank line, a comment ("#",
// "//") or a heading (a line ending with ":"). Raises QuilloryError for a count of 0 or
// above CARD_LIST_MAX_COUNT, a line longer than CARD_LIST_MAX_LINE_CHARS, or a count
// without a name. The message does not name the line; ParseCardList adds it.
std::optional<TCardListEntry> ParseCardListLine(const QString& line);

// A whole list read from its bytes (UTF-8, UTF-16 with its byte-order mark, or a
// Windows code page when not UTF-8). Raises QuilloryError, naming the line, for bytes that
// are no text, a bad line, more than CARD_LIST_MAX_LINES lines (counted before any line
// is read) or more than CARD_LIST_MAX_CARDS cards. Nothing is returned half: it is the whole list
// or an error.
QList<TCardListEntry> ParseCardList(const QByteArray& bytes);
// ParseCardList of a file, whose messages start with the file's quoted name.
QList<TCardListEntry> ReadCardListFile(const QString& path);

// The key names are matched by: letter case, accents and the difference between spaces,
// "_" and "-" left out, and an image extension taken off ("Dragon_Rouge.PNG" and
// "dragon rouge" have the same key).
QString CardNameKey(const QString& name);

// Every image file of a folder and its subfolders (links to folders are not followed),
// as absolute paths in a stable order.
QStringList ImageFilesUnder(const QString& folder);

// A name of a list that more than one image answers.
struct TAmbiguousCardName {
  TCardListEntry Entry;
  QStringList Files;  // absolute paths
};

// A list matched against a folder's images.
struct TCardListMatch {
  QStringList Faces;                    // each card's image repeated by its count, in list order
  QList<TCardListEntry> Unmatched;      // lines no image answers
  QList<TAmbiguousCardName> Ambiguous;  // lines two images or more answer
  int MatchedLines = 0;
  bool Complete() const { return Unmatched.isEmpty() && Ambiguous.isEmpty(); }
};

// Matches each entry to the image of `folder` (subfolders included) whose file name has
// the entry's key. A name written with an image extension prefers the file with that
// extension; a name holding a folder separator is first taken as a path under `folder`.
// The folder is read once, so long lists against large folders stay fast.
TCardListMatch MatchCardList(const QList<TCardListEntry>& entries, const QString& folder);
// The same, against images already listed (absolute paths).
TCardListMatch MatchCardList(const QList<TCardListEntry>& entries, const QString& folder,
                             const QStringList& images);

// "51 cartes trouvées ; 3 lignes sans image : Dragon rouge, Elfe, Orque ; 1 nom ambigu :
// Gobelin (a/gobelin.png, b/gobelin.png)", the folder's images named relative to it.
QString CardListMatchSummary(const TCardListMatch& match, const QString& folder);

// The deck as a list that MatchCardList reads back to the same faces: each run of the
// same face is one line "3 gobelin.png" (a single card is "1 gobelin.png", so that a file
// named "3 gobelin.png" is never read as three copies). A face is named by its file name,
// or by its path relative to `baseFolder` (else absolute) when two faces of the deck have
// the same key. Lines end with "\n".
QString CardListText(const QStringList& faces, const QString& baseFolder);
// The same, each custom back listed after its face's first run ("1 gobelin_dos.png")
// when reading the list back pairs it with that face by its name, else noted in a comment.
QString CardListText(const QStringList& faces, const QString& baseFolder,
                     const TBackOverrideDict& backs);

// A card list read for an import: its lines matched to the images of its folder and
// subfolders, and the faces found split from the backs paired with them by name, whether
// the list names a back or the folder holds it beside its face.
struct TCardListImport {
  QString Folder;  // absolute: the list's own folder
  QList<TCardListEntry> Entries;
  TCardListMatch Match;
  TBackPairing Pairing;  // Faces: the deck's new cards, copies repeated, in list order
};
// Raises QuilloryError as ReadCardListFile does: the list is read whole or not at all.
TCardListImport ReadCardListImport(const QString& listPath);
