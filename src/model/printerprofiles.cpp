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
const char* const SECTION = "PrinterProfiles";

QString Number(double v) {
  return QString::number(v, 'g', 12);
}

bool ReadNumber(const QString& text, double low, double high, double& value) {
  bool ok = false;
  value = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(value) && value >= low && value <= high;
}
}  // namespace

bool IsValidPrinterProfileName(const QString& name) {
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
    profiles.push_back(p);
  }
  return profiles;
}

void SavePrinterProfiles(const std::vector<TPrinterProfile>& profiles) {
  TIniFile ini;
  ini.Load(SettingsFileName());
  ini.RemoveSection(SECTION);
  for (size_t i = 0; i < profiles.size(); ++i) {
    const TPrinterProfile& p = profiles[i];
    QStringList fields{p.Name, Number(p.BackOffsetXMM), Number(p.BackOffsetYMM),
                       Number(p.ScaleXPct), Number(p.ScaleYPct)};
    if (p.BackRotationDeg != 0) fields << Number(p.BackRotationDeg);
    ini.SetValue(SECTION, QStringLiteral("Profile%1").arg(i), fields.join(';'));
  }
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
          project.BackRotationDeg};
}

void ApplyPrinterProfile(TDeckProject& project, const TPrinterProfile& profile) {
  project.BackOffsetXMM = profile.BackOffsetXMM;
  project.BackOffsetYMM = profile.BackOffsetYMM;
  project.PrintScaleXPct = profile.ScaleXPct;
  project.PrintScaleYPct = profile.ScaleYPct;
  project.BackRotationDeg = profile.BackRotationDeg;
}
