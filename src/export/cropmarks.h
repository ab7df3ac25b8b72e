// The crop marks: their style, the eight strokes at each card's corners and, for a
// guillotine or rotary trimmer, guides carried along every cut line across the margins to
// the paper's edge. The PDF draws them and the print preview reads them from here, so
// both show the same lines.
#pragma once

#include <QColor>
#include <QLineF>
#include <QPolygonF>
#include <QRectF>
#include <array>
#include <vector>

#include "DeckDataModel.h"
#include "pdfexport_layout.h"

// The project's crop-mark style, each value within its range whoever set it.
struct TCropMarkStyle {
  double LengthMM = CROP_MARK_LENGTH_DEFAULT_MM;
  double WidthPt = CROP_MARK_WIDTH_DEFAULT_PT;
  // Without a colour of their own (or with one that is no "#RRGGBB"), the marks are 40 %
  // grey, written as a grey level.
  bool OwnColor = false;
  QColor Color = QColor(102, 102, 102);
  bool ToEdge = false;
  bool OnBacks = false;
  // Whether any of it differs from the marks' own style.
  bool IsSet() const;
};
TCropMarkStyle CropMarkStyle(const TDeckProject& Project);

// The eight strokes around the rectangle at (X, Y), W x H, each running `length` outward
// from a corner along an edge, in the order the PDF draws them. Any unit; with y upward
// (X, Y) is the lower-left corner, with y downward the top-left one.
std::array<QLineF, 8> CornerStrokes(double X, double Y, double W, double H, double length);

// The guides of one page, y downward: each cut line of the cards in `cells` (both
// vertical edges and both horizontal edges of every card), from the paper's edge to the
// first card the line meets, and from the last one on to the paper's other edge; never
// across the gaps between cards. No stretch runs within `halfWidth` of a card's cell
// grown by its bleed band `reach` (across and down the upright card), nor into one of
// the `zones`. `paper` is the paper's outline in the page's frame (a turned page's paper
// is a turned rectangle there), which the guides end on.
std::vector<QLineF> EdgeGuides(const std::vector<TPlacedCell>& cells, QSizeF reach,
                               const std::vector<QRectF>& zones, const QPolygonF& paper,
                               double halfWidth);

// The paper's outline in the frame a page is drawn in, in the geometry's units, y
// downward: the page's rectangle, brought back through the backs page's turn and the
// print scale that the PDF applies on top of what it draws.
QPolygonF PaperInPageFrame(const TDeckProject& Project, const TSheetGeometry& Geometry,
                           bool BacksPage);

// The paper a page's guides keep off: each registration mark's clear zone on that page,
// in the geometry's units.
std::vector<QRectF> GuideZones(const TDeckProject& Project, double UnitsPerMM, bool BacksPage);

// Every crop-mark line of one page of a sheet (from 0) in millimetres, y downward from
// the page's top-left corner, in the frame of that page's cards (a backs page's
// BackPageTurn applies to them as to its cards; the print scale is the PDF's): each
// card's eight strokes in the order the cards are drawn, then the guides to the edge.
// `Backs` asks for the sheet's backs page; a fold sheet's one page holds both halves and
// a single-sided deck has no backs page. Empty with crop marks off or no such sheet.
struct TCropMarkLines {
  std::vector<QLineF> Lines;
  double WidthMM = CROP_MARK_WIDTH_DEFAULT_PT * 25.4 / 72;
  QColor Color = QColor(102, 102, 102);
};
TCropMarkLines SheetCropMarkLines(const TDeckProject& Project, int Sheet, bool Backs);

// "Repères de coupe : activés, 6 mm, 0,5 pt, #FF0000, jusqu'au bord, au verso aussi":
// what the summary says of the marks, the style only when it is set.
QString CropMarksSummaryLine(const TDeckProject& Project);
