// Small sorted maps keyed by text. File paths are compared exactly, as the file system
// does: "A.png" and "a.png" are two files. Names shown to people (template names) are
// one key whatever their letter case.
#pragma once

#include <QString>
#include <algorithm>
#include <utility>
#include <vector>

// < 0, 0 or > 0. Zero exactly when the two texts are equal ignoring letter case. The
// order is the user's locale collation, ignoring case.
int CompareIgnoringCase(const QString& a, const QString& b);

// < 0, 0 or > 0. Zero only for identical paths. Paths sort as CompareIgnoringCase
// sorts them, and two that differ only in letter case sit side by side in code point
// order, so a listing reads the same as one that ignores case.
int ComparePaths(const QString& a, const QString& b);

template <typename V, int (*Compare)(const QString&, const QString&)>
class TSortedTextMap {
 public:
  using Entry = std::pair<QString, V>;

  bool Has(const QString& key) const { return Find(key) != nullptr; }

  const V* Find(const QString& key) const {
    auto it = LowerBound(key);
    return (it != FKeys.end() && Compare(it->first, key) == 0) ? &it->second : nullptr;
  }

  // Overwrites an existing entry, keeping the key as it was first spelt.
  void Set(const QString& key, V value) {
    auto it = LowerBound(key);
    if (it != FKeys.end() && Compare(it->first, key) == 0)
      it->second = std::move(value);
    else
      FKeys.insert(it, Entry(key, std::move(value)));
  }

  void Remove(const QString& key) {
    auto it = LowerBound(key);
    if (it != FKeys.end() && Compare(it->first, key) == 0) FKeys.erase(it);
  }

  void Clear() { FKeys.clear(); }
  int Count() const { return int(FKeys.size()); }
  const std::vector<Entry>& Entries() const { return FKeys; }

  bool operator==(const TSortedTextMap&) const = default;

 private:
  typename std::vector<Entry>::const_iterator LowerBound(const QString& key) const {
    return std::lower_bound(
        FKeys.cbegin(), FKeys.cend(), key,
        [](const Entry& e, const QString& k) { return Compare(e.first, k) < 0; });
  }
  typename std::vector<Entry>::iterator LowerBound(const QString& key) {
    return FKeys.begin() + (std::as_const(*this).LowerBound(key) - FKeys.cbegin());
  }

  std::vector<Entry> FKeys;
};

// Keyed by names shown to people: letter case is ignored.
template <typename V>
using TCaseInsensitiveMap = TSortedTextMap<V, CompareIgnoringCase>;

// Keyed by file paths: letter case counts.
template <typename V>
using TPathMap = TSortedTextMap<V, ComparePaths>;
