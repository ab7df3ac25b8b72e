// What the program prints differently from what a project's file says, one French line
// each: values it had to ignore, crop boxes it had to correct, custom backs it cannot
// find. `check`, the export summary and the box after opening a project all name them.
#pragma once

#include <QStringList>

#include "DeckDataModel.h"

// A crop box whose edges are swapped or equal keeps nothing as stored; it is drawn
// clamped to at least one pixel.
bool CropBoxNeedsCorrection(const TCropBox& box);

// In this order: a format newer than this program's (when `withFormatVersion`), the
// values ignored on reading, each printed image whose crop box is corrected (once per
// image), each custom back that is missing with the cards that wear it, the colour table when it
// is missing or does not read.
QStringList ProjectCorrections(const TDeckProject& project, bool withFormatVersion = true);
