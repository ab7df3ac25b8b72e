// The main window's state kept in classes of their own, without the window: the
// preview's zoom and pan, the folders the exports of a run remember, the export runs.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QWidget>
#include <cmath>

#include "exportruns.h"

#include "previewzoompan.h"
#include "rememberedfolders.h"

TEST(PreviewZoomPan, WheelStepsStopExactlyAtTheLimitsAndADoubleClickResets) {
  struct Case {
    int steps, delta;
    double zoom;
  } cases[] = {
      {3, 120, std::pow(1.15, 3)}, {13, 120, 6.0}, {12, -120, 0.2}, {1, 0, 1 / 1.15},
  };
  for (const Case& c : cases) {
    TPreviewZoomPan view;
    for (int i = 0; i < c.steps; ++i) view.Wheel(c.delta);
    EXPECT_NEAR(view.Zoom(), c.zoom, 1e-12) << c.steps << " x " << c.delta;
  }
  TPreviewZoomPan view;
  for (int i = 0; i < 40; ++i) view.Wheel(120);
  EXPECT_EQ(view.Zoom(), 6.0);  // met exactly, not nearly
  view.Reset();
  EXPECT_EQ(view.Zoom(), 1.0);
}

TEST(PreviewZoomPan, ADragMovesByWhatTheMouseMovedAndOnlyWhileItLasts) {
  TPreviewZoomPan view;
  EXPECT_FALSE(view.DragTo({50, 50})) << "no drag under way";
  EXPECT_EQ(view.Pan(), QPoint());
  view.BeginDrag({200, 200});
  EXPECT_TRUE(view.DragTo({250, 150}));
  EXPECT_TRUE(view.DragTo({230, 180}));
  view.EndDrag();
  EXPECT_FALSE(view.DragTo({400, 400}));
  EXPECT_EQ(view.Pan(), QPoint(30, -20));
  // A second drag goes on from where the first left the cards.
  view.BeginDrag({0, 0});
  view.DragTo({-10, 5});
  EXPECT_EQ(view.Pan(), QPoint(20, -15));
  view.Wheel(-120);
  EXPECT_EQ(view.Pan(), QPoint(20, -15)) << "the zoom keeps the pan";
  view.Reset();
  EXPECT_EQ(view.Pan(), QPoint());
}

TEST(RememberedFolders, EachExportKindOpensWhereItsLastExportWent) {
  TRememberedFolders folders;
  // Before any export: beside the project file, else where projects were last opened.
  EXPECT_EQ(folders.StartDir(TRememberedFolders::Pdf, "/decks/jeu.json", "/last"), "/decks/");
  EXPECT_EQ(folders.StartDir(TRememberedFolders::Pdf, "", "/last"), "/last");
  folders.Remember(TRememberedFolders::Pdf, "/out/pdf/");
  folders.Remember(TRememberedFolders::CutFiles, "/out/cut");
  EXPECT_EQ(folders.StartDir(TRememberedFolders::Pdf, "/decks/jeu.json", "/last"), "/out/pdf/");
  EXPECT_EQ(folders.StartDir(TRememberedFolders::CutFiles, "", "/last"), "/out/cut");
  EXPECT_EQ(folders.StartDir(TRememberedFolders::Png, "/decks/jeu.json", "/last"), "/decks/")
      << "the other kinds are untouched";
}

// One export at a time: the run is under way while its job works, its label counts the
// cards as the job reports them, and the window goes once the report has been made.
TEST(ExportRuns, TheProgressWindowFollowsTheJobAndGoesAfterTheReport) {
  QWidget owner;
  TExportRuns runs(owner);
  EXPECT_FALSE(runs.Running());
  QStringList labels;
  bool runningInReport = false;
  runs.Run(
      "Export en cours...", "Génération du PDF",
      [&](const TExportProgressProc& progress, const TExportOptions&) {
        for (int done = 1; done <= 3; ++done) progress(done, 3);
      },
      [&](const TExportOutcome& outcome) {
        EXPECT_EQ(outcome.Kind, TExportOutcome::Done);
        runningInReport = runs.Running();
        for (QLabel* label : owner.findChildren<QLabel*>()) labels << label->text();
      });
  EXPECT_TRUE(runningInReport) << "the report is made with the window still up";
  EXPECT_TRUE(labels.contains("Génération du PDF : carte 3 / 3...")) << labels.join(" | ").toStdString();
  EXPECT_FALSE(runs.Running());
  EXPECT_TRUE(owner.findChildren<QDialog*>().isEmpty());
}
