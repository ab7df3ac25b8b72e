#include "paperformats.h"

#include <cmath>
#include <span>

namespace {
bool Near(double value, double target) { return std::fabs(value - target) <= 0.5; }
}  // namespace

namespace {
int FormatIndexOf(double w, double h) {
  // A3 is matched in single precision, the other two in double: the same answer for
  // every size a user can type, kept as the program has always matched them.
  if (std::fabs(float(w) - 210.0f) <= 0.5f && std::fabs(float(h) - 297.0f) <= 0.5f) return 0;
  if (std::fabs(float(w) - 297.0f) <= 0.5f && std::fabs(float(h) - 420.0f) <= 0.5f) return 1;
  if (Near(w, 215.9) && Near(h, 279.4)) return 2;
  if (Near(w, 215.9) && Near(h, 355.6)) return 3;
  return -1;
}
}  // namespace

int PaperFormatIndexFromProject(const TDeckProject& project) {
  const double w = project.PaperWidthMM, h = project.PaperHeightMM;
  const int upright = FormatIndexOf(w, h);
  return upright >= 0 ? upright : FormatIndexOf(h, w);
}

const TPaperFormat& PaperFormatAt(int index) {
  return index > 0 && index < int(PAPER_FORMATS.size()) ? PAPER_FORMATS[size_t(index)]
                                                         : PAPER_FORMATS[0];
}

namespace {
// Every paper known by name: the window's formats first.
template <typename Match>
const TPaperFormat* FindNamedPaper(Match match) {
  using TTable = std::span<const TPaperFormat>;
  for (TTable table : {TTable(PAPER_FORMATS), TTable(OTHER_NAMED_PAPERS)})
    for (const TPaperFormat& f : table)
      if (match(f)) return &f;
  return nullptr;
}
}  // namespace

const TPaperFormat* PaperFormatNamed(const QString& key) {
  return FindNamedPaper([&](const TPaperFormat& f) {
    return key.compare(QLatin1String(f.Key), Qt::CaseInsensitive) == 0;
  });
}

const TPaperFormat* PaperFormatOfSize(double w, double h) {
  return FindNamedPaper([&](const TPaperFormat& f) {
    return (f.WidthMM == w && f.HeightMM == h) || (f.WidthMM == h && f.HeightMM == w);
  });
}
