/*
 * Looks mark sets up in the MARK_SETS table and converts sets and sides to and from the keys used
 * in files. None is not in the table, so it is handled separately in both directions.
 */
#include "markset.h"

const TMarkSetInfo* MarkSetInfo(TMarkSet set) {
  for (const TMarkSetInfo& info : MARK_SETS)
    if (info.Set == set) return &info;
  return nullptr;
}

QString MarkSetToStr(TMarkSet set) {
  const TMarkSetInfo* info = MarkSetInfo(set);
  return info ? QString::fromLatin1(info->Key) : QStringLiteral("none");
}

bool StrToMarkSet(const QString& key, TMarkSet& set) {
  if (key == QLatin1String("none")) {
    set = TMarkSet::None;
    return true;
  }
  for (const TMarkSetInfo& info : MARK_SETS)
    if (key == QLatin1String(info.Key)) {
      set = info.Set;
      return true;
    }
  return false;
}

namespace {
constexpr const char* SIDE_KEYS[] = {"fronts", "backs", "both"};
}

QString MarkSideToStr(TMarkSide side) {
  // SIDE_KEYS is in TMarkSide's order, so the ordinal indexes it directly.
  return QString::fromLatin1(SIDE_KEYS[int(side)]);
}

bool StrToMarkSide(const QString& key, TMarkSide& side) {
  for (int i = 0; i < 3; ++i)
    if (key == QLatin1String(SIDE_KEYS[i])) {
      side = TMarkSide(i);
      return true;
    }
  return false;
}
