// How much memory this machine has, for the image cache's default budget and the
// largest image the decoder accepts.
#pragma once

#include <cstdint>

// Physical memory in bytes; a conservative guess when the system will not say.
std::int64_t PhysicalMemoryBytes();
