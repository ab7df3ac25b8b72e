// The recovery copy for real: the program is started on an X server, a project is
// opened and changed with the keyboard and mouse, one autosave happens, the process
// is killed, and the next start offers the copy back and restores the work.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QThread>
#include <csignal>

#include "DeckDataModel.h"
#include "programrun.h"
#include "testfiles.h"
#include "unitappsettings.h"
#include "x11session.h"

using namespace std::chrono_literals;

namespace {
class TProgram {
 public:
  TProgram() { StartOnX(FProcess, QStringLiteral(QUILLORY_QUICK_AUTOSAVE_PROGRAM)); }
  ~TProgram() {
    if (FProcess.state() != QProcess::NotRunning) {
      FProcess.kill();
      FProcess.waitForFinished(5000);
    }
  }
  QProcess FProcess;
};

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    QThread::msleep(100);
  }
  return condition();
}

QString AutosaveFile() {
  return ConfigFolder() + "/autosave.json";
}
}  // namespace

TEST(Recovery, AKilledRunGivesItsWorkBackAtTheNextStart) {
  TX11Session x11;
  ASSERT_TRUE(x11.Connected()) << "no X server: run under xvfb-run";

  // A saved deck of two cards, in a folder whose name is easy to type.
  const QString folder = QDir::current().absoluteFilePath("decks");
  QDir().mkpath(folder);
  const QString deckFile = folder + "/deck.json";
  TwoCardDeck(folder, Qt::darkGreen).SaveToFile(deckFile);

  {
    TProgram first;
    auto window = x11.WaitForWindow("Quillory - Sans titre", 30s);
    ASSERT_TRUE(window.has_value());
    x11.Focus(*window);
    x11.PressKey("o", true);  // Ctrl+O
    auto dialog = x11.WaitForWindow("Ouvrir un projet", 15s);
    ASSERT_TRUE(dialog.has_value()) << "no open dialog";
    x11.Focus(*dialog);
    x11.TypeText(deckFile);
    x11.PressKey("Return");
    ASSERT_TRUE(WaitFor([&] { return x11.Title(*window) == "Quillory - deck.json"; }, 15s))
        << x11.Title(*window).toStdString();

    // Give the card list the focus with a click into its column, pick the first
    // card and duplicate it.
    x11.Focus(*window);
    const QSize size = x11.Size(*window);
    x11.Click(*window, 260 + 40 + 130, size.height() / 2);
    x11.PressKey("Home");
    x11.PressKey("d", true);  // Ctrl+D
    ASSERT_TRUE(WaitFor([&] { return x11.Title(*window) == "Quillory - deck.json *"; }, 10s))
        << x11.Title(*window).toStdString();

    ASSERT_TRUE(WaitFor([] { return QFile::exists(AutosaveFile()); }, 20s))
        << "no autosave happened";
    TDeckProject copy;
    copy.LoadFromFile(AutosaveFile());
    EXPECT_EQ(copy.FrontImages.size(), 3);

    ::kill(pid_t(first.FProcess.processId()), SIGKILL);
    ASSERT_TRUE(first.FProcess.waitForFinished(10000));
  }
  EXPECT_TRUE(QFile::exists(AutosaveFile()));  // nothing cleaned up after a kill

  TProgram second;
  auto question = x11.WaitForWindow("Sauvegarde automatique trouvée", 30s);
  ASSERT_TRUE(question.has_value()) << "the recovery question did not appear";
  // Yes is the default answer. On a loaded machine the key can reach the box before
  // it has the focus; it is pressed again only while the box is still there.
  std::optional<unsigned long> window;
  for (int attempt = 0; attempt < 4 && !window; ++attempt) {
    if (attempt > 0) question = x11.WaitForWindow("Sauvegarde automatique trouvée", 1s);
    if (question) {
      x11.Focus(*question);
      x11.PressKey("Return");
    }
    window = x11.WaitForWindow("Quillory - deck.json *", 10s);
  }
  ASSERT_TRUE(window.has_value()) << "the restored project is not shown";
  QThread::msleep(800);
  KeepScreenshot(x11.Grab(*window), "recovered-project");
  EXPECT_FALSE(QFile::exists(AutosaveFile()));  // offered once, then removed
}
