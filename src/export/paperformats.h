// The paper formats the program offers: the settings column's and the print preview's
// lists, the calibration sheet and the command line. One table, one matching rule, so
// they always agree.
#pragma once

#include <QString>
#include <array>

#include "DeckDataModel.h"

struct TPaperFormat {
  const char* Key;      // as the command line names it
  const char* Name;     // as the calibration sheet names it
  const char* Caption;  // UTF-8, as the lists show it
  double WidthMM;       // portrait
  double HeightMM;
};

inline constexpr std::array<TPaperFormat, 4> PAPER_FORMATS = {{
    {"a4", "A4", "A4 (210 x 297 mm)", 210.0, 297.0},
    {"a3", "A3", "A3 (297 x 420 mm)", 297.0, 420.0},
    {"letter", "US Letter", "US Letter (215,9 x 279,4 mm)", 215.9, 279.4},
    {"legal", "US Legal", "US Legal (215,9 x 355,6 mm)", 215.9, 355.6},
}};

// Papers the command line and the calibration sheet also know by name; the window's lists
// keep the formats above.
inline constexpr std::array<TPaperFormat, 1> OTHER_NAMED_PAPERS = {{
    {"a5", "A5", "A5 (148 x 210 mm)", 148.0, 210.0},
}};

// The paper the command line calls `key` ("a4", "A5"…: any letter case); null for none.
const TPaperFormat* PaperFormatNamed(const QString& key);
// The named paper of exactly this size, upright or turned sideways; null for none.
const TPaperFormat* PaperFormatOfSize(double widthMM, double heightMM);

// The list index for the project's paper size, within half a millimetre on each side,
// upright or turned sideways (landscape); -1 for any other size.
int PaperFormatIndexFromProject(const TDeckProject& project);
// The format of a list index; no selection (-1) or an unknown index is A4.
const TPaperFormat& PaperFormatAt(int index);
