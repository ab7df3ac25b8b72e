// Which images of an export are read by one job only: those are decoded for that job and
// freed with it, while a file several jobs read is decoded once and shared through the
// image cache. Memory then stays the same whatever the size of the deck.
#pragma once

#include <vector>

#include "sortedtextmap.h"
#include "unitimagecache.h"

// Sets each job's `Use` from how many jobs share its `Path`.
template <typename TJob>
void MarkSingleUseJobs(std::vector<TJob>& jobs) {
  TPathMap<int> readers;
  for (const TJob& job : jobs) {
    const int* count = readers.Find(job.Path);
    readers.Set(job.Path, count ? *count + 1 : 1);
  }
  for (TJob& job : jobs)
    job.Use = *readers.Find(job.Path) == 1 ? TBitmapUse::Once : TBitmapUse::Shared;
}
