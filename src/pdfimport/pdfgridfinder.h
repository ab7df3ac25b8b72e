// Where the cards are on a rendered sheet: a regular grid found from its crop marks or
// cut lines, else from the background gutters between the cards, else from one card size
// the user gives. Pure image work on a page rendered at a known resolution.
#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

// A sheet's cards as columns and rows, in millimetres from the page's top-left corner.
struct TCardGrid {
  int Columns = 0;
  int Rows = 0;
  QSizeF CardMM;
  QPointF OriginMM;  // the first card's top-left corner
  QPointF GapMM;     // between columns, between rows
  bool IsValid() const;
  // Each card's rectangle, row by row from the top, left to right.
  QList<QRectF> Cards() const;
  bool operator==(const TCardGrid&) const = default;
};

// How a page's cards were found.
enum class TGridSource { None, EmbeddedImages, CutMarks, Gutters, GivenSize, Given };

struct TFoundCards {
  TGridSource Source = TGridSource::None;
  TCardGrid Grid;        // the regular grid through the cards
  QList<QRectF> Cards;   // each card's own rectangle, in reading order
};

// What the user says of a page's grid; what is left out is found.
struct TGridOverride {
  std::optional<int> Columns, Rows;
  std::optional<QSizeF> CardMM;
  std::optional<QPointF> OriginMM, GapMM;
  bool IsEmpty() const { return !Columns && !Rows && !CardMM && !OriginMM && !GapMM; }
  // Columns, rows, an origin or a gap given: the user draws the grid.
  bool PlacesGrid() const { return Columns || Rows || OriginMM || GapMM; }
};

// The page rendered at `dpi`, Format_RGB32 on its background.
TFoundCards FindCardsByLines(const QImage& page, double dpi);
TFoundCards FindCardsByGutters(const QImage& page, double dpi);
// Cards of the given size laid over the page's content: the override's columns, rows,
// origin and gap where given, otherwise as many as the content holds, evenly spaced.
TFoundCards FitCardsOfSize(const QImage& page, double dpi, const TGridOverride& given);
// Best first: lines, gutters (the one with more cards when both find some), then the
// given card size; the override's values replace the found ones. None when nothing fits.
TFoundCards FindCardsOnRender(const QImage& page, double dpi, const TGridOverride& given);

// How far the picture of every card goes on past its rectangle, the same on every side
// (bleed drawn beyond crop marks), in millimetres, at most `mostMM` (half the gap between
// cards, where a neighbour's picture begins): 0 when it is under 1 mm.
double PictureBeyondCards(const QImage& page, double dpi, const QList<QRectF>& cards,
                          double mostMM);
