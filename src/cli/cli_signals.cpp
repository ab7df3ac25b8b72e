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
std::atomic_bool gEnding{false};
// Held by whoever ends the program: a signal's clean-up, or main returning.
std::mutex gEndLock;
// Held while a made folder is removed, and for good once a signal ends the program.
std::mutex gMadeLock;
QStringList gMade;

[[noreturn]] void DieBy(int signal) {
  // Ended by the signal itself, so that whoever started the program sees which one.
  std::signal(signal, SIG_DFL);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, signal);
  pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  std::raise(signal);
  std::_Exit(128 + signal);
}

// Waits for the removal or the move into place under way, removes what is left, then
// ends by the signal. The locks are never given back: the command, still unwinding on
// its own thread, can neither move a set into place nor make a folder any more.
void EndBy(int signal) {
  gEndLock.lock();
  RemoveUnfinishedStagedFolders();
  gMadeLock.lock();
  for (const QString& folder : gMade) RemoveFolderTree(folder);
  DieBy(signal);
}

// The first signal of an export asks it to stop cleanly; the next one ends the program
// once the clean-up is done, on a thread of its own so that one more signal still ends
// it at once when that clean-up never finishes.
void Watch() {
  for (;;) {
    int signal = 0;
    if (sigwait(&gWatched, &signal) != 0) continue;
    if (gArmed.load() && !gCancel.exchange(true)) continue;
    if (gEnding.exchange(true)) DieBy(signal);
    std::thread(EndBy, signal).detach();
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

void RemoveMadeFolder(const QString& folder) {
  const std::lock_guard lock(gMadeLock);
  RemoveFolderTree(folder);
  gMade.removeAll(folder);
}

void LeaveUnlessEndingBySignal() {
  // Kept: a signal ending the program after this point finds its clean-up already done.
  gEndLock.lock();
}
