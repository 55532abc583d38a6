#pragma once
// A folder on a file system that runs out of room: a tmpfs of a few pages mounted over it,
// unmounted when done. Mounting takes the right to mount (the tests run as root in CI, but a
// container may refuse it); where it is refused, FileSizeLimit makes writes fail for want of
// room another way, for this process alone.
#include <sys/mount.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

namespace gstest {

struct SmallDisk {
    std::filesystem::path path;
    bool mounted = false;
    std::string refused;  // why it could not be mounted

    SmallDisk(const std::filesystem::path& folder, std::size_t bytes) : path(folder) {
        std::filesystem::create_directories(path);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        mounted = ::mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, options.c_str()) == 0;
        if (!mounted) refused = std::strerror(errno);
    }
    ~SmallDisk() {
        if (mounted) ::umount2(path.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
};

// While it lives, no file this process writes may pass `bytes`: a write past it fails with
// EFBIG ("File too large") instead of raising the signal that would end the process.
struct FileSizeLimit {
    rlimit before{};
    void (*signalBefore)(int) = SIG_DFL;
    bool set = false;

    explicit FileSizeLimit(rlim_t bytes) {
        if (::getrlimit(RLIMIT_FSIZE, &before) != 0) return;
        signalBefore = std::signal(SIGXFSZ, SIG_IGN);
        rlimit now = before;
        now.rlim_cur = bytes;
        set = ::setrlimit(RLIMIT_FSIZE, &now) == 0;
    }
    ~FileSizeLimit() {
        if (set) ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, signalBefore);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
};

}  // namespace gstest
