#pragma once
#include <cstddef>
#include <cstdint>

// What the kernel reckons it can still give without swapping (MemAvailable of
// /proc/meminfo), in bytes; -1 when that cannot be read.
int64_t AvailableMemory();

// Stands a figure in for the kernel's while it lives (-1: as if unknown), so that what
// depends on the memory left can be tried on any machine.
class AvailableMemoryOverride {
public:
    explicit AvailableMemoryOverride(int64_t bytes);
    ~AvailableMemoryOverride();
    AvailableMemoryOverride(const AvailableMemoryOverride&) = delete;
    AvailableMemoryOverride& operator=(const AvailableMemoryOverride&) = delete;

private:
    int64_t m_previous;
};

// Asks the kernel to back [data, data + size) with huge pages where they fit whole (the
// 2 MiB-aligned stretch inside it), before its pages are first touched: a large picture
// then faults in 512 times fewer pages. Does nothing for a small block.
void AdviseHugePages(void* data, size_t size);
