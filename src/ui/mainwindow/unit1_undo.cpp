// Undo and redo over whole-project snapshots: the project's own JSON text. Each action
// records one step once it has changed the project, so every change can be undone on
// its own and an undo never sweeps away more than the last action.
#include <QAction>
#include <QListWidget>
#include <QScrollBar>

#include "cardlistwidget.h"
#include "unit1.h"

void TForm1::RecordUndoStep(const QObject* run) {
  const QString now = FProject.ToJSONString();
  if (now == FUndoBase) return;  // the action changed nothing
  // Arrow-key or wheel steps on the same box while its run is open: one step.
  if (run == nullptr || run != FUndoRun || FUndoStack.isEmpty()) {
    FUndoStack << FUndoBase;
    while (FUndoStack.size() > MAX_UNDO) FUndoStack.removeFirst();
  }
  FUndoBase = now;
  FUndoRun = run;
  FRedoStack.clear();
  RefreshUndoRedoEnabled();
}

void TForm1::EndUndoRun(const QObject* run) {
  if (run == nullptr || run == FUndoRun) FUndoRun = nullptr;
}

void TForm1::ResetUndoBase() {
  FUndoBase = FProject.ToJSONString();
  FUndoRun = nullptr;
}

void TForm1::StartUndoHistory(bool matchesFile) {
  // Steps of another project would load its cards into this one, under this one's path.
  FUndoStack.clear();
  FRedoStack.clear();
  ResetUndoBase();
  FSavedState = matchesFile ? FUndoBase : QString();
  RefreshUndoRedoEnabled();
}

namespace {
// Where the card list stands, put back after the window is rebuilt from a snapshot.
struct TListPlace {
  QList<int> Selected;  // card numbers (item data)
  int Current = -1;
  int Scroll = 0;
};

TListPlace SaveListPlace(const QListWidget* list) {
  TListPlace place;
  for (int row = 0; row < list->count(); ++row)
    if (list->item(row)->isSelected()) place.Selected << list->item(row)->data(Qt::UserRole).toInt();
  place.Current = list->currentRow();
  place.Scroll = list->verticalScrollBar()->value();
  return place;
}

void RestoreListPlace(QListWidget* list, const TListPlace& place) {
  if (place.Current >= 0 && place.Current < list->count()) list->setCurrentRow(place.Current);
  for (int row = 0; row < list->count(); ++row) {
    QListWidgetItem* item = list->item(row);
    item->setSelected(place.Selected.contains(item->data(Qt::UserRole).toInt()));
  }
  list->verticalScrollBar()->setValue(place.Scroll);
}
}  // namespace

void TForm1::StepUndoHistory(QStringList& from, QStringList& to) {
  // A change that recorded nothing yet is the last action: it is what goes first.
  RecordUndoStep();
  if (from.isEmpty()) return;
  const TListPlace place = SaveListPlace(LstImages);
  to << FProject.ToJSONString();
  // A snapshot is text this program wrote, so it always loads; the path stays.
  FProject.FromJSONString(from.takeLast());
  ResetUndoBase();
  // Back at the saved state nothing is left to save; anywhere else closing must ask.
  FProject.IsDirty = FUndoBase != FSavedState;
  RefreshAllUIFromProject();
  RestoreListPlace(LstImages, place);
  RefreshUndoRedoEnabled();
}

void TForm1::MnuUndoClick() {
  StepUndoHistory(FUndoStack, FRedoStack);
}

void TForm1::MnuRedoClick() {
  StepUndoHistory(FRedoStack, FUndoStack);
}

void TForm1::RefreshUndoRedoEnabled() {
  MnuUndo->setEnabled(!FUndoStack.isEmpty());
  MnuRedo->setEnabled(!FRedoStack.isEmpty());
}
