// Whether a sheet's cards still fit the paper once the print scale is made up for. A
// printer that prints 95 % gets every page drawn 100 / 95 larger about its centre; what
// that pushes past the page's edge is lost before the printer shrinks the page back.
#pragma once

#include "DeckDataModel.h"

struct TPrintScaleOverflow {
  double ScalePct = 100;  // the scale of the axis whose cards go further past the edge
  double OverflowMM = 0;  // how far they go, measured on the printed sheet; 0: they fit
  int MarginMM = 0;       // the smallest whole-millimetre margin that fits them; 0: none does
  bool Fits() const { return OverflowMM <= 0; }
};

// The cards are the pictures the PDF prints (with their bleed) on the first sheet's fronts
// and backs pages; crop marks are guides, not cards. The margin is the one to give the
// sides the cards go past (both axes when both do), the layout laid out again with it.
// A deck the export refuses, or one printed at 100 % or more, fits.
TPrintScaleOverflow PrintScaleOverflow(const TDeckProject& project);
