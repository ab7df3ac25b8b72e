// How much memory this machine has, for the image cache's default budget and the
// largest image the decoder accepts, and how freed image memory is kept.
#pragma once

#include <cstdint>

// Physical memory in bytes; a conservative guess when the system will not say.
std::int64_t PhysicalMemoryBytes();

// Every card rendered allocates and frees pictures of a few megabytes. By default the C
// library hands such blocks back to the system as soon as they are free, so the next
// card faults the same memory in again, page by page, and each release stalls the
// other threads while their address tables are flushed. Called once at start-up, this
// keeps freed blocks of up to 32 MiB (and up to 128 MiB of free memory at the top of
// each heap) for reuse; the process never holds more than its busiest moment needed.
// Does nothing where the C library offers no such setting.
void KeepFreedImageMemoryForReuse();
