// Fuzzes the template reader: any file in the templates folder is either skipped or
// loaded, never a crash, and a loaded template saves and reloads with the same values.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "DeckDataModel_templates.h"
#include "fileio.h"

namespace {
bool Same(const TCardTemplate& a, const TCardTemplate& b) {
  return a.Name == b.Name && a.Shape == b.Shape && a.WidthMM == b.WidthMM &&
         a.HeightMM == b.HeightMM && a.CornerRadiusMM == b.CornerRadiusMM;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  const QString read = dir.filePath("read"), saved = dir.filePath("saved");
  QDir(read).removeRecursively();
  QDir(saved).removeRecursively();
  QDir().mkpath(read);
  WriteFileAtomically(read + "/t.json",
                      QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));

  TCardTemplateList list;
  list.LoadFromFolder(read);
  if (list.Count() != 1) std::abort();  // the file's template, or the built-in one
  const TCardTemplate* tpl = list.GetItem(list.NameAt(0));
  if (!tpl) std::abort();

  SaveTemplateToFolder(tpl->Name, tpl->Shape, tpl->WidthMM, tpl->HeightMM, tpl->CornerRadiusMM,
                       saved);
  TCardTemplateList again;
  again.LoadFromFolder(saved);
  const TCardTemplate* back = again.GetItem(tpl->Name);
  if (again.Count() != 1 || !back || !Same(*tpl, *back)) {
    std::fprintf(stderr, "a loaded template does not read back as it was saved\n");
    std::abort();
  }
  return 0;
}
