// Atomic writes on a full disk: the project's save (the window's, with its .bak) fails
// with the reason in French and leaves the earlier file and folder as they were.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <csignal>

#include "DeckDataModel.h"
#include "quilloryerror.h"
#include "testfiles.h"

namespace {
// Runs `save` in a child process whose files cannot grow past `limit` bytes, as on a
// disk about to fill up; returns the message of the error it raised ("" for none).
QString SaveInFullDisk(const std::function<void()>& save, rlim_t limit) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit value{limit, limit};
    setrlimit(RLIMIT_FSIZE, &value);
    QByteArray message;
    try {
      save();
    } catch (const QuilloryError& e) {
      message = e.Message().toUtf8();
    }
    (void)!write(pipeFds[1], message.constData(), size_t(message.size()));
    _exit(0);
  }
  close(pipeFds[1]);
  QByteArray message;
  char buffer[512];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) message.append(buffer, n);
  close(pipeFds[0]);
  waitpid(child, nullptr, 0);
  return QString::fromUtf8(message);
}
}  // namespace

TEST(AtomicWrite, AFullDiskKeepsTheEarlierFile) {
  QDir().mkpath("full");
  WriteBytes("full/deck.json", "{\"front_images\": []}");
  TDeckProject project;
  for (int i = 0; i < 20; ++i) project.FrontImages << QStringLiteral("/cards/%1.png").arg(i);

  const QString error =
      SaveInFullDisk([&] { SaveProjectWithBackup(project, "full/deck.json"); }, 1000);
  EXPECT_EQ(error, QStringLiteral("Disque plein : impossible d'écrire « full/deck.json »"));
  EXPECT_EQ(ReadBytes("full/deck.json"), "{\"front_images\": []}");
  EXPECT_EQ(QDir("full").entryList(QDir::Files | QDir::Hidden),
            (QStringList{"deck.json", "deck.json.bak"}));

  // With room enough, the same save goes through.
  EXPECT_EQ(SaveInFullDisk([&] { SaveProjectWithBackup(project, "full/deck.json"); }, 1 << 20),
            "");
  EXPECT_TRUE(ReadBytes("full/deck.json").contains("/cards/19.png"));
}
