#include "platform/MemoryInfo.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <sys/mman.h>

namespace {

constexpr int64_t kNoOverride = INT64_MIN;
std::atomic<int64_t> g_override{kNoOverride};

constexpr uintptr_t kHugePage = uintptr_t(2) << 20;

} // namespace

int64_t AvailableMemory()
{
    if (const int64_t forced = g_override.load(); forced != kNoOverride)
        return forced;
    std::FILE* file = std::fopen("/proc/meminfo", "re");
    if (!file)
        return -1;
    int64_t bytes = -1;
    char line[128];
    while (std::fgets(line, sizeof line, file)) {
        long long kib = 0;
        if (std::sscanf(line, "MemAvailable: %lld kB", &kib) == 1) {
            bytes = int64_t(kib) * 1024;
            break;
        }
    }
    std::fclose(file);
    return bytes;
}

AvailableMemoryOverride::AvailableMemoryOverride(int64_t bytes) : m_previous(g_override.exchange(bytes)) {}

AvailableMemoryOverride::~AvailableMemoryOverride()
{
    g_override.store(m_previous);
}

void AdviseHugePages(void* data, size_t size)
{
    const uintptr_t start = reinterpret_cast<uintptr_t>(data);
    const uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t last = (start + size) & ~(kHugePage - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}
