/*
 * Keeps undo and redo stacks of whole-project snapshots around FBase, the current state; Record
 * pushes FBase before a change, and Undo and Redo move it between the stacks.
 */
#include "undohistory.h"

void TUndoHistory::Start(const QString& state, bool saved) {
  FUndo.clear();
  FRedo.clear();
  FBase = state;
  FRun = nullptr;
  FSaved = saved ? state : QString();
}

void TUndoHistory::Record(const QString& now, const void* run) {
  if (now == FBase) return;  // the action changed nothing
  // A new step, unless this change continues the current run and a step already exists for it.
  if (run == nullptr || run != FRun || FUndo.isEmpty()) {
    FUndo << FBase;
    while (FUndo.size() > LIMIT) FUndo.removeFirst();
  }
  FBase = now;
  FRun = run;
  FRedo.clear();
}

void TUndoHistory::EndRun(const void* run) {
  if (run == nullptr || run == FRun) FRun = nullptr;
}

std::optional<QString> TUndoHistory::Step(QStringList& from, QStringList& to, const QString& now) {
  // A pending change is recorded first; it also empties redo, so Redo then finds nothing.
  Record(now);
  if (from.isEmpty()) return std::nullopt;
  to << now;
  FBase = from.takeLast();
  FRun = nullptr;
  return FBase;
}

std::optional<QString> TUndoHistory::Undo(const QString& now) {
  return Step(FUndo, FRedo, now);
}

std::optional<QString> TUndoHistory::Redo(const QString& now) {
  return Step(FRedo, FUndo, now);
}
