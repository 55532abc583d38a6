#include "support/InflateCount.h"

#include <dlfcn.h>
#include <zlib.h>

#include <atomic>
#include <stdexcept>

namespace {

std::atomic<std::uint64_t> inflated{0};

using InflateFn = int (*)(z_streamp, int);

InflateFn zlibInflate() {
    static const auto real = reinterpret_cast<InflateFn>(dlsym(RTLD_NEXT, "inflate"));
    return real;
}

}  // namespace

extern "C" int inflate(z_streamp stream, int flush) {
    const InflateFn real = zlibInflate();
    if (!real) return Z_STREAM_ERROR;
    const uLong before = stream ? stream->total_out : 0;
    const int ret = real(stream, flush);
    if (stream) inflated += stream->total_out - before;
    return ret;
}

namespace gstest {

std::uint64_t inflatedBytes() {
    // The libraries find `inflate` where dlsym does: it must be this program's.
    if (dlsym(RTLD_DEFAULT, "inflate") != reinterpret_cast<void*>(&inflate))
        throw std::runtime_error("inflate is not counted: the libraries call zlib's own");
    return inflated;
}

}  // namespace gstest
