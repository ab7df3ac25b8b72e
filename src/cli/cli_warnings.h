// What an export prints differently from what its project says, told on standard error
// before it starts, so that no command changes a deck without a word; and the images it
// could not print, refused before any decoder sees them.
#pragma once

#include "DeckDataModel.h"

// Refuses the deck with the export's own message when an image it prints cannot be
// printed, before any work (a PNG's data is left to its decoder, whose complaint is kept
// off standard error: inflating every file first would take as long again); then
// the colour the cards print with, when they are changed; one warning line each for the
// project's corrections (values ignored, crop boxes
// corrected, custom backs missing) and the images that will print damaged. `withBacks`:
// the export prints the backs too.
void CheckDeckBeforeExport(const TDeckProject& project, bool withBacks);
