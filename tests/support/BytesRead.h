#pragma once
// The bytes this process's read calls have returned so far, all its threads together (rchar
// of /proc/self/io): a hole read counts as much as data, so a file read whole shows.
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>

namespace gstest {

inline std::uint64_t bytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    throw std::runtime_error("no count of the bytes read in /proc/self/io");
}

}  // namespace gstest
