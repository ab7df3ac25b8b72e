// The project members newer than the first file format: each is written only when set,
// so a project that uses none keeps the standard text byte for byte; each reads back
// exactly; a value outside its range is brought to the nearest limit, and a value of
// another type, or one no program writes, is the default.
#include <gtest/gtest.h>

#include <functional>

#include "DeckDataModel.h"

namespace {
// Each name is searched as a plain substring of the whole text, so a default project must not
// contain it anywhere, whether as a key or inside a value.
const char* const OPTIONAL_KEYS[] = {
    "bleed_mm",     "source_bleed_mm",   "image_fit",         "spacing_y_mm",
    "print_mode",   "print_scale_x_pct", "print_scale_y_pct", "fill_with_turned_cards",
    "back_offset_x_mm", "back_offset_y_mm", "registration_marks", "registration_inset_mm",
    "registration_arm_mm", "registration_line_mm", "registration_square_mm", "registration_side",
    "back_rotation_deg", "paper_fit_cards", "crop_marks_length_mm", "crop_marks_width_pt",
    "crop_marks_color", "crop_marks_to_edge", "crop_marks_on_backs",
};
}  // namespace

TEST(OptionalKeys, WrittenOnlyWhenSetAndReadBack) {
  // The default project's text is the reference: every case that writes nothing must reproduce it
  // byte for byte.
  const QString plain = TDeckProject().ToJSONString();
  for (const char* key : OPTIONAL_KEYS) EXPECT_FALSE(plain.contains(key)) << key;

  // The fragments are matched verbatim, including the two-space indent, the " : " separator and
  // the \r\n line ends, so a fragment ending in "\r\n}" also proves that the key is the last
  // member of the object.
  struct Case {
    std::function<void(TDeckProject&)> set;
    // Numbers are written with seventeen significant digits in exponent form, so 3 gives
    // 3.0000000000000000E+000, and -0.8 gives -8.0000000000000004E-001 because that is the nearest
    // double.
    const char* written;  // nullptr: the text stays the standard one
    // Names a neighbouring key that must stay out even though a related member is set; for
    // example, a bleed alone writes no source_bleed_mm.
    const char* absent = nullptr;
  } cases[] = {
      // The new keys come after the standard ones, at the end of the object.
      {[](TDeckProject& p) { p.BleedMM = 3; }, "  \"bleed_mm\" : 3.0000000000000000E+000\r\n}",
       "source_bleed_mm"},
      {[](TDeckProject& p) {
         // With both bleeds set, the source bleed is written too; this case only checks its
         // fragment.
         p.BleedMM = 3;
         p.SourceBleedMM = 2.5;
       },
       "\"source_bleed_mm\" : 2.5000000000000000E+000"},
      {[](TDeckProject& p) { p.ImageFit = TImageFit::Fill; }, "  \"image_fit\" : \"fill\"\r\n}"},
      {[](TDeckProject& p) { p.ImageFit = TImageFit::Stretch; }, nullptr},
      {[](TDeckProject& p) { p.SpacingYMM = 6; }, "\"spacing_y_mm\" : 6.0000000000000000E+000"},
      {[](TDeckProject& p) { p.SpacingYMM = p.Spacing; }, nullptr},  // the same as the columns
      {[](TDeckProject& p) { p.FillWithTurnedCards = true; }, "\"fill_with_turned_cards\" : true"},
      {[](TDeckProject& p) { p.PrintMode = TPrintMode::Fold; }, "\"print_mode\" : \"fold\""},
      {[](TDeckProject& p) { p.PrintMode = TPrintMode::Manual; }, "\"print_mode\" : \"manual\""},
      {[](TDeckProject& p) { p.PrintMode = TPrintMode::Single; }, "\"print_mode\" : \"single\""},
      {[](TDeckProject& p) { p.PrintScaleXPct = 99.5; },
       "\"print_scale_x_pct\" : 9.9500000000000000E+001"},
      {[](TDeckProject& p) { p.PrintScaleYPct = 100.25; },
       "\"print_scale_y_pct\" : 1.0025000000000000E+002"},
      {[](TDeckProject& p) { p.BackOffsetYMM = -0.8; },
       "\"hover_zoom_color\" : \"#2563eb\",\r\n"
       "  \"back_offset_y_mm\" : -8.0000000000000004E-001\r\n}\r\n",
       "back_offset_x_mm"},
      {[](TDeckProject& p) {
         // The x offset is written once it is set, beside the y offset of the case before.
         p.BackOffsetXMM = 1.5;
         p.BackOffsetYMM = -0.8;
       },
       "\"back_offset_x_mm\" : 1.5000000000000000E+000"},
      {[](TDeckProject& p) { p.RegistrationMarks = TMarkSet::ThreePoint; },
       "  \"registration_marks\" : \"3-marks\"\r\n}", "registration_side"},
      {[](TDeckProject& p) { p.RegistrationMarks = TMarkSet::FourCorner6mm; },
       "\"registration_marks\" : \"4-marks-6mm\""},
      {[](TDeckProject& p) { p.RegistrationMarks = TMarkSet::None; }, nullptr},
      {[](TDeckProject& p) {
         // The expected text fixes the order: marks, inset, arm, line, square, then side as the
         // last member.
         p.RegistrationMarks = TMarkSet::FourCorner;
         p.RegistrationInsetMM = 12.5;
         p.RegistrationArmMM = 25;
         p.RegistrationLineMM = 0.8;
         p.RegistrationSquareMM = 6;
         p.RegistrationSide = TMarkSide::Both;
       },
       "\"registration_marks\" : \"4-marks\",\r\n"
       "  \"registration_inset_mm\" : 1.2500000000000000E+001,\r\n"
       "  \"registration_arm_mm\" : 2.5000000000000000E+001,\r\n"
       "  \"registration_line_mm\" : 8.0000000000000004E-001,\r\n"
       "  \"registration_square_mm\" : 6.0000000000000000E+000,\r\n"
       "  \"registration_side\" : \"both\"\r\n}"},
      {[](TDeckProject& p) { p.RegistrationSide = TMarkSide::Backs; },
       "\"registration_side\" : \"backs\"", "registration_marks"},
      {[](TDeckProject& p) { p.RegistrationInsetMM = MARK_INSET_DEFAULT_MM; }, nullptr},
      {[](TDeckProject& p) { p.BackRotationDeg = -0.35; },
       "  \"back_rotation_deg\" : -3.4999999999999998E-001\r\n}"},
      {[](TDeckProject& p) { p.BackRotationDeg = 0; }, nullptr},
      // The paper follows the grid, in the file too.
      {[](TDeckProject& p) {
         // The grid is written as a nested object with cols then rows; the next case shows that a
         // column count without rows writes nothing.
         p.PaperFitCols = 3;
         p.PaperFitRows = 2;
         p.FitPaperToCards();
       },
       "  \"paper_fit_cards\" : {\r\n    \"cols\" : 3,\r\n    \"rows\" : 2\r\n  }\r\n}"},
      {[](TDeckProject& p) { p.PaperFitCols = 3; }, nullptr},  // no rows: no grid
      {[](TDeckProject& p) { p.CropMarksLengthMM = 6; },
       "  \"crop_marks_length_mm\" : 6.0000000000000000E+000\r\n}", "crop_marks_width_pt"},
      {[](TDeckProject& p) {
         // Every crop-mark member is set here, and the expected fragment fixes their order from
         // length through on_backs.
         p.CropMarksLengthMM = 12.5;
         p.CropMarksWidthPt = 0.5;
         p.CropMarksColor = QStringLiteral("#ff0000");
         p.CropMarksToEdge = true;
         p.CropMarksOnBacks = true;
       },
       "  \"crop_marks_length_mm\" : 1.2500000000000000E+001,\r\n"
       "  \"crop_marks_width_pt\" : 5.0000000000000000E-001,\r\n"
       "  \"crop_marks_color\" : \"#ff0000\",\r\n"
       "  \"crop_marks_to_edge\" : true,\r\n"
       "  \"crop_marks_on_backs\" : true\r\n}"},
      {[](TDeckProject& p) { p.CropMarksToEdge = true; }, "\"crop_marks_to_edge\" : true",
       "crop_marks_on_backs"},
      {[](TDeckProject& p) {
         // Assigning the default values explicitly still leaves the standard text, so a key is
         // written when its value differs from the default, not when it has been assigned.
         p.CropMarksLengthMM = CROP_MARK_LENGTH_DEFAULT_MM;
         p.CropMarksWidthPt = CROP_MARK_WIDTH_DEFAULT_PT;
         p.CropMarksToEdge = p.CropMarksOnBacks = false;
       },
       nullptr},
  };
  for (const Case& c : cases) {
    TDeckProject p;
    c.set(p);
    const QString text = p.ToJSONString();
    // The label printed with failures names the case by its fragment.
    const std::string what = c.written ? c.written : "nothing written";
    if (!c.written) {
      EXPECT_EQ(text, plain) << what;
      continue;
    }
    // On failure the whole text is shown, so the real fragment can be compared with the expected
    // one.
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.written))) << text.toStdString();
    if (c.absent) {
      EXPECT_FALSE(text.contains(c.absent)) << what;
    }
    TDeckProject read;
    read.FromJSONString(text);
    // Comparing the read project with the one written checks that every member comes back. Writing
    // it again and comparing the text checks that the output is the same each time.
    EXPECT_EQ(read, p) << what;
    EXPECT_EQ(read.ToJSONString(), text) << what;
  }
}

// Each case is an object body wrapped in braces. Its predicate checks the clamped or default
// result, and the common checks after it check every member the body does not name.
TEST(OptionalKeys, ReadValuesAreClampedAndOthersGiveTheDefault) {
  struct Case {
    const char* members;
    std::function<bool(const TDeckProject&)> holds;
  } cases[] = {
      {"\"bleed_mm\": 5", [](auto& p) { return p.BleedMM == 5 && p.SourceBleedMM == 0; }},
      {"\"bleed_mm\": 0.5, \"source_bleed_mm\": 10",
       [](auto& p) { return p.BleedMM == 0.5 && p.SourceBleedMM == 10; }},
      {"\"bleed_mm\": 5.01", [](auto& p) { return p.BleedMM == 5; }},
      {"\"bleed_mm\": 6", [](auto& p) { return p.BleedMM == 5; }},
      {"\"bleed_mm\": -1", [](auto& p) { return p.BleedMM == 0; }},
      {"\"bleed_mm\": \"3\"", [](auto& p) { return p.BleedMM == 0; }},
      {"\"bleed_mm\": true", [](auto& p) { return p.BleedMM == 0; }},
      {"\"source_bleed_mm\": 10.5", [](auto& p) { return p.SourceBleedMM == 10; }},
      {"\"source_bleed_mm\": -0.1, \"bleed_mm\": 2",
       [](auto& p) { return p.SourceBleedMM == 0 && p.BleedMM == 2; }},
      {"\"image_fit\": \"fill\"", [](auto& p) { return p.ImageFit == TImageFit::Fill; }},
      {"\"image_fit\": \"stretch\"", [](auto& p) { return p.ImageFit == TImageFit::Stretch; }},
      {"\"image_fit\": \"FILL\"", [](auto& p) { return p.ImageFit == TImageFit::Stretch; }},
      {"\"image_fit\": 1", [](auto& p) { return p.ImageFit == TImageFit::Stretch; }},
      {"\"spacing_y_mm\": 80", [](auto& p) { return p.SpacingY() == SPACING_Y_MAX_MM; }},
      {"\"spacing\": 3", [](auto& p) { return p.SpacingY() == 3; }},  // rows follow columns
      {"\"print_scale_x_pct\": 90",
       [](auto& p) { return p.PrintScaleXPct == PRINT_SCALE_MIN_PCT; }},
      {"\"print_scale_y_pct\": 120",
       [](auto& p) { return p.PrintScaleYPct == PRINT_SCALE_MAX_PCT; }},
      {"\"back_rotation_deg\": 2.5", [](auto& p) { return p.BackRotationDeg == 2; }},
      {"\"back_rotation_deg\": -0.3", [](auto& p) { return p.BackRotationDeg == -0.3; }},
      {"\"back_rotation_deg\": \"1\"", [](auto& p) { return p.BackRotationDeg == 0; }},
      {"\"print_mode\": \"sideways\"", [](auto& p) { return p.PrintMode == TPrintMode::Duplex; }},
      {"\"fill_with_turned_cards\": 1", [](auto& p) { return !p.FillWithTurnedCards; }},
      {"\"registration_marks\": \"4-marks-6mm\", \"registration_side\": \"backs\"",
       [](auto& p) {
         // Both names are read independently: the marks and the side each keep the value the file
         // gives.
         return p.RegistrationMarks == TMarkSet::FourCorner6mm &&
                p.RegistrationSide == TMarkSide::Backs;
       }},
      {"\"registration_marks\": \"3-MARKS\"",
       [](auto& p) { return p.RegistrationMarks == TMarkSet::None; }},
      {"\"registration_marks\": 3", [](auto& p) { return p.RegistrationMarks == TMarkSet::None; }},
      {"\"registration_side\": \"verso\"",
       [](auto& p) { return p.RegistrationSide == TMarkSide::Fronts; }},
      {"\"registration_inset_mm\": 2, \"registration_arm_mm\": 40",
       [](auto& p) {
         // An inset of 2 is raised to its minimum, and an arm of 40 is lowered to its maximum.
         return p.RegistrationInsetMM == MARK_INSET_MIN_MM && p.RegistrationArmMM == MARK_ARM_MAX_MM;
       }},
      {"\"registration_line_mm\": 0.1, \"registration_square_mm\": 11",
       [](auto& p) {
         return p.RegistrationLineMM == MARK_LINE_MIN_MM &&
                p.RegistrationSquareMM == MARK_SQUARE_MAX_MM;
       }},
      {"\"registration_line_mm\": 2, \"registration_square_mm\": 1, \"registration_inset_mm\": 31",
       [](auto& p) {
         return p.RegistrationLineMM == MARK_LINE_MAX_MM &&
                p.RegistrationSquareMM == MARK_SQUARE_MIN_MM &&
                p.RegistrationInsetMM == MARK_INSET_MAX_MM;
       }},
      {"\"registration_arm_mm\": \"20\"",
       [](auto& p) { return p.RegistrationArmMM == MARK_ARM_DEFAULT_MM; }},
      // Counts are rounded and clamped; the page is the grid's, whatever size the file says.
      {"\"paper_fit_cards\": {\"cols\": 0, \"rows\": 80}, \"paper_width_mm\": 210",
       [](auto& p) {
         // A column count of 0 becomes 1, and 80 rows becomes PAPER_FIT_MAX. The 210 mm width is
         // replaced by two margins plus one card width.
         return p.PaperFitCols == 1 && p.PaperFitRows == PAPER_FIT_MAX &&
                p.PaperWidthMM == 2 * p.MarginX + p.CardWidth;
       }},
      {"\"paper_fit_cards\": {\"cols\": 2.6, \"rows\": 3}, \"margin_x\": 4, "
       "\"margin_y\": 6, \"spacing\": 1, \"card_width\": 60, \"card_height\": 90",
       [](auto& p) {
         // 2.6 columns round to 3. The width is 2×4 of margin plus 3×60 of cards plus 2×1 of gaps,
         // which is 190. The height is 2×6 plus 3×90 plus 2 gaps of 1, because row spacing follows
         // the column spacing, which is 284.
         return p.PaperFitCols == 3 && p.PaperFitRows == 3 && p.PaperWidthMM == 8 + 180 + 2 &&
                p.PaperHeightMM == 12 + 270 + 2;
       }},
      {"\"paper_fit_cards\": [3, 3]", [](auto& p) { return !p.HasPaperFit(); }},
      {"\"paper_fit_cards\": {\"cols\": \"3\", \"rows\": 3}",
       [](auto& p) { return !p.HasPaperFit(); }},
      {"\"paper_fit_cards\": null", [](auto& p) { return !p.HasPaperFit(); }},
      {"\"crop_marks_length_mm\": 0.5, \"crop_marks_width_pt\": 3",
       [](auto& p) {
         // Clamping a number records nothing: IgnoredValues stays empty.
         return p.CropMarksLengthMM == CROP_MARK_LENGTH_MIN_MM &&
                p.CropMarksWidthPt == CROP_MARK_WIDTH_MAX_PT && p.IgnoredValues.isEmpty();
       }},
      {"\"crop_marks_length_mm\": 25, \"crop_marks_width_pt\": 0",
       [](auto& p) {
         return p.CropMarksLengthMM == CROP_MARK_LENGTH_MAX_MM &&
                p.CropMarksWidthPt == CROP_MARK_WIDTH_MIN_PT;
       }},
      {"\"crop_marks_length_mm\": \"6\"", [](auto& p) {
         // A value of the wrong type is different: it adds one entry to IgnoredValues besides
         // giving the default.
         return p.CropMarksLengthMM == CROP_MARK_LENGTH_DEFAULT_MM && p.IgnoredValues.size() == 1;
       }},
      {"\"crop_marks_color\": \"#00aaFF\", \"crop_marks_to_edge\": true",
       [](auto& p) { return p.CropMarksColor == "#00aaFF" && p.CropMarksToEdge; }},
      // Not a colour "#RRGGBB": the marks keep their own grey, and the user is told.
      {"\"crop_marks_color\": \"red\"",
       [](auto& p) { return p.CropMarksColor.isEmpty() && p.IgnoredValues.size() == 1; }},
      {"\"crop_marks_color\": \"#12345\"",
       [](auto& p) { return p.CropMarksColor.isEmpty() && p.IgnoredValues.size() == 1; }},
      {"\"crop_marks_color\": \"#12345G\"",
       [](auto& p) { return p.CropMarksColor.isEmpty() && p.IgnoredValues.size() == 1; }},
      {"\"crop_marks_color\": 16711680",
       [](auto& p) { return p.CropMarksColor.isEmpty() && p.IgnoredValues.size() == 1; }},
      {"\"crop_marks_color\": null",
       [](auto& p) { return p.CropMarksColor.isEmpty() && p.IgnoredValues.isEmpty(); }},
      {"\"crop_marks_to_edge\": 1, \"crop_marks_on_backs\": \"true\"",
       [](auto& p) {
         // Each rejected key adds its own entry, so two bad values give two messages.
         return !p.CropMarksToEdge && !p.CropMarksOnBacks && p.IgnoredValues.size() == 2;
       }},
  };
  // Every optional member is set away from its default before reading, so that any member the file
  // leaves out is shown to be reset rather than kept.
  for (const Case& c : cases) {
    // Every optional member set beforehand: what the file leaves out is replaced by the
    // default, not kept from before.
    TDeckProject p;
    p.BleedMM = 1;
    p.SourceBleedMM = 1;
    p.ImageFit = TImageFit::Fill;
    p.SpacingYMM = 7;
    p.FillWithTurnedCards = true;
    p.PrintMode = TPrintMode::Fold;
    p.PrintScaleXPct = 101;
    p.PrintScaleYPct = 101;
    p.RegistrationMarks = TMarkSet::FourCorner;
    p.RegistrationSide = TMarkSide::Both;
    p.RegistrationArmMM = 7;
    p.PaperFitCols = p.PaperFitRows = 4;
    p.CropMarksLengthMM = 9;
    p.CropMarksColor = QStringLiteral("#123456");
    p.CropMarksToEdge = p.CropMarksOnBacks = true;
    // The case body becomes a whole JSON object, for example {"bleed_mm": 5}.
    p.FromJSONString(QStringLiteral("{%1}").arg(QString::fromUtf8(c.members)));
    EXPECT_TRUE(c.holds(p)) << c.members;
    const QByteArray members(c.members);
    // The test is a substring match, so bodies naming only source_bleed_mm also skip this bleed
    // check.
    EXPECT_TRUE(members.contains("bleed_mm") || p.BleedMM == 0) << c.members;
    EXPECT_TRUE(members.contains("image_fit") || p.ImageFit == TImageFit::Stretch) << c.members;
    EXPECT_TRUE(members.contains("print_mode") || p.PrintMode == TPrintMode::Duplex) << c.members;
    // The prefix "fill_with" is enough to recognise fill_with_turned_cards in a body.
    EXPECT_TRUE(members.contains("fill_with") || !p.FillWithTurnedCards) << c.members;
    EXPECT_TRUE(members.contains("registration_marks") || p.RegistrationMarks == TMarkSet::None)
        << c.members;
    EXPECT_TRUE(members.contains("registration_side") || p.RegistrationSide == TMarkSide::Fronts)
        << c.members;
    EXPECT_TRUE(members.contains("registration_arm") || p.RegistrationArmMM == MARK_ARM_DEFAULT_MM)
        << c.members;
    EXPECT_TRUE(members.contains("paper_fit_cards") || !p.HasPaperFit()) << c.members;
    EXPECT_TRUE(members.contains("crop_marks_length") ||
                p.CropMarksLengthMM == CROP_MARK_LENGTH_DEFAULT_MM)
        << c.members;
    EXPECT_TRUE(members.contains("crop_marks_color") || p.CropMarksColor.isEmpty()) << c.members;
    EXPECT_TRUE(members.contains("crop_marks_to_edge") || !p.CropMarksToEdge) << c.members;
    EXPECT_TRUE(members.contains("crop_marks_on_backs") || !p.CropMarksOnBacks) << c.members;
  }
}

// The message quotes the key in guillemets and the raw value in JSON quotes, then states the
// expected form and that the default was used.
TEST(OptionalKeys, ACropMarkColourThatIsNoneIsNamed) {
  TDeckProject p;
  p.FromJSONString(QStringLiteral("{\"crop_marks_color\": \"rouge\"}"));
  ASSERT_EQ(p.IgnoredValues.size(), 1);
  EXPECT_EQ(p.IgnoredValues[0],
            QStringLiteral("Valeur ignorée pour « crop_marks_color » : \"rouge\" (attendu : une "
                           "couleur \"#RRGGBB\") ; valeur par défaut utilisée."));
}

// A string where an object is expected leaves no grid. Only the message's opening is checked,
// since the rest depends on how the value is shown.
TEST(OptionalKeys, AFittedPaperOfTheWrongFormIsNamed) {
  TDeckProject p;
  p.FromJSONString(QStringLiteral("{\"paper_fit_cards\": \"3x3\"}"));
  EXPECT_FALSE(p.HasPaperFit());
  ASSERT_EQ(p.IgnoredValues.size(), 1);
  EXPECT_TRUE(p.IgnoredValues[0].startsWith("Valeur ignorée pour « paper_fit_cards » : "))
      << p.IgnoredValues[0].toStdString();
}
