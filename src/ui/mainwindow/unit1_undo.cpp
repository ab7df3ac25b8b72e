// Undo and redo over whole-project snapshots: the project's own JSON text. Each action
// records one step once it has changed the project, so every change can be undone on
// its own and an undo never sweeps away more than the last action.
#include <QAction>
#include <QScrollBar>

#include "cardlistview.h"
#include "unit1.h"

void TForm1::ProjectChanged(const QObject* run) {
  // A page fitted to the cards follows their size, gaps and margins.
  FProject.FitPaperToCards();
  const QString state = FProject.ToJSONString();
  FUndo.Record(state, run);
  // Changed exactly when the project differs from what was last saved or opened: a
  // change undone by hand, or set back to its old value, leaves nothing to save.
  FProject.IsDirty = FUndo.IsChanged(state);
  RefreshUndoRedoEnabled();
  UpdateWindowTitle();
}

void TForm1::EndUndoRun(const QObject* run) {
  FUndo.EndRun(run);
}

void TForm1::StartUndoHistory(bool matchesFile) {
  // Steps of another project would load its cards into this one, under this one's path.
  FUndo.Start(FProject.ToJSONString(), matchesFile);
  RefreshUndoRedoEnabled();
}

namespace {
// Where the card list stands, put back after the window is rebuilt from a snapshot.
struct TListPlace {
  QList<int> Selected;  // deck indexes
  int Current = -1;
  int Scroll = 0;
};

TListPlace SaveListPlace(const TCardListView* list) {
  TListPlace place;
  place.Selected = list->SelectedCards();
  place.Current = list->currentRow();
  place.Scroll = list->verticalScrollBar()->value();
  return place;
}

void RestoreListPlace(TCardListView* list, const TListPlace& place) {
  if (place.Current >= 0 && place.Current < list->count()) list->setCurrentRow(place.Current);
  const QSet<int> selected(place.Selected.begin(), place.Selected.end());
  for (int row = 0; row < list->count(); ++row)
    list->SetRowSelected(row, selected.contains(list->CardAt(row)));
  list->verticalScrollBar()->setValue(place.Scroll);
}
}  // namespace

void TForm1::LoadUndoState(const QString& state) {
  const TListPlace place = SaveListPlace(LstImages);
  // A snapshot is text this program wrote, so it always loads; the path stays.
  FProject.FromJSONString(state);
  // Back at the saved state nothing is left to save; anywhere else closing must ask.
  FProject.IsDirty = FUndo.IsChanged(state);
  RefreshAllUIFromProject();
  RestoreListPlace(LstImages, place);
}

void TForm1::MnuUndoClick() {
  if (const auto state = FUndo.Undo(FProject.ToJSONString())) LoadUndoState(*state);
  RefreshUndoRedoEnabled();
}

void TForm1::MnuRedoClick() {
  if (const auto state = FUndo.Redo(FProject.ToJSONString())) LoadUndoState(*state);
  RefreshUndoRedoEnabled();
}

void TForm1::RefreshUndoRedoEnabled() {
  MnuUndo->setEnabled(FUndo.CanUndo());
  MnuRedo->setEnabled(FUndo.CanRedo());
}

void TForm1::EditProject(const std::function<void(TDeckProject&)>& change) {
  change(FProject);
  ProjectChanged();
  RefreshAllUIFromProject();
}

void TForm1::ShowProject(const TDeckProject& project) {
  FProject = project;
  StartUndoHistory();
  FProject.IsDirty = false;
  RefreshAllUIFromProject();
}
