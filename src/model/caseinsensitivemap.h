// A small sorted map keyed by text (file paths, template names), where two keys that differ only in
// letter case are the same key. The order is the user's locale collation, ignoring case.
#pragma once

#include <QString>
#include <algorithm>
#include <utility>
#include <vector>

// < 0, 0 or > 0. Zero exactly when the two texts are equal ignoring letter case.
int CompareIgnoringCase(const QString& a, const QString& b);

template <typename V>
class TCaseInsensitiveMap {
 public:
  using Entry = std::pair<QString, V>;

  bool Has(const QString& key) const { return Find(key) != nullptr; }

  const V* Find(const QString& key) const {
    auto it = LowerBound(key);
    return (it != FKeys.end() && CompareIgnoringCase(it->first, key) == 0) ? &it->second : nullptr;
  }

  // Overwrites an existing entry, keeping the key as it was first spelt.
  void Set(const QString& key, V value) {
    auto it = LowerBound(key);
    if (it != FKeys.end() && CompareIgnoringCase(it->first, key) == 0)
      it->second = std::move(value);
    else
      FKeys.insert(it, Entry(key, std::move(value)));
  }

  void Remove(const QString& key) {
    auto it = LowerBound(key);
    if (it != FKeys.end() && CompareIgnoringCase(it->first, key) == 0) FKeys.erase(it);
  }

  void Clear() { FKeys.clear(); }
  int Count() const { return int(FKeys.size()); }
  const std::vector<Entry>& Entries() const { return FKeys; }

  bool operator==(const TCaseInsensitiveMap&) const = default;

 private:
  typename std::vector<Entry>::const_iterator LowerBound(const QString& key) const {
    return std::lower_bound(
        FKeys.cbegin(), FKeys.cend(), key,
        [](const Entry& e, const QString& k) { return CompareIgnoringCase(e.first, k) < 0; });
  }
  typename std::vector<Entry>::iterator LowerBound(const QString& key) {
    return FKeys.begin() + (std::as_const(*this).LowerBound(key) - FKeys.cbegin());
  }

  std::vector<Entry> FKeys;
};
