#include "app/core/BatchNames.h"

#include <sys/stat.h>

#include "app/core/BatchWriters.h"
#include "framework/core/FileUtils.h"

namespace gs {

void TBatchNames::StartFile(const std::filesystem::path& source) {
    name_ = SafeOutputBaseName(CutAtFirstDot(source.filename().string()));
}

std::filesystem::path TBatchNames::NextIcon() {
    int& k = lastNumber_[name_];
    for (;;) {
        std::filesystem::path name = BatchOutputName(targetDir_, name_, ++k);
        std::filesystem::path file = name;
        file += extension_;
        if (!writtenThisRun(file)) return name;
    }
}

std::uintmax_t TBatchNames::Written(const std::filesystem::path& file) {
    struct stat own {};
    if (::lstat(file.c_str(), &own) != 0) return std::filesystem::file_size(file);  // raises with the reason
    written_.emplace(own.st_dev, own.st_ino);
    return std::uintmax_t(own.st_size);
}

bool TBatchNames::writtenThisRun(const std::filesystem::path& file) const {
    if (written_.empty()) return false;
    // The entry itself, not what a link there points to: writing replaces a link, never its target.
    struct stat own {};
    return ::lstat(file.c_str(), &own) == 0 && written_.contains({own.st_dev, own.st_ino});
}

}  // namespace gs
