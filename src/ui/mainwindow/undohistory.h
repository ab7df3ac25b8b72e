// The undo and redo history of one project, over whole-project snapshots (the project's
// own JSON text). QtCore only: it knows nothing of the window that shows the project.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class TUndoHistory {
 public:
  // Steps kept to undo; the oldest goes first.
  static constexpr int LIMIT = 30;

  // A new history for a project now in `state`: nothing to undo or redo. `saved`: the
  // state is what the project's file holds (not so for a recovered copy).
  void Start(const QString& state, bool saved = true);

  // After an action: `now` is the project's state. One step back to the state before,
  // none when nothing changed; the steps of one `run` (a number box's arrow or wheel
  // steps) follow one another into a single step. Empties what could be redone.
  void Record(const QString& now, const void* run = nullptr);
  // The run is over (editing finished, focus left): its next change is a new step.
  void EndRun(const void* run = nullptr);

  // The state to load to go one step back (or forward), from the project's state `now`
  // (a change not recorded yet is recorded first, so it is what goes first); nothing
  // when there is no step to take.
  std::optional<QString> Undo(const QString& now);
  std::optional<QString> Redo(const QString& now);

  bool CanUndo() const { return !FUndo.isEmpty(); }
  bool CanRedo() const { return !FRedo.isEmpty(); }
  int UndoCount() const { return int(FUndo.size()); }
  int RedoCount() const { return int(FRedo.size()); }

  // The project was saved in `state`.
  void MarkSaved(const QString& state) { FSaved = state; }
  // Whether `state` differs from the last saved or loaded one: an unsaved change.
  bool IsChanged(const QString& state) const { return FSaved.isNull() || state != FSaved; }

  bool operator==(const TUndoHistory&) const = default;

 private:
  std::optional<QString> Step(QStringList& from, QStringList& to, const QString& now);

  QStringList FUndo;  // oldest first
  QStringList FRedo;
  QString FBase;      // the state the newest step left: what the next step undoes to
  const void* FRun = nullptr;
  QString FSaved;     // null when no state is the file's
};
