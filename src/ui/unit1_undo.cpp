// Undo and redo over whole-project snapshots: the project's own JSON text, taken
// before each recorded change.
#include <QAction>

#include "unit1.h"

void TForm1::PushUndoSnapshot() {
  FUndoStack << FProject.ToJSONString();
  while (FUndoStack.size() > MAX_UNDO) FUndoStack.removeFirst();
  FRedoStack.clear();
  RefreshUndoRedoEnabled();
}

namespace {
// Moves the present state onto `to` and loads the newest entry of `from`.
void Step(TDeckProject& project, QStringList& from, QStringList& to) {
  to << project.ToJSONString();
  // A snapshot is text this program wrote, so it always loads; path and dirty flag stay.
  project.FromJSONString(from.takeLast());
}
}  // namespace

void TForm1::MnuUndoClick() {
  if (FUndoStack.isEmpty()) return;
  Step(FProject, FUndoStack, FRedoStack);
  RefreshAllUIFromProject();
  RefreshUndoRedoEnabled();
}

void TForm1::MnuRedoClick() {
  if (FRedoStack.isEmpty()) return;
  Step(FProject, FRedoStack, FUndoStack);
  RefreshAllUIFromProject();
  RefreshUndoRedoEnabled();
}

void TForm1::RefreshUndoRedoEnabled() {
  MnuUndo->setEnabled(!FUndoStack.isEmpty());
  MnuRedo->setEnabled(!FRedoStack.isEmpty());
}
