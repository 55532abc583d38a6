#pragma once
// Counts the bytes zlib's inflate gives, in this process, whoever calls it (libpng included):
// a test program linked with InflateCount.cpp holds its own `inflate`, which the libraries
// it loads call instead of zlib's, and which hands every call on to zlib's. What a reader
// inflates is what it costs; a test checks it against what the picture declares.
#include <cstdint>

namespace gstest {

// Bytes inflated so far by this process. Throws when the count is not live (the program's
// `inflate` is not the one the libraries call), so no test passes without it.
std::uint64_t inflatedBytes();

}  // namespace gstest
