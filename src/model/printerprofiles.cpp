/*
 * Keeps named printer profiles in one section of the settings file and copies them to and from a
 * project. Loading reads each ProfileN entry in number order and skips any that is malformed, out
 * of range, badly named, or repeats an earlier name; it then reads the entry's optional colour
 * keys. Saving rewrites the whole section, numbering from 0, and keeps the rest of the file.
 * PrinterProfileFromProject and ApplyPrinterProfile move the same seven values in opposite
 * directions.
 */
#include "printerprofiles.h"

#include <QDir>
#include <algorithm>
#include <cmath>

#include "inifile.h"
#include "unitappsettings.h"

namespace {
// One entry a profile: Profile<n>=name;offset x;offset y;scale x;scale y[;rotation], in
// millimetres, percent and degrees with a decimal point. The rotation is written only when
// not 0, so a profile without one still reads in a program that knows only four values.
// Its colour, only when set, goes in keys of its own that older programs pass over:
// Colour<n>=brightness;contrast;saturation;gamma and ColourTable<n>=path (a path may hold
// any character, ';' included).
const char* const SECTION = "PrinterProfiles";

// Writes twelve significant digits in the shortest form, with a decimal point whatever the locale.
QString Number(double v) {
  return QString::number(v, 'g', 12);
}

// The trimmed text must parse as a whole. Non-finite values are refused, and both ends of the
// range are allowed.
bool ReadNumber(const QString& text, double low, double high, double& value) {
  bool ok = false;
  value = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(value) && value >= low && value <= high;
}
// The colour of the profile whose key ends in `number`; false when it is there but does
// not read.
bool ReadProfileColor(const TIniFile& ini, const QString& number, TPrinterProfile& p) {
  const QString colour = ini.Value(SECTION, QStringLiteral("Colour") + number);
  if (!colour.isEmpty()) {
    // An empty Colour key leaves p.Color as it was. Otherwise exactly four fields are needed, and
    // the first three are rounded, e.g. "10.6" gives 11, before ClampedColorAdjust applies.
    const QStringList fields = colour.split(';');
    double v[4];
    if (fields.size() != 4 ||
        !ReadNumber(fields[0], -COLOR_ADJUST_MAX, COLOR_ADJUST_MAX, v[0]) ||
        !ReadNumber(fields[1], -COLOR_ADJUST_MAX, COLOR_ADJUST_MAX, v[1]) ||
        !ReadNumber(fields[2], -COLOR_ADJUST_MAX, COLOR_ADJUST_MAX, v[2]) ||
        !ReadNumber(fields[3], COLOR_GAMMA_MIN, COLOR_GAMMA_MAX, v[3]))
      return false;
    p.Color = ClampedColorAdjust(
        {int(std::lround(v[0])), int(std::lround(v[1])), int(std::lround(v[2])), v[3]});
  }
  p.ColorLutPath = ini.Value(SECTION, QStringLiteral("ColourTable") + number);
  return true;
}
}  // namespace

bool IsValidPrinterProfileName(const QString& name) {
  // Names are never trimmed when read, so " A4" is refused rather than kept with its space.
  return !name.isEmpty() && name == name.trimmed() && !name.contains(';') &&
         !name.contains('\n') && !name.contains('\r');
}

std::vector<TPrinterProfile> LoadPrinterProfiles() {
  std::vector<TPrinterProfile> profiles;
  TIniFile ini;
  try {
    ini.Load(SettingsFileName());
  } catch (...) {
    return profiles;  // an unreadable file holds no profile
  }
  QStringList keys = ini.Keys(SECTION);
  // Profile0, Profile1… in their number's order.
  std::sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) {
    return a.mid(7).toInt() < b.mid(7).toInt();
  });
  for (const QString& key : keys) {
    if (!key.startsWith(QLatin1String("Profile"))) continue;
    const QStringList fields = ini.Value(SECTION, key).split(';');
    if (fields.size() != 5 && fields.size() != 6) continue;
    TPrinterProfile p;
    p.Name = fields[0];
    if (!IsValidPrinterProfileName(p.Name) || FindPrinterProfile(profiles, p.Name)) continue;
    if (!ReadNumber(fields[1], -BACK_OFFSET_MAX_MM, BACK_OFFSET_MAX_MM, p.BackOffsetXMM) ||
        !ReadNumber(fields[2], -BACK_OFFSET_MAX_MM, BACK_OFFSET_MAX_MM, p.BackOffsetYMM) ||
        !ReadNumber(fields[3], PRINT_SCALE_MIN_PCT, PRINT_SCALE_MAX_PCT, p.ScaleXPct) ||
        !ReadNumber(fields[4], PRINT_SCALE_MIN_PCT, PRINT_SCALE_MAX_PCT, p.ScaleYPct))
      continue;
    if (fields.size() == 6 &&
        !ReadNumber(fields[5], -BACK_ROTATION_MAX_DEG, BACK_ROTATION_MAX_DEG, p.BackRotationDeg))
      continue;
    // The profile's number names its colour keys, e.g. "3" for Colour3 and ColourTable3. A profile
    // whose colour does not read is dropped entirely.
    if (!ReadProfileColor(ini, key.mid(7), p)) continue;
    profiles.push_back(p);
  }
  return profiles;
}

void SavePrinterProfiles(const std::vector<TPrinterProfile>& profiles) {
  TIniFile ini;
  ini.Load(SettingsFileName());
  // Loading first keeps the other sections of the file, and a failed Load throws here, unlike in
  // LoadPrinterProfiles. Removing the section drops the entries of deleted profiles.
  ini.RemoveSection(SECTION);
  for (size_t i = 0; i < profiles.size(); ++i) {
    const TPrinterProfile& p = profiles[i];
    QStringList fields{p.Name, Number(p.BackOffsetXMM), Number(p.BackOffsetYMM),
                       Number(p.ScaleXPct), Number(p.ScaleYPct)};
    if (p.BackRotationDeg != 0) fields << Number(p.BackRotationDeg);
    // Profiles are renumbered from 0 in vector order, so gaps left by deleted profiles close.
    ini.SetValue(SECTION, QStringLiteral("Profile%1").arg(i), fields.join(';'));
    if (!p.Color.IsNeutral())
      ini.SetValue(SECTION, QStringLiteral("Colour%1").arg(i),
                   QStringList{QString::number(p.Color.Brightness),
                               QString::number(p.Color.Contrast),
                               QString::number(p.Color.Saturation), Number(p.Color.Gamma)}
                       .join(';'));
    if (!p.ColorLutPath.isEmpty())
      ini.SetValue(SECTION, QStringLiteral("ColourTable%1").arg(i), p.ColorLutPath);
  }
  // The folder may not exist before the first save, and the atomic write puts its temporary file
  // there.
  QDir().mkpath(ConfigFolder());
  ini.Save(SettingsFileName());
}

const TPrinterProfile* FindPrinterProfile(const std::vector<TPrinterProfile>& profiles,
                                          const QString& name) {
  for (const TPrinterProfile& p : profiles)
    if (p.Name == name) return &p;
  return nullptr;
}

TPrinterProfile PrinterProfileFromProject(const QString& name, const TDeckProject& project) {
  return {name,
          project.BackOffsetXMM,
          project.BackOffsetYMM,
          project.PrintScaleXPct,
          project.PrintScaleYPct,
          project.BackRotationDeg,
          project.ColorAdjust,
          project.ColorLutPath};
}

void ApplyPrinterProfile(TDeckProject& project, const TPrinterProfile& profile) {
  project.BackOffsetXMM = profile.BackOffsetXMM;
  project.BackOffsetYMM = profile.BackOffsetYMM;
  project.PrintScaleXPct = profile.ScaleXPct;
  project.PrintScaleYPct = profile.ScaleYPct;
  project.BackRotationDeg = profile.BackRotationDeg;
  project.ColorAdjust = profile.Color;
  project.ColorLutPath = profile.ColorLutPath;
}
