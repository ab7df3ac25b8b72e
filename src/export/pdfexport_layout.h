// Where cards go on a sheet: how many fit, the cell of each face, and the mirrored
// cell of its back so that both sides line up once the sheet is turned over. The PDF,
// the print preview, the cut files and the checks all read this one layout.
#pragma once

#include <QPolygonF>
#include <QTransform>
#include <vector>

#include "DeckDataModel.h"

// The grid of one sheet: `cols` x `rows` cards (upright, unless a grid of turned cards
// holds more), and `perPage` cards in all (more than the grid when a strip of the other
// orientation fills the room it leaves, fewer when registration marks take places).
// Never fails: a sheet on which nothing fits gives 0.
void CalcLayout(const TDeckProject& project, int& cols, int& rows, int& perPage);
// How many of a sheet's cards are turned a quarter.
int TurnedCardsPerSheet(const TDeckProject& project);

// The flip names an edge of the sheet: the long edge of a sheet wider than tall is its
// top/bottom edge. Turned over a left/right edge, the backs page is the fronts page
// mirrored left to right with backs upright; over a top/bottom edge, mirrored top to
// bottom with backs turned 180 degrees. Square paper counts as portrait. A fold sheet
// mirrors its backs across the fold line instead, whatever the flip.
bool BacksMirrorLeftToRight(const TDeckProject& project);

struct TGridCell {
  int Row;
  int Col;
  bool operator==(const TGridCell&) const = default;
};

// The cell of the i-th card of a sheet: row by row, left to right, top row first.
inline TGridCell FrontCell(int indexOnSheet, int cols) {
  return {indexOnSheet / cols, indexOnSheet % cols};
}
// Mirrored left to right: columns mirrored; otherwise rows. Always within the grid.
TGridCell BackCell(TGridCell front, int cols, int rows, bool mirrorRows);

// One card's place on a sheet: its block (a grid of cards of one orientation), its
// cell in that block, and whether it is turned a quarter (its cell is then the card's
// height wide and its width tall).
struct TCardSlot {
  double OriginX = 0, OriginY = 0;  // the block's top-left corner, y down
  TGridCell Cell{0, 0};
  bool Turned = false;
};

// A card placed on a page: its cell, and the turn (degrees clockwise on the page: 0, 90,
// 180 or 270) its upright picture is drawn with to fill that cell.
struct TPlacedCell {
  double Left = 0, Top = 0;  // top-left corner, y down from the top of the sheet
  double BottomUp = 0;       // lower edge in PDF space (origin bottom left, y upward)
  double Width = 0, Height = 0;
  int Rotation = 0;
};

// The sheet's geometry in one unit (points for the PDF, pixels for a preview): every
// length of the project is converted first, then placed.
struct TSheetGeometry {
  int Cols = 0;  // of the main grid
  int Rows = 0;
  double PageW = 0, PageH = 0;
  double CardW = 0, CardH = 0;
  double Spacing = 0;   // between columns
  double SpacingY = 0;  // between rows
  double X0 = 0;  // the cards' left edge from the sheet's left edge
  double Y0 = 0;  // the cards' top edge from the sheet's top edge
  bool MirrorLeftToRight = true;
  // The extent of a sheet's fronts from (X0, Y0).
  double CardsW = 0, CardsH = 0;
  // A fold sheet: the backs are on the fronts' page, mirrored across the fold line through
  // the page's centre, which runs across the page (horizontal) or down it.
  bool Fold = false;
  bool FoldHorizontal = true;
  // The project's back offset: how far everything on a backs page moves, as seen on the
  // printed backs side (x to the right, y down).
  double BackShiftX = 0, BackShiftY = 0;
  // The project's back rotation: everything on a backs page, once shifted, turns by this
  // much about the page's centre, in degrees counter-clockwise as seen on the printed
  // backs side. A fold sheet takes none: both sides come out of one pass.
  double BackTurnDeg = 0;
  // Every card of a sheet in the order the deck fills it: upright cards row by row, then
  // the turned ones row by row. Places a registration mark needs clear are left out.
  std::vector<TCardSlot> Slots;
  // The places left out for the marks.
  int FreedSlots = 0;
  // Whether the sheet was laid out with turned cards, even if the marks took them all:
  // backs then take the mirror image of their face's place on the paper.
  bool TurnedLayout = false;
  bool HasTurnedCards() const;
  // The registration marks of a fronts page and of a backs page, as filled polygons, y
  // downward; empty where that page carries none.
  std::vector<QPolygonF> FrontMarks;
  std::vector<QPolygonF> BackMarks;

  int PerSheet() const { return int(Slots.size()); }
  // The cell's top-left corner, y downward from the top of the sheet.
  double CellLeft(TGridCell cell) const { return X0 + cell.Col * (CardW + Spacing); }
  double CellTop(TGridCell cell) const { return Y0 + cell.Row * (CardH + SpacingY); }
  // The cell's lower-left corner in PDF space (origin bottom left, y upward).
  double CellBottomUp(TGridCell cell) const {
    return PageH - Y0 - (cell.Row + 1) * CardH - cell.Row * SpacingY;
  }
  // The i-th card of a sheet on its fronts page, and its back on the backs page: at the
  // mirror image of the front's cell, the back offset applied, turned so that it reads
  // the same way up as its face once the cut card is turned over.
  TPlacedCell Front(int indexOnSheet) const;
  TPlacedCell Back(int indexOnSheet) const;
};

TSheetGeometry SheetGeometry(const TDeckProject& project, double unitsPerMM);

// Where a point drawn on a backs page lands once the page is turned by the back rotation,
// in the geometry's units, y downward from the page's top-left corner (the identity
// without a rotation): what the PDF does with one `cm` per backs page, for the print
// preview. Cut files leave it out: the rotation undoes the printer's, so the printed back
// lies square on the paper, and its marks and outlines turn together anyway.
QTransform BackPageTurn(const TSheetGeometry& geometry);
