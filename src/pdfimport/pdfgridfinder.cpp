#include "pdfgridfinder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {
// The smallest and largest card side looked for, and the widest gutter, in millimetres.
constexpr double MIN_CARD_MM = 15;
constexpr double MAX_CARD_MM = 300;
constexpr double MAX_GAP_MM = 30;
// How far a found edge may be from where the grid puts it.
constexpr double EDGE_TOLERANCE_MM = 0.6;

// Which pixels differ from the page's background: its colour is the usual one of the
// page's outer frame, and a pixel is content when a channel is far from it. A page of
// 250 DPI or more is looked at in blocks of 2 x 2 pixels, a block being content when one
// of its pixels is: a hairline stays whole, and the searches take a quarter of the time.
class TContentMask {
 public:
  TContentMask(const QImage& page, double dpi)
      : F(dpi >= 250 ? 2 : 1),
        W((page.width() + F - 1) / F),
        H((page.height() + F - 1) / F),
        Dpi(dpi / F) {
    M.assign(size_t(W) * size_t(H), 0);
    if (W == 0 || H == 0) return;
    const int pw = page.width(), ph = page.height();
    std::vector<int> r, g, b;
    auto sample = [&](int x, int y) {
      const QRgb c = reinterpret_cast<const QRgb*>(page.constScanLine(y))[x];
      r.push_back(qRed(c)), g.push_back(qGreen(c)), b.push_back(qBlue(c));
    };
    const int step = std::max(1, std::max(pw, ph) / 400);
    for (int x = 0; x < pw; x += step) sample(x, 0), sample(x, ph - 1);
    for (int y = 0; y < ph; y += step) sample(0, y), sample(pw - 1, y);
    auto median = [](std::vector<int>& v) {
      std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
      return v[v.size() / 2];
    };
    // Per channel, which values are far from the background's: a table each.
    const int background[3] = {median(r), median(g), median(b)};
    uint8_t far[3][256];
    for (int ch = 0; ch < 3; ++ch)
      for (int v = 0; v < 256; ++v) far[ch][v] = std::abs(v - background[ch]) > 48;
    auto content = [&](QRgb c) {
      return uint8_t(far[0][qRed(c)] | far[1][qGreen(c)] | far[2][qBlue(c)]);
    };
    for (int y = 0; y < ph; ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
      uint8_t* out = &M[size_t(y / F) * size_t(W)];
      if (F == 2) {
        for (int x = 0; x + 1 < pw; x += 2) out[x / 2] |= content(line[x]) | content(line[x + 1]);
        if (pw % 2) out[W - 1] |= content(line[pw - 1]);
      } else {
        for (int x = 0; x < pw; ++x) out[x] |= content(line[x]);
      }
    }
  }
  bool At(int x, int y) const { return M[size_t(y) * size_t(W) + size_t(x)]; }
  const uint8_t* Row(int y) const { return &M[size_t(y) * size_t(W)]; }
  const int F;
  const int W, H;
  const double Dpi;  // of the mask's pixels

 private:
  std::vector<uint8_t> M;
};

struct TLine {
  double Pos;  // mm
  double Support;
};

// Where the page's pictures are: the rows and columns where content is more than a few
// strokes. Crop marks lie outside it.
QRect BulkOf(const TContentMask& m) {
  std::vector<int> columns(size_t(m.W), 0), rows(size_t(m.H), 0);
  for (int y = 0; y < m.H; ++y) {
    const uint8_t* row = m.Row(y);
    int n = 0;
    for (int x = 0; x < m.W; ++x) n += row[x], columns[size_t(x)] += row[x];
    rows[size_t(y)] = n;
  }
  auto span = [](const std::vector<int>& counts, int length, int* from, int* to) {
    const int least = std::max(1, length / 50);
    *from = 0, *to = int(counts.size());
    while (*from < *to && counts[size_t(*from)] <= least) ++*from;
    while (*to > *from && counts[size_t(*to - 1)] <= least) --*to;
  };
  int x0, x1, y0, y1;
  span(columns, m.H, &x0, &x1);
  span(rows, m.W, &y0, &y1);
  return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

// Thin straight strokes across one axis (vertical lines for `vertical`): content pixels
// with background a little way on both sides, in runs at least 2 mm long. Curves and
// letters inside the pictures make such runs too: inside `bulk` only runs as long as a
// cut line (20 mm) count; crop marks are outside it. Neighbouring positions merge into
// one line.
std::vector<TLine> ThinLines(const TContentMask& m, bool vertical, double dpi, const QRect& bulk) {
  const double pxPerMM = dpi / 25.4;
  const int t = std::max(2, int(std::lround(0.8 * pxPerMM)));
  const int minRun = int(std::lround(2 * pxPerMM));
  const int longRun = int(std::lround(20 * pxPerMM));
  const int across = vertical ? m.W : m.H;  // positions
  std::vector<double> support(size_t(across), 0);
  std::vector<int> run(size_t(across), 0);
  // A run across `pos` ending before `end` along the other axis.
  auto counts = [&](int pos, int length, int end) {
    if (length < minRun) return false;
    if (length >= longRun) return true;
    const int start = end - length;
    return vertical ? (pos < bulk.left() || pos > bulk.right() || end <= bulk.top() ||
                       start > bulk.bottom())
                    : (pos < bulk.top() || pos > bulk.bottom() || end <= bulk.left() ||
                       start > bulk.right());
  };
  if (vertical) {
    for (int y = 0; y <= m.H; ++y) {
      const uint8_t* row = y < m.H ? m.Row(y) : nullptr;
      for (int x = t; x < m.W - t; ++x) {
        if (row && row[x] && !row[x - t] && !row[x + t]) {
          ++run[size_t(x)];
        } else if (run[size_t(x)]) {
          if (counts(x, run[size_t(x)], y)) support[size_t(x)] += run[size_t(x)];
          run[size_t(x)] = 0;
        }
      }
    }
  } else {
    for (int y = t; y < m.H - t; ++y) {
      const uint8_t* row = m.Row(y);
      const uint8_t* above = m.Row(y - t);
      const uint8_t* below = m.Row(y + t);
      int r = 0;
      for (int x = 0; x <= m.W; ++x) {
        if (x < m.W && row[x] && !above[x] && !below[x]) {
          ++r;
        } else {
          if (counts(y, r, x)) support[size_t(y)] += r;
          r = 0;
        }
      }
    }
  }
  std::vector<TLine> lines;
  const double minSupport = 4 * pxPerMM;
  int p = 0;
  while (p < across) {
    if (support[size_t(p)] < minSupport) {
      ++p;
      continue;
    }
    double weight = 0, sum = 0, best = 0;
    int q = p;
    while (q < across && (support[size_t(q)] >= minSupport ||
                          (q + 1 < across && support[size_t(q + 1)] >= minSupport))) {
      weight += support[size_t(q)];
      sum += support[size_t(q)] * (q + 0.5);
      best = std::max(best, support[size_t(q)]);
      ++q;
    }
    lines.push_back({sum / weight / pxPerMM, best / pxPerMM});
    p = q;
  }
  return lines;
}

struct TAxisFit {
  std::vector<std::pair<double, double>> Spans;  // each card's start and end
  double Support = 0;
};

// The longest run of equal spans with equal gaps whose every edge is one of `lines`.
TAxisFit FitAxis(const std::vector<TLine>& lines) {
  auto near = [&](double pos) -> int {
    int best = -1;
    for (int i = 0; i < int(lines.size()); ++i)
      if (std::abs(lines[size_t(i)].Pos - pos) <= EDGE_TOLERANCE_MM &&
          (best < 0 || std::abs(lines[size_t(i)].Pos - pos) <
                           std::abs(lines[size_t(best)].Pos - pos)))
        best = i;
    return best;
  };
  TAxisFit best;
  for (size_t i = 0; i < lines.size(); ++i) {
    for (size_t j = i + 1; j < lines.size(); ++j) {
      const double size = lines[j].Pos - lines[i].Pos;
      if (size < MIN_CARD_MM || size > MAX_CARD_MM) continue;
      TAxisFit fit;
      fit.Spans.push_back({lines[i].Pos, lines[j].Pos});
      fit.Support = lines[i].Support + lines[j].Support;
      // The gap: the nearest line after this card that starts another one as wide.
      double gap = -1;
      for (size_t k = j; k < lines.size() && lines[k].Pos - lines[j].Pos <= MAX_GAP_MM; ++k)
        if (near(lines[k].Pos + size) >= 0) {
          gap = lines[k].Pos - lines[j].Pos;
          break;
        }
      double end = lines[j].Pos;
      while (gap >= 0) {
        const int a = near(end + gap);
        const int b = a < 0 ? -1 : near(lines[size_t(a)].Pos + size);
        if (a < 0 || b < 0) break;
        fit.Spans.push_back({lines[size_t(a)].Pos, lines[size_t(b)].Pos});
        fit.Support += (gap > 0 ? lines[size_t(a)].Support : 0) + lines[size_t(b)].Support;
        end = lines[size_t(b)].Pos;
      }
      const double fitSize = fit.Spans[0].second - fit.Spans[0].first;
      const double bestSize =
          best.Spans.empty() ? 0 : best.Spans[0].second - best.Spans[0].first;
      // Most cards first; then the widest, since frames drawn inside the cards repeat
      // the cards' own pattern a little smaller; then the strongest lines.
      if (fit.Spans.size() > best.Spans.size() ||
          (fit.Spans.size() == best.Spans.size() &&
           (fitSize > bestSize + EDGE_TOLERANCE_MM ||
            (fitSize > bestSize - EDGE_TOLERANCE_MM && fit.Support > best.Support))))
        best = std::move(fit);
    }
  }
  return best;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The grid through spans found along each axis.
TFoundCards FromSpans(const std::vector<std::pair<double, double>>& xs,
                      const std::vector<std::pair<double, double>>& ys, TGridSource source) {
  TFoundCards found;
  if (xs.empty() || ys.empty()) return found;
  auto average = [](const std::vector<std::pair<double, double>>& spans, double* size,
                    double* gap) {
    std::vector<double> sizes, gaps;
    for (size_t i = 0; i < spans.size(); ++i) {
      sizes.push_back(spans[i].second - spans[i].first);
      if (i > 0) gaps.push_back(spans[i].first - spans[i - 1].second);
    }
    double s = 0, g = 0;
    for (double v : sizes) s += v;
    for (double v : gaps) g += v;
    *size = s / double(sizes.size());
    *gap = gaps.empty() ? 0 : std::max(0.0, g / double(gaps.size()));
  };
  double w, h, gx, gy;
  average(xs, &w, &gx);
  average(ys, &h, &gy);
  found.Source = source;
  found.Grid.Columns = int(xs.size());
  found.Grid.Rows = int(ys.size());
  found.Grid.CardMM = QSizeF(w, h);
  found.Grid.OriginMM = QPointF(xs[0].first, ys[0].first);
  found.Grid.GapMM = QPointF(gx, gy);
  for (const auto& y : ys)
    for (const auto& x : xs)
      found.Cards << QRectF(QPointF(x.first, y.first), QPointF(x.second, y.second));
  return found;
}

// Runs of positions holding content (more than a speck), at least MIN_CARD_MM long, in mm.
std::vector<std::pair<double, double>> ContentRuns(const std::vector<int>& counts, int length,
                                                   double pxPerMM) {
  const int blank = std::max(1, int(length * 0.002));
  std::vector<std::pair<double, double>> runs;
  int start = -1;
  for (int p = 0; p <= int(counts.size()); ++p) {
    const bool content = p < int(counts.size()) && counts[size_t(p)] > blank;
    if (content && start < 0) start = p;
    if (!content && start >= 0) {
      if ((p - start) / pxPerMM >= MIN_CARD_MM) runs.push_back({start / pxPerMM, p / pxPerMM});
      start = -1;
    }
  }
  // A header or a footnote band is not a row of cards: runs far from the usual size go.
  std::vector<double> sizes;
  for (const auto& r : runs) sizes.push_back(r.second - r.first);
  const double usual = Median(sizes);
  std::erase_if(runs, [&](const auto& r) {
    return std::abs((r.second - r.first) - usual) > 0.2 * usual;
  });
  return runs;
}

// Column and row counts of content pixels.
void Profiles(const TContentMask& m, std::vector<int>& columns, std::vector<int>& rows) {
  columns.assign(size_t(m.W), 0);
  rows.assign(size_t(m.H), 0);
  for (int y = 0; y < m.H; ++y) {
    const uint8_t* row = m.Row(y);
    int n = 0;
    for (int x = 0; x < m.W; ++x) {
      n += row[x];
      columns[size_t(x)] += row[x];
    }
    rows[size_t(y)] = n;
  }
}

// The fraction of content pixels inside a rectangle in mm.
double Filled(const TContentMask& m, const QRectF& mm, double pxPerMM) {
  const int x0 = std::clamp(int(mm.left() * pxPerMM), 0, m.W), x1 = std::clamp(int(mm.right() * pxPerMM), 0, m.W);
  const int y0 = std::clamp(int(mm.top() * pxPerMM), 0, m.H), y1 = std::clamp(int(mm.bottom() * pxPerMM), 0, m.H);
  if (x1 <= x0 || y1 <= y0) return 0;
  qint64 n = 0;
  for (int y = y0; y < y1; ++y) {
    const uint8_t* row = m.Row(y);
    for (int x = x0; x < x1; ++x) n += row[x];
  }
  return double(n) / (double(x1 - x0) * double(y1 - y0));
}

void ApplyOverride(TCardGrid& grid, const TGridOverride& given) {
  if (given.Columns) grid.Columns = *given.Columns;
  if (given.Rows) grid.Rows = *given.Rows;
  if (given.CardMM) grid.CardMM = *given.CardMM;
  if (given.OriginMM) grid.OriginMM = *given.OriginMM;
  if (given.GapMM) grid.GapMM = *given.GapMM;
}
}  // namespace

bool TCardGrid::IsValid() const {
  return Columns > 0 && Rows > 0 && CardMM.width() > 0 && CardMM.height() > 0 &&
         GapMM.x() >= 0 && GapMM.y() >= 0;
}

QList<QRectF> TCardGrid::Cards() const {
  QList<QRectF> cards;
  if (!IsValid()) return cards;
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Columns; ++c)
      cards << QRectF(OriginMM.x() + c * (CardMM.width() + GapMM.x()),
                      OriginMM.y() + r * (CardMM.height() + GapMM.y()), CardMM.width(),
                      CardMM.height());
  return cards;
}

namespace {
TFoundCards LinesOf(const TContentMask& mask) {
  const double dpi = mask.Dpi;
  const QRect bulk = BulkOf(mask);
  const TAxisFit xs = FitAxis(ThinLines(mask, true, dpi, bulk));
  const TAxisFit ys = FitAxis(ThinLines(mask, false, dpi, bulk));
  return FromSpans(xs.Spans, ys.Spans, TGridSource::CutMarks);
}

TFoundCards GuttersOf(const TContentMask& mask) {
  const double pxPerMM = mask.Dpi / 25.4;
  std::vector<int> columns, rows;
  Profiles(mask, columns, rows);
  const auto xs = ContentRuns(columns, mask.H, pxPerMM);
  const auto ys = ContentRuns(rows, mask.W, pxPerMM);
  TFoundCards found = FromSpans(xs, ys, TGridSource::Gutters);
  // Empty places of the grid (a last row left short) hold no card.
  found.Cards.removeIf([&](const QRectF& card) { return Filled(mask, card, pxPerMM) < 0.05; });
  if (found.Cards.isEmpty()) return {};
  return found;
}

TFoundCards FitOf(const TContentMask& mask, const TGridOverride& given) {
  if (!given.CardMM || given.CardMM->width() <= 0 || given.CardMM->height() <= 0) return {};
  const double pxPerMM = mask.Dpi / 25.4;
  std::vector<int> columns, rows;
  Profiles(mask, columns, rows);
  // The content's extent, specks left out.
  auto extent = [&](const std::vector<int>& counts, int length, double* from, double* to) {
    const int blank = std::max(1, int(length * 0.002));
    int a = 0, b = int(counts.size()) - 1;
    while (a <= b && counts[size_t(a)] <= blank) ++a;
    while (b >= a && counts[size_t(b)] <= blank) --b;
    *from = a / pxPerMM;
    *to = (b + 1) / pxPerMM;
    return a <= b;
  };
  double x0, x1, y0, y1;
  if (!extent(columns, mask.H, &x0, &x1) || !extent(rows, mask.W, &y0, &y1)) return {};
  // Along one axis: the count and gap that fill the extent with cards of `size`.
  auto fill = [](double from, double to, double size, std::optional<int> count,
                 std::optional<double> gap, int* n, double* g) {
    const double span = to - from;
    if (count) {
      *n = *count;
    } else if (gap) {
      *n = std::max(1, int(std::floor((span + *gap + 0.5) / (size + *gap))));
    } else {
      *n = std::max(1, int(std::floor(span / size + 0.02)));
      while (*n > 1 && (span - *n * size) / (*n - 1) > 0.5 * size) --*n;
    }
    *g = gap ? *gap : (*n > 1 ? std::max(0.0, (span - *n * size) / (*n - 1)) : 0);
  };
  TFoundCards found;
  found.Source = TGridSource::GivenSize;
  TCardGrid& grid = found.Grid;
  grid.CardMM = *given.CardMM;
  double gx, gy;
  fill(x0, x1, grid.CardMM.width(), given.Columns,
       given.GapMM ? std::optional<double>(given.GapMM->x()) : std::nullopt, &grid.Columns,
       &gx);
  fill(y0, y1, grid.CardMM.height(), given.Rows,
       given.GapMM ? std::optional<double>(given.GapMM->y()) : std::nullopt, &grid.Rows, &gy);
  grid.GapMM = QPointF(gx, gy);
  grid.OriginMM = given.OriginMM ? *given.OriginMM : QPointF(x0, y0);
  found.Cards = grid.Cards();
  return found;
}
}  // namespace

TFoundCards FindCardsByLines(const QImage& page, double dpi) {
  return LinesOf(TContentMask(page, dpi));
}

TFoundCards FindCardsByGutters(const QImage& page, double dpi) {
  return GuttersOf(TContentMask(page, dpi));
}

TFoundCards FitCardsOfSize(const QImage& page, double dpi, const TGridOverride& given) {
  return FitOf(TContentMask(page, dpi), given);
}

TFoundCards FindCardsOnRender(const QImage& page, double dpi, const TGridOverride& given) {
  if (given.Columns && given.Rows && given.CardMM && given.OriginMM) {
    TFoundCards found;
    found.Source = TGridSource::Given;
    ApplyOverride(found.Grid, given);
    if (!found.Grid.IsValid()) return {};
    found.Cards = found.Grid.Cards();
    return found;
  }
  const TContentMask mask(page, dpi);
  TFoundCards found = LinesOf(mask);
  const TFoundCards gutters = GuttersOf(mask);
  if (found.Cards.size() < gutters.Cards.size()) found = gutters;
  if (found.Source == TGridSource::None) {
    if (!given.CardMM) return {};
    return FitOf(mask, given);
  }
  if (!given.IsEmpty()) {
    ApplyOverride(found.Grid, given);
    if (!found.Grid.IsValid()) return {};
    found.Source = TGridSource::Given;
    found.Cards = found.Grid.Cards();
  }
  return found;
}

double PictureBeyondCards(const QImage& page, double dpi, const QList<QRectF>& cards,
                          double mostMM) {
  if (cards.isEmpty()) return 0;
  const TContentMask mask(page, dpi);
  const double pxPerMM = mask.Dpi / 25.4;
  const int most = int(std::floor(std::min(6.0, mostMM) * pxPerMM));
  // Whether the pixel line just outside a card's edge, over the edge's middle, is full.
  auto full = [&](int x0, int y0, int x1, int y1) {
    if (x0 < 0 || y0 < 0 || x1 > mask.W || y1 > mask.H || x1 <= x0 || y1 <= y0) return false;
    qint64 n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += mask.At(x, y);
    return n >= 0.95 * double(x1 - x0) * double(y1 - y0);
  };
  int least = most;
  for (const QRectF& c : cards) {
    const int l = int(std::lround(c.left() * pxPerMM)), r = int(std::lround(c.right() * pxPerMM));
    const int t = int(std::lround(c.top() * pxPerMM)), b = int(std::lround(c.bottom() * pxPerMM));
    const int mx0 = l + (r - l) / 10, mx1 = r - (r - l) / 10;
    const int my0 = t + (b - t) / 10, my1 = b - (b - t) / 10;
    int d = 0;
    while (d < least && full(l - d - 1, my0, l - d, my1) && full(r + d, my0, r + d + 1, my1) &&
           full(mx0, t - d - 1, mx1, t - d) && full(mx0, b + d, mx1, b + d + 1))
      ++d;
    least = std::min(least, d);
  }
  const double mm = least / pxPerMM;
  return mm >= 1 ? std::round(mm * 10) / 10 : 0;
}
