#include "platform/ReadBudget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace gs {

std::uint64_t TReadBudget::LimitFor(std::uint64_t fileSize) {
    const std::uint64_t multiple = fileSize > kCeiling / kFileMultiple ? kCeiling : fileSize * kFileMultiple;
    return std::clamp(multiple, kFloor, kCeiling);
}

TReadBudget TReadBudget::ForFile(std::uint64_t fileSize) { return TReadBudget(LimitFor(fileSize), fileSize); }

void TReadBudget::Take(std::uint64_t bytes, const std::string& what) {
    if (Fits(bytes)) {
        held_ += bytes;
        return;
    }
    throw EOverBudget("The file is refused: reading " + what + " would hold more than " + std::to_string(limit_) +
                      " bytes of memory for a file of " + std::to_string(fileSize_) + " bytes (at most " +
                      std::to_string(kFileMultiple) + " times its size, at least " + std::to_string(kFloor >> 20) +
                      " MiB, never more than " + std::to_string(kCeiling >> 20) + " MiB).");
}

namespace {

struct TFd {
    int fd;
    ~TFd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::optional<std::uint64_t> FileDataBytes(const std::filesystem::path& file) {
    const TFd f{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    struct stat st {};
    if (f.fd < 0 || ::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return DataBytesOfOpenFile(f.fd, std::uint64_t(st.st_size));
}

std::uint64_t DataBytesOfOpenFile(int fd, std::uint64_t size) {
    std::uint64_t data = 0, at = 0;
    for (std::uint64_t regions = 0; at < size && regions < kMaxDataRegions; ++regions) {
        const off_t start = ::lseek(fd, off_t(at), SEEK_DATA);
        if (start < 0) {
            if (errno != ENXIO) data += size - at;  // holes cannot be told here: all of it is data
            return data;                             // ENXIO: nothing but hole to the end
        }
        if (std::uint64_t(start) >= size) break;
        const off_t end = ::lseek(fd, start, SEEK_HOLE);
        const std::uint64_t stop = end < 0 ? size : std::min(std::uint64_t(end), size);
        if (stop <= std::uint64_t(start)) break;
        data += stop - std::uint64_t(start);
        at = stop;
    }
    return data;
}

}  // namespace gs
