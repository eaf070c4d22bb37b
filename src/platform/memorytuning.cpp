#include "memorytuning.h"

#include <cstdlib> // defines __GLIBC__ on the C library of Linux

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
constexpr int kKeepFreed = 64 * 1024 * 1024;
constexpr int kBlocksFromHeap = 32 * 1024 * 1024;
}

void MemoryTuning::install()
{
#if defined(__GLIBC__)
    // Fixed values also stop glibc's own adjustment of both, which follows the
    // last large free and so changes with whatever ran before.
    mallopt(M_MMAP_THRESHOLD, kBlocksFromHeap);
    mallopt(M_TRIM_THRESHOLD, kKeepFreed);
#endif
}
