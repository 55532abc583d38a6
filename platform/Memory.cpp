#include "platform/Memory.h"

#include <new>
#include <stdexcept>
#include <string>

#include "platform/Errors.h"

namespace gs {

TBytes AllocateMemory(std::uint64_t size) {
    const std::string refusal = "Out of memory: a block of " + std::to_string(size) + " bytes cannot be had";
    if (size > TBytes().max_size()) throw EOutOfMemory(refusal);
    try {
        return TBytes(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(refusal);
    } catch (const std::length_error&) {
        throw EOutOfMemory(refusal);
    }
}

}  // namespace gs
