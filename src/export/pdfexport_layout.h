// Where cards go on a sheet: how many fit, the cell of each face, and the mirrored
// cell of its back so that both sides line up once the sheet is turned over.
#pragma once

#include "DeckDataModel.h"

// The grid of one sheet. Never fails: a sheet on which nothing fits gives 0.
void CalcLayout(const TDeckProject& project, int& cols, int& rows, int& perPage);

struct TGridCell {
  int Row;
  int Col;
  bool operator==(const TGridCell&) const = default;
};

// The cell of the i-th card of a sheet: row by row, left to right, top row first.
inline TGridCell FrontCell(int indexOnSheet, int cols) {
  return {indexOnSheet / cols, indexOnSheet % cols};
}
// Long edge: columns mirrored. Short edge: rows mirrored. Always within the full grid.
TGridCell BackCell(TGridCell front, int cols, int rows, bool flipShortEdge);

// The sheet's geometry in one unit (points for the PDF, pixels for a preview): every
// length of the project is converted first, then placed.
struct TSheetGeometry {
  int Cols = 0;
  int Rows = 0;
  double PageW = 0, PageH = 0;
  double CardW = 0, CardH = 0, Spacing = 0;
  double X0 = 0;  // grid's left edge from the sheet's left edge
  double Y0 = 0;  // grid's top edge from the sheet's top edge
  // The project's back offset: how far everything on a backs page moves, as seen on the
  // printed backs side (x to the right, y down).
  double BackShiftX = 0, BackShiftY = 0;

  // The cell's top-left corner, y downward from the top of the sheet.
  double CellLeft(TGridCell cell) const { return X0 + cell.Col * (CardW + Spacing); }
  double CellTop(TGridCell cell) const { return Y0 + cell.Row * (CardH + Spacing); }
  // The cell's lower-left corner in PDF space (origin bottom left, y upward).
  double CellBottomUp(TGridCell cell) const {
    return PageH - Y0 - (cell.Row + 1) * CardH - cell.Row * Spacing;
  }
  // The same corners for a card's back cell on a backs page, the back offset applied.
  double BackCellLeft(TGridCell cell) const { return CellLeft(cell) + BackShiftX; }
  double BackCellTop(TGridCell cell) const { return CellTop(cell) + BackShiftY; }
  double BackCellBottomUp(TGridCell cell) const { return CellBottomUp(cell) - BackShiftY; }
};

TSheetGeometry SheetGeometry(const TDeckProject& project, double unitsPerMM);
