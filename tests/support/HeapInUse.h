#pragma once
// The bytes the C library's heap has handed out and not had back (glibc's count, blocks it
// maps of their own included). None when the allocator in use keeps its own count and the
// C library's cannot see it (a sanitizer's): an allocation of a megabyte is looked for first.
#include <malloc.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace gstest {

inline std::optional<std::uint64_t> heapInUse() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    const auto now = [] {
        const struct mallinfo2 m = mallinfo2();
        return std::uint64_t(m.uordblks) + std::uint64_t(m.hblkhd);
    };
    const std::uint64_t before = now();
    {
        constexpr std::size_t kProbe = std::size_t(1) << 20;
        const auto probe = std::make_unique<volatile char[]>(kProbe);
        if (now() < before + kProbe) return std::nullopt;
    }
    return now();
#else
    return std::nullopt;
#endif
}

}  // namespace gstest
