/*
 * Parses .cube colour tables and caches loaded tables by path. TCubeParser reads the text line by
 * line. It takes keyword lines (size, domain, title) before any data row and counts the data rows
 * against the declared size; any fault throws a QuilloryError naming the file and the line.
 * LoadColorLut keeps a mutex-guarded cache keyed by the file's size and modification time. The
 * cache holds failures as well as tables, so a bad file is not parsed again until it changes.
 * ColorLutProblem turns a load failure into a message for printing without the table.
 */
#include "colorlut.h"

#include <QFileInfo>
#include <QDateTime>
#include <charconv>
#include <cmath>
#include <map>
#include <mutex>

#include "fileio.h"
#include "quilloryerror.h"
#include "shownpath.h"

namespace {
class TCubeParser {
 public:
  TCubeParser(const QByteArray& text, const QString& name) : FText(text), FName(name) {}

  // Lines split on '\n' only, and Trim drops a trailing '\r', so CRLF files read the same. FLine
  // counts from 1 for Fail's messages.
  TColorLut Parse() {
    const char* p = FText.constData();
    const char* end = p + FText.size();
    // A UTF-8 byte-order mark is no part of the first line.
    if (end - p >= 3 && std::string_view(p, 3) == "\xEF\xBB\xBF") p += 3;
    while (p < end) {
      const char* eol = static_cast<const char*>(memchr(p, '\n', size_t(end - p)));
      if (!eol) eol = end;
      ++FLine;
      Line(std::string_view(p, size_t(eol - p)));
      p = eol + 1;
    }
    // After the loop FLine holds the last line's number, so these final checks report that line.
    if (FLut.Size == 0) Fail(QStringLiteral("ni LUT_1D_SIZE ni LUT_3D_SIZE"));
    const size_t expected = Expected();
    if (FLut.Values.size() / 3 != expected)
      Fail(QStringLiteral("%1 lignes de valeurs attendues, %2 trouvées")
               .arg(expected)
               .arg(FLut.Values.size() / 3));
    return std::move(FLut);
  }

 private:
  [[noreturn]] void Fail(const QString& why) const {
    throw QuilloryError(QStringLiteral("Table de couleurs invalide : %1, ligne %2 : %3")
                            .arg(QuotedPath(FName))
                            .arg(FLine)
                            .arg(why));
  }

  // Values hold three floats a row, so a 3D table of size 17 needs 17*17*17 = 4913 rows.
  size_t Expected() const {
    const size_t n = size_t(FLut.Size);
    return FLut.Is3D ? n * n * n : n;
  }

  static std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
  }

  // The line's numbers after its keyword; false when one is not a finite number.
  static bool Numbers(std::string_view s, float* out, int count) {
    for (int i = 0; i < count; ++i) {
      s = Trim(s);
      if (s.empty()) return false;
      // from_chars takes no leading '+', which some writers put.
      if (s.front() == '+') s.remove_prefix(1);
      double v = 0;
      const auto [next, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
      if (ec != std::errc() || !std::isfinite(v)) return false;
      // A number must end at a space, a tab or the end, so "1.0x" or "1,5" fails instead of
      // yielding its prefix. Leftover text after the expected count also fails.
      if (next != s.data() + s.size() && *next != ' ' && *next != '\t') return false;
      out[i] = float(v);
      s.remove_prefix(size_t(next - s.data()));
    }
    return Trim(s).empty();
  }

  void Line(std::string_view s) {
    // Anything after '#' is a comment, even in the middle of a line.
    if (const size_t hash = s.find('#'); hash != std::string_view::npos) s = s.substr(0, hash);
    s = Trim(s);
    if (s.empty()) return;
    const char first = s.front();
    // A line that starts like a number is a data row; any other line is a keyword line.
    if (first == '-' || first == '+' || first == '.' || (first >= '0' && first <= '9')) {
      Data(s);
      return;
    }
    const size_t space = s.find_first_of(" \t");
    const std::string_view key = s.substr(0, space);
    const std::string_view rest = space == std::string_view::npos ? std::string_view() : s.substr(space);
    const QString keyText = QString::fromUtf8(key.data(), qsizetype(key.size()));
    // Keywords, TITLE included, are accepted only before the first data row.
    if (!FLut.Values.empty())
      Fail(QStringLiteral("« %1 » après les valeurs de la table").arg(keyText));
    if (key == "TITLE") return;
    if (key == "LUT_1D_SIZE" || key == "LUT_3D_SIZE") {
      if (FLut.Size != 0) Fail(QStringLiteral("une seule taille de table est permise"));
      const bool is3D = key == "LUT_3D_SIZE";
      const int most = is3D ? COLOR_LUT_3D_MAX : COLOR_LUT_1D_MAX;
      float size = 0;
      // The size is parsed as a float, so "17.5" parses but fails the whole-number check. The
      // bounds run from 2 to the maximum for the table's kind.
      if (!Numbers(rest, &size, 1) || size != std::floor(size) || size < 2 || size > most)
        Fail(QStringLiteral("taille de table attendue, un entier de 2 à %1").arg(most));
      FLut.Is3D = is3D;
      FLut.Size = int(size);
      FLut.Values.reserve(Expected() * 3);
      return;
    }
    if (key == "DOMAIN_MIN" || key == "DOMAIN_MAX") {
      float v[3];
      if (!Numbers(rest, v, 3)) Fail(QStringLiteral("trois nombres attendus après %1").arg(keyText));
      std::copy(v, v + 3, key == "DOMAIN_MIN" ? FLut.DomainMin : FLut.DomainMax);
      // The check runs after each keyword, so the domain must be valid at every step, not only
      // once both bounds are read.
      CheckDomain();
      return;
    }
    if (key == "LUT_1D_INPUT_RANGE" || key == "LUT_3D_INPUT_RANGE") {
      float v[2];
      if (!Numbers(rest, v, 2)) Fail(QStringLiteral("deux nombres attendus après %1").arg(keyText));
      // An input range gives the same bounds to all three channels.
      std::fill(FLut.DomainMin, FLut.DomainMin + 3, v[0]);
      std::fill(FLut.DomainMax, FLut.DomainMax + 3, v[1]);
      CheckDomain();
      return;
    }
    Fail(QStringLiteral("mot-clé inconnu « %1 »").arg(keyText.left(40)));
  }

  void CheckDomain() const {
    for (int c = 0; c < 3; ++c)
      if (!(FLut.DomainMin[c] < FLut.DomainMax[c]))
        Fail(QStringLiteral("le minimum du domaine doit être inférieur à son maximum"));
  }

  void Data(std::string_view s) {
    if (FLut.Size == 0) Fail(QStringLiteral("valeurs avant LUT_1D_SIZE ou LUT_3D_SIZE"));
    float v[3];
    if (!Numbers(s, v, 3)) Fail(QStringLiteral("trois nombres attendus (rouge vert bleu)"));
    // A row beyond the declared count is refused at once, before it is stored.
    if (FLut.Values.size() / 3 >= Expected())
      Fail(QStringLiteral("plus de %1 lignes de valeurs").arg(Expected()));
    FLut.Values.insert(FLut.Values.end(), v, v + 3);
  }

  const QByteArray& FText;
  const QString& FName;
  int FLine = 0;
  TColorLut FLut;
};

// Size and Modified identify the file version the entry was made from. Either Lut or Error is set.
struct TLutEntry {
  qint64 Size = -1;
  QDateTime Modified;
  std::shared_ptr<const TColorLut> Lut;
  QString Error;
};
std::mutex LutMutex;
std::map<QString, TLutEntry> LutCache;

QString MissingLutMessage(const QString& path) {
  return QStringLiteral("Table de couleurs introuvable : %1").arg(ShownPath(path));
}
}  // namespace

TColorLut ParseCubeLut(const QByteArray& text, const QString& shownName) {
  return TCubeParser(text, shownName).Parse();
}

std::shared_ptr<const TColorLut> LoadColorLut(const QString& path) {
  if (!FileExists(path)) throw QuilloryError(MissingLutMessage(path));
  const QFileInfo info(path);
  const qint64 size = info.size();
  const QDateTime modified = info.lastModified();
  {
    std::lock_guard lock(LutMutex);
    const auto it = LutCache.find(path);
    // This is a hit only when both the size and the modification time match. A cached error is
    // rethrown as it was.
    if (it != LutCache.end() && it->second.Size == size && it->second.Modified == modified) {
      if (!it->second.Error.isEmpty()) throw QuilloryError(it->second.Error);
      return it->second.Lut;
    }
  }
  // Parsed outside the lock: two threads may parse the same new file once each, which
  // costs little beside a render and keeps other tables available meanwhile.
  TLutEntry entry{size, modified, nullptr, {}};
  try {
    entry.Lut = std::make_shared<const TColorLut>(ParseCubeLut(ReadWholeFile(path), path));
  } catch (const QuilloryError& e) {
    entry.Error = e.Message();
  }
  {
    std::lock_guard lock(LutMutex);
    // A program loads a handful of tables in its life: the cache stays small.
    if (LutCache.size() > 16) LutCache.clear();
    // The entry is stored even on failure, so the same error is replayed until the file changes.
    LutCache[path] = entry;
  }
  if (!entry.Error.isEmpty()) throw QuilloryError(entry.Error);
  return entry.Lut;
}

QString ColorLutProblem(const QString& path) {
  // An empty path means no table, which is no problem.
  if (path.isEmpty()) return {};
  try {
    LoadColorLut(path);
    return {};
  } catch (const QuilloryError& e) {
    return e.Message() + QStringLiteral(" ; impression sans table");
  }
}
