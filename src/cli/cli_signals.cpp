#include "cli_signals.h"

#include <pthread.h>
#include <QStringList>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "fileio.h"
#include "stagedfolder.h"

namespace {
sigset_t gWatched;
std::atomic_bool gArmed{false};
std::atomic_bool gCancel{false};
std::mutex gMadeLock;
QStringList gMade;

[[noreturn]] void EndBy(int signal) {
  RemoveUnfinishedStagedFolders();
  {
    const std::lock_guard lock(gMadeLock);
    // The command may be removing the same folders as it ends after the first signal.
    for (const QString& folder : gMade) RemoveFolderTree(folder);
  }
  // Ended by the signal itself, so that whoever started the program sees which one.
  std::signal(signal, SIG_DFL);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, signal);
  pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  std::raise(signal);
  std::_Exit(128 + signal);
}

// The first signal of an export asks it to stop cleanly; a second ends the program at
// once, whatever it is waiting for.
void Watch() {
  for (;;) {
    int signal = 0;
    if (sigwait(&gWatched, &signal) != 0) continue;
    if (!gArmed.load() || gCancel.exchange(true)) EndBy(signal);
  }
}
}  // namespace

void StartSignalWatch() {
  // Beyond the size limit a write fails with EFBIG, which is reported as a full disk.
  std::signal(SIGXFSZ, SIG_IGN);
  sigemptyset(&gWatched);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    if (current.sa_handler != SIG_IGN) sigaddset(&gWatched, signal);
  }
  pthread_sigmask(SIG_BLOCK, &gWatched, nullptr);
  std::thread(Watch).detach();
}

const std::atomic_bool* CancelOnSignal() {
  gArmed = true;
  return &gCancel;
}

void RemoveOnAbruptEnd(const QString& folder) {
  const std::lock_guard lock(gMadeLock);
  gMade << folder;
}

void KeepOnAbruptEnd(const QString& folder) {
  const std::lock_guard lock(gMadeLock);
  gMade.removeAll(folder);
}
