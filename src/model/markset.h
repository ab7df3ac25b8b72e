// Registration marks for cutting machines that print then cut: the mark sets they find
// on a sheet, as one table (like the shapes), and which side of the sheet carries them.
// QtCore only: the geometry on the page is the export's.
#pragma once

#include <QString>

enum class TMarkSet { None, ThreePoint, FourCorner, FourCorner6mm };
// Which printed side carries the marks.
enum class TMarkSide { Fronts, Backs, Both };
// Indexed by the side's ordinal: what the window's "Côté" list shows. The label of no set
// is "Aucun".
inline constexpr const char* MarkSideLabels[] = {"Recto", "Verso", "Les deux"};
inline constexpr const char* NO_MARKS_LABEL = "Aucun";

// Project values and their ranges, in millimetres; a file's value beyond a range is
// brought to the nearest limit.
inline constexpr double MARK_INSET_DEFAULT_MM = 10, MARK_INSET_MIN_MM = 5, MARK_INSET_MAX_MM = 30;
inline constexpr double MARK_ARM_DEFAULT_MM = 20, MARK_ARM_MIN_MM = 5, MARK_ARM_MAX_MM = 30;
inline constexpr double MARK_LINE_DEFAULT_MM = 0.5, MARK_LINE_MIN_MM = 0.2, MARK_LINE_MAX_MM = 1.5;
inline constexpr double MARK_SQUARE_DEFAULT_MM = 5, MARK_SQUARE_MIN_MM = 3, MARK_SQUARE_MAX_MM = 10;
// The paper kept clear around every mark: a card too close is read as a mark.
inline constexpr double MARK_CLEARANCE_MM = 2;

// One mark set. A set whose marks are fixed by the machine has its own inset, arm and
// line (Fixed); the others take the project's.
struct TMarkSetInfo {
  TMarkSet Set;
  const char* Key;         // in project files and on the command line
  const char* Label;       // shown to the user
  const char* CutterType;  // the type the user picks in the cutter's software
  bool SquareTopLeft;      // a filled square at the top-left corner, L marks at two others
  bool Fixed;
  double FixedInsetMM;  // from each edge to the mark's outer edge
  double FixedArmMM;    // from the outer corner to the end of each arm
  double FixedLineMM;
};

// Every set but None, in the order the window lists them.
inline constexpr TMarkSetInfo MARK_SETS[] = {
    {TMarkSet::ThreePoint, "3-marks", "Repères à 3 points (carré + 2 équerres)", "3 points", true,
     false, 0, 0, 0},
    {TMarkSet::FourCorner, "4-marks", "Repères à 4 équerres", "4 équerres", false, false, 0, 0, 0},
    // Line centres 6 mm from the edges: the outer edge of a 1 mm line at 5.5 mm.
    {TMarkSet::FourCorner6mm, "4-marks-6mm", "Repères à 4 équerres (6 mm)", "4 équerres (6 mm)",
     false, true, 5.5, 13, 1},
};

// nullptr for None.
const TMarkSetInfo* MarkSetInfo(TMarkSet set);
// "none" for None.
QString MarkSetToStr(TMarkSet set);
// The set of a key ("none" included); false for any other text.
bool StrToMarkSet(const QString& key, TMarkSet& set);

QString MarkSideToStr(TMarkSide side);
// An unknown text gives false.
bool StrToMarkSide(const QString& key, TMarkSide& side);
