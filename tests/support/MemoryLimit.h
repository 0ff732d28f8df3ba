// A machine that runs out of memory, for one test process: allocations past the limit fail.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <sys/resource.h>

// The address space the process uses now, in bytes.
inline std::uint64_t AddressSpaceInUse() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0)
            return std::stoull(line.substr(7)) * 1024;
    return 0;
}

// Lets the process grow by at most `bytes` from now on. The limit cannot be raised again, so
// only a process of its own (a death test's child) may set it.
inline void LimitAddressSpaceGrowth(std::uint64_t bytes) {
    const rlimit limit{AddressSpaceInUse() + bytes, RLIM_INFINITY};
    ::setrlimit(RLIMIT_AS, &limit);
}

// An address sanitizer reserves its shadow memory and ends the process where an allocation
// fails, instead of reporting it; limits on memory cannot be tested under it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool MemoryLimitsTestable = false;
#else
constexpr bool MemoryLimitsTestable = true;
#endif
