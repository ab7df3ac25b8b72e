// Shared fixture of the cache tests: a temporary folder and a cache emptied before and
// after each test, with its budget restored.
#pragma once

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "unitimagecache.h"

class ImageCacheTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    FBudget = ImageCacheBudget();
    ClearImageCache();
  }
  void TearDown() override {
    SetImageCacheBudget(FBudget);
    ClearImageCache();
  }
  QString PathOf(const QString& name) const { return FDir.filePath(name); }

 private:
  QTemporaryDir FDir;
  std::int64_t FBudget = 0;
};
