// The undo history on its own, without a window: steps, runs of steps, the limit, redo,
// and whether a state is an unsaved change.
#include <gtest/gtest.h>

#include "testfiles.h"
#include "undohistory.h"

TEST(UndoHistory, StepsRunsAndTheLimit) {
  TUndoHistory h;
  h.Start("s0");
  h.Record("s0");  // nothing changed: no step
  EXPECT_FALSE(h.CanUndo());
  int box = 0;
  h.Record("s1", &box);
  h.Record("s2", &box);  // the same box's run: still one step
  EXPECT_EQ(h.UndoCount(), 1);
  h.EndRun(&box);
  h.Record("s3", &box);
  EXPECT_EQ(h.UndoCount(), 2);
  EXPECT_EQ(h.Undo("s3"), "s2");
  EXPECT_EQ(h.Undo("s2"), "s0");
  EXPECT_EQ(h.Undo("s0"), std::nullopt);
  EXPECT_EQ(h.Redo("s0"), "s2");
  // A change not recorded yet goes first and takes away what could be redone.
  EXPECT_EQ(h.Redo("s2 edited"), std::nullopt);
  EXPECT_EQ(h.Undo("s2 edited"), "s2");

  h.Start("0");
  for (int i = 1; i <= TUndoHistory::LIMIT + 1; ++i) h.Record(QString::number(i));
  EXPECT_EQ(h.UndoCount(), TUndoHistory::LIMIT);
  std::optional<QString> reached;
  while (const auto state = h.Undo(reached.value_or(QString::number(TUndoHistory::LIMIT + 1))))
    reached = state;
  EXPECT_EQ(reached, "1");  // the first step fell off the end
}

TEST(UndoHistory, AChangeIsAnyStateButTheSavedOne) {
  TUndoHistory h;
  h.Start("opened");
  EXPECT_FALSE(h.IsChanged("opened"));
  h.Record("edited");
  EXPECT_TRUE(h.IsChanged("edited"));
  h.MarkSaved("edited");
  EXPECT_FALSE(h.IsChanged("edited"));
  EXPECT_TRUE(h.IsChanged(*h.Undo("edited")));
  // A recovered copy is no file's state: every state is a change until saved.
  h.Start("recovered", false);
  EXPECT_TRUE(h.IsChanged("recovered"));
  EXPECT_FALSE(h.CanUndo() || h.CanRedo());
}
