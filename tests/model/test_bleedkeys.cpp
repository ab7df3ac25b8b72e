// The two bleed lengths of a project: written only when set, read back exactly; a number
// outside its range is brought to the nearest limit, a member of another type ignored.
#include <gtest/gtest.h>

#include "DeckDataModel.h"

TEST(BleedKeys, WrittenOnlyWhenSetAndReadBack) {
  TDeckProject p;
  EXPECT_FALSE(p.ToJSONString().contains("bleed"));

  p.BleedMM = 3;
  p.SourceBleedMM = 0;
  QString text = p.ToJSONString();
  EXPECT_TRUE(text.contains("  \"bleed_mm\" : 3.0000000000000000E+000\r\n}"));
  EXPECT_FALSE(text.contains("source_bleed_mm"));

  p.SourceBleedMM = 2.5;
  text = p.ToJSONString();
  EXPECT_TRUE(text.contains("\"source_bleed_mm\" : 2.5000000000000000E+000"));
  TDeckProject read;
  read.FromJSONString(text);
  EXPECT_EQ(read, p);
  EXPECT_EQ(read.ToJSONString(), text);
}

TEST(BleedKeys, ValuesOutsideTheirRangeAreClamped) {
  struct Case {
    const char* member;
    double bleed, sourceBleed;
  } cases[] = {
      {"\"bleed_mm\": 5", 5, 0},           {"\"bleed_mm\": 0.5, \"source_bleed_mm\": 10", 0.5, 10},
      {"\"bleed_mm\": 5.01", 5, 0},        {"\"bleed_mm\": -1", 0, 0},
      {"\"bleed_mm\": 6", 5, 0},
      {"\"bleed_mm\": \"3\"", 0, 0},       {"\"bleed_mm\": true", 0, 0},
      {"\"source_bleed_mm\": 10.5", 0, 10}, {"\"source_bleed_mm\": -0.1, \"bleed_mm\": 2", 2, 0},
  };
  for (const Case& c : cases) {
    TDeckProject p;
    p.FromJSONString(QStringLiteral("{%1}").arg(QString::fromUtf8(c.member)));
    EXPECT_EQ(p.BleedMM, c.bleed) << c.member;
    EXPECT_EQ(p.SourceBleedMM, c.sourceBleed) << c.member;
  }
}
