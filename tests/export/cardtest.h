// Shared fixture of the card composition tests: a temporary folder for source images,
// a default project and an empty image cache.
#pragma once

#include "DeckDataModel.h"
#include "imagefoldertest.h"

class CardTest : public ImageFolderTest {
 protected:
  TDeckProject FProject;
};
