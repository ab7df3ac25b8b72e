#include "pdftools.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

int RunTool(const QString& program, const QStringList& args, QByteArray* out) {
  // posix_spawn rather than QProcess: QProcess's child shares the parent's memory for
  // a moment and runs intercepted calls there, which leaves ThreadSanitizer blind to
  // the test thread's later locks, so the export's own thread pipeline is then reported
  // as racing. posix_spawn's child runs no such code before exec.
  std::vector<QByteArray> words{program.toLocal8Bit()};
  for (const QString& a : args) words.push_back(a.toLocal8Bit());
  std::vector<char*> argv;
  for (QByteArray& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  int fds[2];
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  QByteArray output;
  char buffer[65536];
  for (ssize_t n; spawned == 0 && (n = read(fds[0], buffer, sizeof buffer)) != 0;) {
    if (n > 0) output.append(buffer, n);
    else if (errno != EINTR) break;
  }
  close(fds[0]);
  if (spawned != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  if (!WIFEXITED(status)) return -1;
  if (out) *out = output;
  return WEXITSTATUS(status);
}

bool QpdfAccepts(const QString& pdf) {
  return RunTool("qpdf", {"--check", pdf}) == 0;
}

QImage RenderPdfPage(const QString& pdf, int page, int dpi) {
  const QString prefix = pdf + QStringLiteral("-page");
  const QString n = QString::number(page);
  if (RunTool("pdftoppm", {"-png", "-r", QString::number(dpi), "-f", n, "-l", n, "-singlefile", pdf,
                           prefix}) != 0)
    return {};
  return QImage(prefix + ".png");
}
