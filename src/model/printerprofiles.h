// A printer's corrections, measured once per printer and tray and kept under a name in
// the settings file: the back's offset, the print scale, the back's rotation and the
// printer's colour (a printer prints dark whatever the deck), copied into a project when
// the user picks the profile.
#pragma once

#include <QString>
#include <vector>

#include "DeckDataModel.h"

struct TPrinterProfile {
  QString Name;
  double BackOffsetXMM = 0;
  double BackOffsetYMM = 0;
  double ScaleXPct = 100;
  double ScaleYPct = 100;
  double BackRotationDeg = 0;  // profiles saved before it existed read as 0
  // The deck-level colour adjustments and .cube table (an absolute path; empty: none);
  // profiles saved before colour existed read as neutral.
  TColorAdjust Color;
  QString ColorLutPath;
  bool operator==(const TPrinterProfile&) const = default;
};

// A name a profile may have: not empty, on one line, without ';' (the file's separator),
// no spaces at either end.
bool IsValidPrinterProfileName(const QString& name);

// The profiles of the settings file, in the file's order. An entry that does not read
// (bad values, values out of range, a name already seen) is skipped.
std::vector<TPrinterProfile> LoadPrinterProfiles();
// Replaces the file's profiles by `profiles`, atomically, keeping everything else.
// Raises QuilloryError when the file cannot be written.
void SavePrinterProfiles(const std::vector<TPrinterProfile>& profiles);

// The profile of that name, or nullptr.
const TPrinterProfile* FindPrinterProfile(const std::vector<TPrinterProfile>& profiles,
                                          const QString& name);
// The project's corrections and deck colour as a profile, and a profile's copied into a
// project.
TPrinterProfile PrinterProfileFromProject(const QString& name, const TDeckProject& project);
void ApplyPrinterProfile(TDeckProject& project, const TPrinterProfile& profile);
