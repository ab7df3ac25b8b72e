// Shared fixture of the cache tests: a temporary folder and a cache emptied before and
// after each test, with its budget restored.
#pragma once

#include <cstdint>

#include "imagefoldertest.h"

class ImageCacheTest : public ImageFolderTest {
 protected:
  void SetUp() override {
    FBudget = ImageCacheBudget();
    ImageFolderTest::SetUp();
  }
  void TearDown() override {
    SetImageCacheBudget(FBudget);
    ImageFolderTest::TearDown();
  }

 private:
  std::int64_t FBudget = 0;
};
