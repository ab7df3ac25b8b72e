// The real program, started on an X server: its window appears with the right title,
// a picture of it is kept for people to look at, and it closes cleanly when asked.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "testfiles.h"
#include "unitappsettings.h"
#include "x11session.h"

using namespace std::chrono_literals;

TEST(Smoke, TheProgramStartsShowsItsWindowAndClosesCleanly) {
  TX11Session x11;
  ASSERT_TRUE(x11.Connected()) << "no X server: run under xvfb-run";

  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "xcb");
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::ForwardedChannels);
  program.start(QStringLiteral(QUILLORY_PROGRAM), {});
  ASSERT_TRUE(program.waitForStarted(10000));

  const auto window = x11.WaitForWindow("Quillory", 30s);
  ASSERT_TRUE(window.has_value()) << "no window appeared";
  EXPECT_EQ(x11.Title(*window), "Quillory - Sans titre");

  program.waitForFinished(1500);  // let it paint
  const QImage picture = x11.Grab(*window);
  ASSERT_FALSE(picture.isNull());
  EXPECT_GE(picture.width(), 1000);
  QDir().mkpath(QStringLiteral(QUILLORY_BUILD_DIR "/screenshots"));
  picture.save(QStringLiteral(QUILLORY_BUILD_DIR "/screenshots/smoke-main-window.png"));

  // The title bar and task bar show the program's own icon: a drawing, not a blank square.
  const QImage icon = x11.Icon(*window);
  ASSERT_FALSE(icon.isNull()) << "the window has no icon";
  EXPECT_GE(icon.width(), 32);
  EXPECT_EQ(qAlpha(icon.pixel(0, icon.height() - 1)), 0);  // outside the cards
  EXPECT_EQ(qAlpha(icon.pixel(icon.width() / 2, icon.height() / 2)), 255);
  icon.save(QStringLiteral(QUILLORY_BUILD_DIR "/screenshots/smoke-window-icon.png"));

  x11.RequestClose(*window);
  ASSERT_TRUE(program.waitForFinished(15000)) << "the program did not close";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  // Closing went through the normal path, which remembers the window's placement.
  TAppSettings settings;
  settings.Load();
  EXPECT_GE(settings.WinWidth, 1000);
}
