// Base of the fixtures that write image files: a temporary folder for them, and an image
// cache emptied before and after each test, so that no test sees another's pictures.
#pragma once

#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "testimages.h"
#include "unitimagecache.h"

class ImageFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    ClearImageCache();
  }
  void TearDown() override { ClearImageCache(); }

  QString PathOf(const QString& name) const { return FDir.filePath(name); }
  // A w x h image of one colour, in the format its suffix names; returns its path.
  QString Solid(const QString& name, QColor colour, int w = 100, int h = 140) {
    return WriteSolidImage(PathOf(name), colour, w, h);
  }
  // `image` written as a PNG whatever the suffix; returns its path.
  QString Source(const QString& name, const QImage& image) {
    const QString path = PathOf(name);
    SaveImage(image, path, "png");
    return path;
  }

 private:
  QTemporaryDir FDir;
};
