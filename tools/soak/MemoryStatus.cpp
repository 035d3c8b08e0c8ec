/*
 * Picks two figures out of the kernel's status text, leaving zero for one not found.
 */
#include "tools/soak/MemoryStatus.h"

#include <fstream>
#include <string>

MemoryStatus MemoryStatus::Now()
{
    MemoryStatus status;
    std::ifstream file("/proc/self/status");
    std::string key;
    while (file >> key) {
        if (key == "VmRSS:")
            file >> status.rss_kb;
        else if (key == "VmHWM:")
            file >> status.hwm_kb;
        // Skips the rest of the line, so the next word is a key.
        file.ignore(4096, '\n');
    }
    return status;
}
