// The real program, started on an X server: its window appears with the right title,
// a picture of it is kept for people to look at, and it closes cleanly when asked; started
// with a project file, as the desktop starts it, it opens that project.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QThread>

#include "DeckDataModel.h"
#include "programrun.h"
#include "testfiles.h"
#include "unitappsettings.h"
#include "x11session.h"

using namespace std::chrono_literals;

TEST(Smoke, TheProgramStartsShowsItsWindowAndClosesCleanly) {
  TX11Session x11;
  ASSERT_TRUE(x11.Connected()) << "no X server: run under xvfb-run";

  QProcess program;
  StartOnX(program, QStringLiteral(QUILLORY_PROGRAM));
  ASSERT_TRUE(program.waitForStarted(10000));

  const auto window = x11.WaitForWindow("Quillory", 30s);
  ASSERT_TRUE(window.has_value()) << "no window appeared";
  EXPECT_EQ(x11.Title(*window), "Quillory - Sans titre");

  program.waitForFinished(1500);  // let it paint
  const QImage picture = x11.Grab(*window);
  ASSERT_FALSE(picture.isNull());
  EXPECT_GE(picture.width(), 1000);
  KeepScreenshot(picture, "smoke-main-window");

  // The title bar and task bar show the program's own icon: a drawing, not a blank square.
  const QImage icon = x11.Icon(*window);
  ASSERT_FALSE(icon.isNull()) << "the window has no icon";
  EXPECT_GE(icon.width(), 32);
  EXPECT_EQ(qAlpha(icon.pixel(0, icon.height() - 1)), 0);  // outside the cards
  EXPECT_EQ(qAlpha(icon.pixel(icon.width() / 2, icon.height() / 2)), 255);
  KeepScreenshot(icon, "smoke-window-icon");

  x11.RequestClose(*window);
  ASSERT_TRUE(program.waitForFinished(15000)) << "the program did not close";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  // Closing went through the normal path, which remembers the window's placement.
  TAppSettings settings;
  settings.Load();
  EXPECT_GE(settings.WinWidth, 1000);
}

TEST(Smoke, AProjectNamedOnTheCommandLineOpensAfterTheRecoveryQuestion) {
  TX11Session x11;
  ASSERT_TRUE(x11.Connected()) << "no X server: run under xvfb-run";

  // A saved deck of two cards, and the recovery copy of an unsaved one-card deck that a
  // crashed run left behind.
  const QString folder = QDir::current().absoluteFilePath("decks");
  QDir().mkpath(folder);
  TwoCardDeck(folder, Qt::darkCyan).SaveToFile(folder + "/deck.json");
  TDeckProject lost;
  lost.FrontImages << folder + "/one.png";
  QDir().mkpath(ConfigFolder());
  lost.SaveToFile(ConfigFolder() + "/autosave.json");

  // Started as the desktop does for a file, here with a path relative to the working folder.
  QProcess program;
  program.setWorkingDirectory(QDir::currentPath());
  StartOnX(program, QStringLiteral(QUILLORY_PROGRAM), {"decks/deck.json"});
  ASSERT_TRUE(program.waitForStarted(10000));

  // Each box is answered from the keyboard; on a loaded machine a key can reach a box
  // before it has the focus, so it is pressed again while the box is still there.
  const auto answer = [&](const QString& caption, const char* key) {
    auto box = x11.WaitForWindow(caption, 30s);
    for (int attempt = 0; attempt < 4 && box; ++attempt) {
      x11.Focus(*box);
      x11.PressKey(key);
      QThread::msleep(1500);
      box = x11.WaitForWindow(caption, 100ms);
    }
    return !box.has_value();
  };
  // First the recovery question (Yes restores the lost deck), then, since that deck is
  // unsaved, the question before it is replaced (No: the named project opens).
  ASSERT_TRUE(x11.WaitForWindow("Sauvegarde automatique trouvée", 30s).has_value())
      << "the recovery question did not come first";
  ASSERT_TRUE(answer("Sauvegarde automatique trouvée", "Return"));
  ASSERT_TRUE(x11.WaitForWindow("Modifications non enregistrées", 30s).has_value())
      << "the restored deck was replaced without asking";
  ASSERT_TRUE(answer("Modifications non enregistrées", "n"));

  const auto window = x11.WaitForWindow("Quillory - deck.json", 30s);
  ASSERT_TRUE(window.has_value()) << "the project named on the command line is not shown";
  EXPECT_EQ(x11.Title(*window), "Quillory - deck.json");
  program.waitForFinished(1500);  // let it paint
  KeepScreenshot(x11.Grab(*window), "opened-from-command-line");

  // Nothing unsaved: it closes without a question, and the project is among the recent ones.
  x11.RequestClose(*window);
  ASSERT_TRUE(program.waitForFinished(15000)) << "the program did not close";
  EXPECT_EQ(program.exitCode(), 0);
  TAppSettings settings;
  settings.Load();
  EXPECT_EQ(settings.RecentProjects.value(0), folder + "/deck.json");
  EXPECT_FALSE(QFile::exists(ConfigFolder() + "/autosave.json"));
}
