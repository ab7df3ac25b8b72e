// Shared fixture of the card composition tests: a temporary folder for source images,
// a default project and an empty image cache.
#pragma once

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "DeckDataModel.h"
#include "unitimagecache.h"

class CardTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    ClearImageCache();
  }
  void TearDown() override { ClearImageCache(); }

  // Writes a PNG of `image` and returns its path.
  QString Source(const QString& name, const QImage& image) {
    const QString path = FDir.filePath(name);
    EXPECT_TRUE(image.save(path, "png"));
    return path;
  }
  QString PathOf(const QString& name) const { return FDir.filePath(name); }

  TDeckProject FProject;

 private:
  QTemporaryDir FDir;
};
