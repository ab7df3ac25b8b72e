// What an export prints differently from what its project says, told on standard error
// before it starts, so that no command changes a deck without a word.
#pragma once

#include "DeckDataModel.h"

// One line each: the project's corrections (values ignored, crop boxes corrected, custom
// backs missing) and the images that will print damaged.
void WarnAboutDeck(const TDeckProject& project);
