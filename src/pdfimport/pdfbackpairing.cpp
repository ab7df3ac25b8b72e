/*
 * Sorts a PDF's chosen pages into fronts and backs, then matches cards across a fronts page and
 * its backs page. PlanPages turns the selection and back mode into a TPagePlan; BacksBehind runs
 * the shared Pair helper twice, once mirrored left to right and once straight, and keeps the
 * better pairing.
 */
#include "pdfbackpairing.h"

#include <QLineF>
#include <algorithm>

#include "quilloryerror.h"

bool TPagePlan::IsBacksPage(int page) const {
  // SharedBackPage is -1 when unused, which no 0-based page index equals; BacksOf is searched by
  // its values, the backs pages.
  return page == SharedBackPage || std::find(BacksOf.begin(), BacksOf.end(), page) != BacksOf.end();
}

TPagePlan PlanPages(const QList<int>& pages, TBackMode mode, int sharedPage, int pageCount) {
  TPagePlan plan;
  switch (mode) {
    case TBackMode::None:
      plan.FrontPages = pages;
      break;
    case TBackMode::Alternate:
    case TBackMode::After: {
      // Pages 0 to 5 give, in Alternate, fronts 0, 2, 4 backed by 1, 3, 5, and in After, fronts 0,
      // 1, 2 backed by 3, 4, 5.
      if (pages.size() % 2)
        throw QuilloryError(
            QStringLiteral("%1 pages prises : les dos en demandent un nombre pair (une page de "
                           "dos par page de cartes)")
                .arg(pages.size()));
      const int half = int(pages.size() / 2);
      for (int i = 0; i < half; ++i) {
        const int front = mode == TBackMode::Alternate ? pages[2 * i] : pages[i];
        const int back = mode == TBackMode::Alternate ? pages[2 * i + 1] : pages[half + i];
        plan.FrontPages << front;
        plan.BacksOf.insert(front, back);
      }
      break;
    }
    case TBackMode::SharedPage:
      // sharedPage counts from 0, shown from 1 in the message.
      if (sharedPage < 0 || sharedPage >= pageCount)
        throw QuilloryError(QStringLiteral("page de dos %1 : le PDF n'a que %2 pages")
                                .arg(sharedPage + 1)
                                .arg(pageCount));
      plan.SharedBackPage = sharedPage;
      // The shared page is left out of the fronts even when it was selected.
      for (int p : pages)
        if (p != sharedPage) plan.FrontPages << p;
      break;
  }
  // Selecting only the shared page, for example, leaves no fronts and ends here.
  if (plan.FrontPages.isEmpty())
    throw QuilloryError(QStringLiteral("aucune page de cartes à prendre"));
  return plan;
}

namespace {
// Pairs each front with the back nearest to where `place` puts it; the matches and their
// summed distance.
QList<int> Pair(const QList<QRectF>& fronts, const QList<QRectF>& backs,
                const std::function<QRectF(const QRectF&)>& place, int* matched,
                double* distance) {
  // Greedy in front order: each front takes the nearest unused back, so an earlier front may take
  // a back a later one fits better.
  QList<int> pairs(fronts.size(), -1);
  QList<bool> used(backs.size(), false);
  *matched = 0;
  *distance = 0;
  for (int i = 0; i < fronts.size(); ++i) {
    const QRectF at = place(fronts[i]);
    // A 63 by 88 card reaches 15.75; tiny cards still reach 3.
    const double reach = std::max(3.0, 0.25 * std::min(at.width(), at.height()));
    int best = -1;
    double bestD = reach;
    for (int j = 0; j < backs.size(); ++j) {
      const double d = QLineF(at.center(), backs[j].center()).length();
      // With <=, a later back at the same distance replaces an earlier one.
      if (!used[j] && d <= bestD) best = j, bestD = d;
    }
    if (best >= 0) {
      pairs[i] = best, used[best] = true;
      ++*matched;
      *distance += bestD;
    }
  }
  return pairs;
}
}  // namespace

QList<int> BacksBehind(const QList<QRectF>& fronts, const QList<QRectF>& backs,
                       double pageWidthMM, bool* mirrored) {
  int mirroredCount, straightCount;
  double mirroredDistance, straightDistance;
  const QList<int> flipped = Pair(
      fronts, backs,
      [&](const QRectF& r) {
        // A card whose right edge is at 20 on a 210-wide page is looked for with its left edge at
        // 190.
        return QRectF(pageWidthMM - r.right(), r.top(), r.width(), r.height());
      },
      &mirroredCount, &mirroredDistance);
  const QList<int> straight =
      Pair(fronts, backs, [](const QRectF& r) { return r; }, &straightCount, &straightDistance);
  // A layout symmetric about the page's middle pairs both ways: duplex sheets mirror.
  const bool useStraight =
      straightCount > mirroredCount ||
      (straightCount == mirroredCount && straightDistance + 0.5 * straightCount < mirroredDistance);
  if (mirrored) *mirrored = !useStraight;
  return useStraight ? straight : flipped;
}
