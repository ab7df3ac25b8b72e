#include "pdfexport_layout.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
// Cards that fit along one side; no tolerance, so 190.0000001 mm never fits in 190.
int FitCount(double paper, double margin, double card, double spacing) {
  if (card + spacing <= 0) return 0;
  const double n = std::trunc((paper - 2 * margin + spacing) / (card + spacing));
  return (n > 0 && n < 1e9) ? int(n) : 0;
}
}  // namespace

void CalcLayout(const TDeckProject& p, int& cols, int& rows, int& perPage) {
  cols = FitCount(p.PaperWidthMM, p.MarginX, p.CardWidth, p.Spacing);
  rows = FitCount(p.PaperHeightMM, p.MarginY, p.CardHeight, p.Spacing);
  perPage = int(std::min<long long>(static_cast<long long>(cols) * rows, INT_MAX));
}

TGridCell BackCell(TGridCell front, int cols, int rows, bool flipShortEdge) {
  return flipShortEdge ? TGridCell{rows - 1 - front.Row, front.Col}
                       : TGridCell{front.Row, cols - 1 - front.Col};
}

TSheetGeometry SheetGeometry(const TDeckProject& p, double unitsPerMM) {
  TSheetGeometry g;
  int perPage = 0;
  CalcLayout(p, g.Cols, g.Rows, perPage);
  g.PageW = p.PaperWidthMM * unitsPerMM;
  g.PageH = p.PaperHeightMM * unitsPerMM;
  g.CardW = p.CardWidth * unitsPerMM;
  g.CardH = p.CardHeight * unitsPerMM;
  g.Spacing = p.Spacing * unitsPerMM;
  const double gridW = g.Cols * g.CardW + (g.Cols - 1) * g.Spacing;
  const double gridH = g.Rows * g.CardH + (g.Rows - 1) * g.Spacing;
  // Always centred across; down the sheet, centred only for a short-edge flip.
  g.X0 = (g.PageW - gridW) * 0.5;
  g.Y0 = p.FlipShortEdge ? (g.PageH - gridH) * 0.5 : p.MarginY * unitsPerMM;
  g.BackShiftX = p.BackOffsetXMM * unitsPerMM;
  g.BackShiftY = p.BackOffsetYMM * unitsPerMM;
  return g;
}
