#include "platform/Memory.h"

#include <new>
#include <stdexcept>
#include <string>

#include "platform/Errors.h"

namespace gs {

namespace {

// Made only when a block is refused: every read of a file's bytes comes through here.
[[noreturn]] void refuse(std::uint64_t size) {
    throw EOutOfMemory("Out of memory: a block of " + std::to_string(size) + " bytes cannot be had");
}

}  // namespace

TBytes AllocateMemory(std::uint64_t size) {
    if (size > TBytes().max_size()) refuse(size);
    try {
        return TBytes(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        refuse(size);
    } catch (const std::length_error&) {
        refuse(size);
    }
}

}  // namespace gs
