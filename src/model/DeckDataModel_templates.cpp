#include "DeckDataModel_templates.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <optional>

#include "fileio.h"
#include "jsontext.h"
#include "quilloryerror.h"
#include "unitappsettings.h"

namespace {
// Regular files only: a folder or a pipe named *.json is never read.
QStringList TemplateFiles(const QString& folder) {
  QDir dir(folder);
  if (!dir.exists()) return {};
  // Sorted by name, so that which file wins a name clash does not depend on the file system.
  const QStringList names =
      dir.entryList({QStringLiteral("*.json")}, QDir::Files | QDir::Hidden, QDir::Name);
  QStringList paths;
  for (const QString& n : names) paths << dir.filePath(n);
  return paths;
}

std::optional<QJsonObject> ReadTemplateObject(const QString& path) {
  try {
    return ParseJsonObject(DecodeJsonFileText(ReadWholeFile(path)), QString());
  } catch (const QuilloryError&) {
    return std::nullopt;
  }
}

double NumberOr(const QJsonObject& o, const char* name, double fallback) {
  const QJsonValue v = o.value(QLatin1String(name));
  return v.isDouble() ? v.toDouble() : fallback;
}
}  // namespace

void TCardTemplateList::Add(const TCardTemplate& tpl) {
  FItems.Set(tpl.Name, tpl);
}

int TCardTemplateList::IndexOf(const QString& name) const {
  const auto& entries = FItems.Entries();
  for (int i = 0; i < int(entries.size()); ++i)
    if (CompareIgnoringCase(entries[i].first, name) == 0) return i;
  return -1;
}

TCardTemplate BuiltInPokerTemplate() {
  return {QStringLiteral("Poker Standard"), TCardShape::csRectangle, 63.5, 88.9, 3.5};
}

void TCardTemplateList::LoadFromFolder(const QString& folder) {
  Clear();
  for (const QString& path : TemplateFiles(folder)) {
    const std::optional<QJsonObject> o = ReadTemplateObject(path);
    if (!o) continue;
    const QString name = o->value("name").toString();
    if (name.isEmpty() || !o->contains("width_mm")) continue;
    TCardTemplate tpl;
    tpl.Name = name;
    tpl.Shape = StrToShape(o->value("shape").toString("rectangle"), TCardShape::csRectangle);
    tpl.CornerRadiusMM = NumberOr(*o, "corner_radius_mm", 3);
    tpl.HeightMM = NumberOr(*o, "height_mm", NumberOr(*o, "width_mm", 63.5));
    tpl.WidthMM = NumberOr(*o, "width_mm", 63.5);
    Add(tpl);
  }
  // The default template is never lost: saving a first template of one's own, or
  // deleting its file, still leaves it offered.
  if (IndexOf(BuiltInPokerTemplate().Name) < 0) Add(BuiltInPokerTemplate());
}

QByteArray TemplateFileText(const TCardTemplate& tpl) {
  TJsonPrettyWriter w;
  w.BeginObject();
  w.MemberString("name", tpl.Name);
  w.MemberString("shape", ShapeToStr(tpl.Shape));
  w.MemberDouble("width_mm", tpl.WidthMM);
  w.MemberDouble("height_mm", tpl.HeightMM);
  w.MemberDouble("corner_radius_mm", tpl.CornerRadiusMM);
  w.EndObject();
  return w.Text();
}

void SaveTemplateToFolder(const QString& name, TCardShape shape, double widthMM, double heightMM,
                          double cornerRadiusMM, const QString& folder) {
  // One level only: the parent folder must already exist.
  if (!QDir(folder).exists() && !QDir().mkdir(folder))
    throw QuilloryError(QStringLiteral("Impossible de créer le dossier « %1 »")
                            .arg(QDir::toNativeSeparators(folder)));
  QString path = folder;
  if (!path.endsWith('/') && !path.endsWith(QDir::separator())) path += '/';
  path += SanitizeTemplateFilename(name);
  WriteFileAtomically(path, TemplateFileText({name, shape, widthMM, heightMM, cornerRadiusMM}));
}

bool DeleteTemplateFile(const QString& name, const QString& folder) {
  for (const QString& path : TemplateFiles(folder)) {
    const std::optional<QJsonObject> o = ReadTemplateObject(path);
    if (o && o->value("name").toString() == name) {
      // Found: the answer is true even if the file system refuses the deletion.
      QFile::remove(path);
      return true;
    }
  }
  return false;
}

QString SanitizeTemplateFilename(const QString& name) {
  QByteArray kept;
  for (char c : name.toUtf8()) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == ' ' || c == '-' || c == '_';
    if (keep) kept.append(c);
  }
  while (kept.endsWith(' ')) kept.chop(1);
  kept = kept.toLower().replace(' ', '_');
  if (kept.isEmpty()) kept = "gabarit";
  return QString::fromLatin1(kept) + QStringLiteral(".json");
}

QString InstalledTemplatesFolder() {
  return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                         QStringLiteral("/../share/quillory/gabarits"));
}

QString TemplatesFolder(const QString& installedFolder) {
  const QString local = QString::fromLatin1(TEMPLATES_FOLDER);
  if (QFileInfo(local).isDir()) return local;
  const QString folder = ConfigFolder() + QStringLiteral("/gabarits");
  if (QFileInfo(folder).isDir()) return folder;
  // First use: the installed templates, or, for a program that was never installed,
  // the copies built into it. A copy that fails leaves that template out, never the
  // program stopped.
  QDir().mkpath(folder);
  QStringList sources = TemplateFiles(installedFolder);
  if (sources.isEmpty()) sources = TemplateFiles(QString::fromLatin1(BUILT_IN_TEMPLATES_FOLDER));
  for (const QString& source : sources) {
    const QString target = folder + '/' + QFileInfo(source).fileName();
    if (QFile::copy(source, target))
      // A copy of a built-in file is read-only; the user's own copy is not.
      QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
  }
  return folder;
}
