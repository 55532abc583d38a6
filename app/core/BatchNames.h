#pragma once
// The names the batch export gives its icons: TargetDir/NAME_k, NAME the source file's name
// up to its first dot and k counting NAME's icons from 1. Source files whose names agree up
// to the first dot (a.dll and a.exe, app.exe and app.ico: common in a program's folder)
// share one count, in the order the walk takes them: a.dll's three icons are a_1 to a_3 and
// a.exe's go on from a_4, so no file of the run is written over by a later one and a file
// alone under its NAME keeps NAME_k. The numbers do not hang on what was written (an icon
// that writes nothing at the size asked for still takes its number), so a run in another
// format or size, or the same run again, gives each icon the same name. A name that the
// target folder takes as a file this run wrote (a folder that ignores case: App_1 and
// app_1) takes the next number. Files that were there before the run are replaced.
#include <filesystem>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include <sys/types.h>

namespace gs {

class TBatchNames {
public:
    // `extension` is the one the writers add to a name (".ico"...).
    TBatchNames(std::string targetDir, std::string extension)
        : targetDir_(std::move(targetDir)), extension_(std::move(extension)) {}

    // The next source file: its icons go on from the last number its NAME was given.
    void StartFile(const std::filesystem::path& source);
    // The name of the file's next icon, without the extension.
    std::filesystem::path NextIcon();
    // A file the run wrote (under a name NextIcon gave, with the extension): no later name
    // of the run lands on it. Gives its size, what the run's output budget counts.
    std::uintmax_t Written(const std::filesystem::path& file);

private:
    bool writtenThisRun(const std::filesystem::path& file) const;

    std::string targetDir_;
    std::string extension_;
    std::string name_;  // the current source file's NAME, made safe for the target folder
    std::unordered_map<std::string, int> lastNumber_;  // by NAME
    std::set<std::pair<dev_t, ino_t>> written_;  // the files written, as the file system knows them
};

}  // namespace gs
