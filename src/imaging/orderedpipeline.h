// Runs numbered jobs on several threads while the caller takes the results strictly in
// order, so a file built from them is the same as with one thread. Only a bounded
// window of jobs runs ahead of the caller, which bounds memory.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

template <typename T>
class TOrderedPipeline {
 public:
  // threads <= 1 runs every job on the caller's thread, inside Take.
  TOrderedPipeline(int count, int threads, int window, std::function<T(int)> work)
      : FCount(count), FWindow(std::max(1, window)), FWork(std::move(work)), FSlots(count) {
    if (threads <= 1) return;
    for (int i = 0; i < std::min(threads, count); ++i) FThreads.emplace_back([this] { Worker(); });
  }

  ~TOrderedPipeline() {
    {
      std::lock_guard lock(FMutex);
      FStopping = true;
    }
    FChanged.notify_all();
    for (std::thread& t : FThreads) t.join();
  }

  TOrderedPipeline(const TOrderedPipeline&) = delete;
  TOrderedPipeline& operator=(const TOrderedPipeline&) = delete;

  // The result of job `index`; indices must be taken in increasing order, each once. A
  // job's error is raised here, in the caller's thread. Taking a job that does not
  // exist or was already taken raises std::out_of_range.
  T Take(int index) {
    std::unique_lock lock(FMutex);
    if (index < FTaken || index >= FCount)
      throw std::out_of_range("TOrderedPipeline::Take: no job " + std::to_string(index) +
                              " left to take (" + std::to_string(FCount) + " jobs, " +
                              std::to_string(FTaken) + " taken)");
    if (FThreads.empty()) {
      FTaken = index + 1;
      lock.unlock();
      return FWork(index);
    }
    FTaken = index;
    FChanged.notify_all();
    FChanged.wait(lock, [&] { return FSlots[index].Done; });
    Slot slot = std::move(FSlots[index]);
    FSlots[index] = Slot{};
    FTaken = index + 1;
    FChanged.notify_all();
    if (slot.Error) std::rethrow_exception(slot.Error);
    return std::move(*slot.Value);
  }

 private:
  struct Slot {
    bool Done = false;
    std::optional<T> Value;
    std::exception_ptr Error;
  };

  void Worker() {
    std::unique_lock lock(FMutex);
    for (;;) {
      FChanged.wait(lock, [&] { return FStopping || FNext >= FCount || FNext < FTaken + FWindow; });
      if (FStopping || FNext >= FCount) return;
      const int index = FNext++;
      lock.unlock();
      Slot slot;
      try {
        slot.Value.emplace(FWork(index));
      } catch (...) {
        slot.Error = std::current_exception();
      }
      slot.Done = true;
      lock.lock();
      FSlots[index] = std::move(slot);
      FChanged.notify_all();
    }
  }

  const int FCount;
  const int FWindow;
  std::function<T(int)> FWork;
  std::vector<Slot> FSlots;
  std::vector<std::thread> FThreads;
  std::mutex FMutex;
  std::condition_variable FChanged;
  int FNext = 0;   // next job to start
  int FTaken = 0;  // the caller has taken every result before this one
  bool FStopping = false;
};
