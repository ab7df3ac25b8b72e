// The image fit of a project: written only when the deck fills its cards, so a deck that
// stretches keeps the standard text; anything but "fill" in a file stretches.
#include <gtest/gtest.h>

#include "DeckDataModel.h"

TEST(ImageFitKey, WrittenOnlyForFillAndReadBack) {
  TDeckProject p;
  const QString stretched = p.ToJSONString();
  EXPECT_FALSE(stretched.contains("image_fit"));

  p.ImageFit = TImageFit::Fill;
  const QString filled = p.ToJSONString();
  EXPECT_TRUE(filled.contains("  \"image_fit\" : \"fill\"\r\n}"));
  TDeckProject read;
  read.FromJSONString(filled);
  EXPECT_EQ(read.ImageFit, TImageFit::Fill);
  EXPECT_EQ(read.ToJSONString(), filled);

  const struct {
    const char* member;
    TImageFit fit;
  } cases[] = {{"\"image_fit\": \"fill\"", TImageFit::Fill},
               {"\"image_fit\": \"stretch\"", TImageFit::Stretch},
               {"\"image_fit\": \"FILL\"", TImageFit::Stretch},
               {"\"image_fit\": 1", TImageFit::Stretch},
               {"\"card_width\": 63.5", TImageFit::Stretch}};
  for (const auto& c : cases) {
    TDeckProject q;
    q.ImageFit = TImageFit::Fill;  // replaced, not kept, by what the file says
    q.FromJSONString(QStringLiteral("{%1}").arg(QString::fromLatin1(c.member)));
    EXPECT_EQ(q.ImageFit, c.fit) << c.member;
  }
}
