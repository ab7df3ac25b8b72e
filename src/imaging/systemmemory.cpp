// Physical memory size through the one system call each platform offers for it.
#include "systemmemory.h"

#include <QtGlobal>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <unistd.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

std::int64_t PhysicalMemoryBytes() {
  // Four GiB, returned whenever the system call fails or reports nothing.
  constexpr std::int64_t fallback = std::int64_t(4) << 30;
#if defined(Q_OS_WIN)
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof(status);
  if (GlobalMemoryStatusEx(&status)) return std::int64_t(status.ullTotalPhys);
  return fallback;
#else
  // sysconf gives -1 on failure, so both values are checked before use.
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  // Multiplied in 64 bits: 2,000,000 pages of 4096 bytes make about 8.2 GB.
  if (pages > 0 && pageSize > 0) return std::int64_t(pages) * pageSize;
  return fallback;
#endif
}

void KeepFreedImageMemoryForReuse() {
#if defined(__GLIBC__)
  // Blocks under 32 MiB come from the heap rather than their own mapping.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
}
