#pragma once
// Blocks of memory whose size comes from outside the program (a file's counts and sizes).
#include <cstdint>

#include "platform/ByteSource.h"

namespace gs {

// A zeroed block of `size` bytes from the heap; the caller owns it, and it is freed with its
// owner. A size no allocation can meet gives EOutOfMemory, an allocation failure that names
// the size.
TBytes AllocateMemory(std::uint64_t size);

}  // namespace gs
