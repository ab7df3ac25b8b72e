#include "cli_progress.h"

#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {
std::atomic_bool gCancel{false};
static_assert(std::atomic_bool::is_always_lock_free);

// The first signal asks the export to stop cleanly; a second ends the program at once,
// whatever it is waiting for.
void OnSignal(int signal) {
  if (gCancel.exchange(true)) std::_Exit(128 + signal);
}
}  // namespace

TCliProgress::TCliProgress(QString label)
    : FLabel(std::move(label)), FTerminal(isatty(STDERR_FILENO)) {}

TCliProgress::~TCliProgress() {
  if (FDrawn) std::fputc('\n', stderr);
}

void TCliProgress::Update(int done, int total) {
  if (!FTerminal || total <= 0) return;
  constexpr int WIDTH = 30;
  const int filled = int(qint64(done) * WIDTH / total);
  std::fprintf(stderr, "\r%s [%s%s] %d/%d", FLabel.toUtf8().constData(),
               QByteArray(filled, '#').constData(), QByteArray(WIDTH - filled, ' ').constData(),
               done, total);
  std::fflush(stderr);
  FDrawn = true;
}

const std::atomic_bool* InstallCancelHandler() {
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  return &gCancel;
}
