// Which pages of a print-and-play PDF hold fronts and which their backs, and which card of
// a backs page lies behind each front.
#pragma once

#include <QList>
#include <QMap>
#include <QRectF>

enum class TBackMode {
  None,        // fronts only
  Alternate,   // a fronts page, its backs page, a fronts page…
  After,       // every fronts page, then every backs page in the same order
  SharedPage,  // one page holds the back every card shares
};

struct TPagePlan {
  QList<int> FrontPages;   // in order
  QMap<int, int> BacksOf;  // fronts page -> its backs page
  int SharedBackPage = -1;
  bool IsBacksPage(int page) const;
};

// The pages taken (indices from 0, in order) sorted into fronts and backs; a French
// QuilloryError when they cannot be paired (an odd count of pages for Alternate or After,
// a shared page outside the file).
TPagePlan PlanPages(const QList<int>& pages, TBackMode mode, int sharedPage, int pageCount);

// For each card of a fronts page, the card of its backs page that lies behind it, or -1.
// A duplex sheet's backs page mirrors its fronts left to right; a backs page laid out
// the same way as its fronts is paired straight. `mirrored` tells which was taken.
QList<int> BacksBehind(const QList<QRectF>& fronts, const QList<QRectF>& backs,
                       double pageWidthMM, bool* mirrored = nullptr);
