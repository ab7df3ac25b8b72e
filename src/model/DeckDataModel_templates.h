// Card templates: named card sizes and shapes, one JSON file each in a templates folder.
#pragma once

#include <QString>

#include "DeckDataModel.h"

struct TCardTemplate {
  QString Name;
  TCardShape Shape = TCardShape::csRectangle;
  double WidthMM = 0;
  double HeightMM = 0;
  double CornerRadiusMM = 0;
  bool operator==(const TCardTemplate&) const = default;
};

// The templates folder of a run started from the source tree: "gabarits" in the current
// directory.
inline const char* const TEMPLATES_FOLDER = "gabarits";

// The shipped templates built into the program (Qt resources): the seed of a first run
// that finds no installed ones.
inline const char* const BUILT_IN_TEMPLATES_FOLDER = ":/gabarits";

// Where the program installs its own templates: share/quillory/gabarits beside the
// program's bin folder.
QString InstalledTemplatesFolder();
// The folder templates are read from, saved to and deleted from: "gabarits" in the
// current directory when it exists, otherwise "gabarits" in the configuration folder,
// which is created and filled with copies of the installed templates the first time (of
// the built-in ones when none are installed).
// Once created it is never refilled, so templates the user deleted stay deleted.
QString TemplatesFolder(const QString& installedFolder = InstalledTemplatesFolder());

// Sorted by name ignoring letter case, one entry per name. Adding a name already there
// keeps the entry's place and first spelling and replaces its values.
class TCardTemplateList {
 public:
  void Clear() { FItems.Clear(); }
  void Add(const TCardTemplate& tpl);
  int Count() const { return FItems.Count(); }
  QString NameAt(int index) const { return FItems.Entries().at(index).first; }
  int IndexOf(const QString& name) const;
  // The template of that name, or null; valid until the list next changes.
  const TCardTemplate* GetItem(const QString& name) const { return FItems.Find(name); }
  // Never fails: unreadable or invalid files are skipped, and the built-in "Poker
  // Standard" is added when no file gives that name.
  void LoadFromFolder(const QString& folder);

 private:
  TCaseInsensitiveMap<TCardTemplate> FItems;
};

TCardTemplate BuiltInPokerTemplate();

// The template file's text, as SaveTemplateToFolder writes it.
QByteArray TemplateFileText(const TCardTemplate& tpl);
// Writes (atomically) the template file; errors are raised as QuilloryError.
void SaveTemplateToFolder(const QString& name, TCardShape shape, double widthMM, double heightMM,
                          double cornerRadiusMM, const QString& folder);
// Deletes the first file whose template name is exactly `name` (letter case counts).
bool DeleteTemplateFile(const QString& name, const QString& folder);
QString SanitizeTemplateFilename(const QString& name);
