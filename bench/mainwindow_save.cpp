// Saving every icon of a generated folder of modules as icon files: from the main window
// (listed, all selected, Save Icons into the default folder) and by the silent batch export
// over the same folder, in process. Both read every module and write one file per icon, so
// the window should take about as long as the batch; the last line gives the ratio. The
// line before it gives the most resident memory the window's save took over the listing
// (the icons it reads are held only until written), and what stayed after it.
//
//   bench_mainwindow_save [modules [groups-per-module [rounds [by-name]]]]   (default 56 x 184, 3)
//
// With a fourth argument, the modules are all named m.dll, each in a folder of its own, and
// the list is arranged by name (ascending) before each save: the numbered names sort as text
// (m_1, m_10, m_100, m_1000, m_10000, m_10001...), so the entries of different modules
// alternate, and the save holds or reads again what later entries need. The batch then
// exports each folder in turn. Without it the modules are m10000.dll, m10001.dll... in one
// folder, and the names keep each module's entries together.
//
// Each module's groups hold a 16, a 32 and a 48 x 48 true-colour image. Each side's time is
// the best of its rounds, into an emptied folder each time; every round lists the folder
// afresh, so that the window's save reads the icons again (a listed icon keeps its full
// icon once the preview has read it). It passes (exit 0) when both sides write every icon
// and the save takes at most 150 MB over the listing.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "MainWindowBench.h"
#include "app/ExtractMaterial.h"
#include "app/core/AllocatorTrim.h"
#include "app/core/AppIdentity.h"
#include "app/core/BatchExport.h"
#include "app/ui/IconListView.h"

using namespace gs;

namespace {

int filesIn(const std::filesystem::path& folder) {
    return int(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

// Bytes the process has read so far, all its threads together (rchar of /proc/self/io).
long long bytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

// Resident memory now, and the most since the last resetPeak (VmRSS and VmHWM), in MB.
double statusMB(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string wanted = std::string(key) + ":";
    while (std::getline(status, line))
        if (line.rfind(wanted, 0) == 0) return std::atof(line.c_str() + wanted.size()) / 1024.0;
    return 0;
}

// Starts the most-resident figure afresh from now; false where the kernel refuses.
bool resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

// The module of the benchmark: groups of a 16 x 16 (4-bit), a 32 x 32 (8-bit) and a 48 x 48
// true-colour image, each with its mask.
gstest::TBytes moduleOf(int groups, unsigned seed) {
    std::vector<gstest::PeResource> res;
    for (int g = 0; g < groups; ++g) {
        const unsigned s = seed + unsigned(g);
        const auto a = gstest::dibSpec(16, 4, s), b = gstest::dibSpec(32, 8, s), c = gstest::dibSpec(48, 32, s);
        const auto id = std::uint16_t(3 * g + 1);
        res.push_back({gs::RT_ICON, id, "", 0x0409, a.data});
        res.push_back({gs::RT_ICON, std::uint16_t(id + 1), "", 0x0409, b.data});
        res.push_back({gs::RT_ICON, std::uint16_t(id + 2), "", 0x0409, c.data});
        res.push_back({gs::RT_GROUP_ICON, std::uint16_t(g + 1), "", 0x0409,
                       gstest::makeGroup({a, b, c}, {id, std::uint16_t(id + 1), std::uint16_t(id + 2)})});
    }
    return gstest::makePeModule(res);
}

void emptyFolder(const std::filesystem::path& folder) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
}

// Lets the window finish what the listing left to do (the views lay out their rows in
// slices after a listing), so that the save is timed alone.
void settle() {
    QEventLoop loop;
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    loop.exec();
}

// Save Icons over the whole list, waited for; the milliseconds from the command to idle.
qint64 saveFromWindow(TKAVUMain& window) {
    QElapsedTimer clock;
    clock.start();
    window.Execute(TMainAction::actIconSaveIcons);
    // Waits for events without spinning: the job's end arrives as one.
    while (!window.Idle()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return clock.elapsed();
}

// The batch over each of the folders, each into its own output folder; the files written.
qint64 saveByBatch(const std::vector<std::filesystem::path>& folders, const std::filesystem::path& out,
                   int& written) {
    TSilentBatchObserver observer;
    QElapsedTimer clock;
    clock.start();
    for (std::size_t i = 0; i < folders.size(); ++i) {
        TBatchJob job;
        job.FileSpec = (folders[i] / "*.dll").string();
        job.TargetDir = (out / std::to_string(i)).string();
        job.Silent = true;
        std::filesystem::create_directories(job.TargetDir);
        const TBatchResult result = TBatchExport(job, observer).ExtractFiles();
        if (result.End.Failed()) std::fprintf(stderr, "batch failed: %s\n", result.End.Reason.c_str());
    }
    const qint64 ms = clock.elapsed();
    written = 0;
    for (std::size_t i = 0; i < folders.size(); ++i) written += filesIn(out / std::to_string(i));
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program starts.
    LimitAllocatorArenas();
    const int modules = argc > 1 ? std::atoi(argv[1]) : 56;
    const int groups = argc > 2 ? std::atoi(argv[2]) : 184;
    const int rounds = std::max(1, argc > 3 ? std::atoi(argv[3]) : 3);
    const bool byName = argc > 4;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    installApplication(makeApplicationDescriptor("/opt/glyphscope/glyphscope"));

    gstest::Tree tree;
    const std::filesystem::path sources = tree.dir("modules");
    const std::filesystem::path windowOut = tree.dir("window"), batchOut = tree.dir("batch");
    std::vector<std::filesystem::path> folders;  // those the batch exports
    if (!byName) folders.push_back(sources);
    for (int i = 0; i < modules; ++i) {
        const std::string name = std::to_string(10000 + i);
        const auto module = tree.put(byName ? "modules/d" + name + "/m.dll" : "modules/m" + name + ".dll",
                                     moduleOf(groups, unsigned(i * groups)));
        if (byName) folders.push_back(module.parent_path());
    }

    gsbench::ShownWindow shown;
    TKAVUMain& window = shown.window;
    shown.context.Options.DefaultFolder = windowOut.string();
    shown.context.Options.PromptForFileName = false;
    shown.context.Options.SaveAllSizes = true;  // the whole icon, as the batch writes it
    shown.context.Options.IncludeSubfolders = true;
    qint64 windowMs = std::numeric_limits<qint64>::max(), batchMs = windowMs;
    int icons = 0, windowFiles = 0, batchFiles = 0;
    long long windowRead = 0, batchRead = 0;
    double listingMB = 0, savePeakMB = 0, afterSaveMB = 0;
    bool peakKnown = true;
    for (int r = 0; r < rounds; ++r) {
        gsbench::listFolder(window, sources.string());
        window.ListView().Model().Flush();
        if (byName) {
            window.Execute(TMainAction::actArrangeByFile);  // so that by name is ascending
            window.Execute(TMainAction::actArrangeByName);
        }
        window.ListView().SelectAll();
        settle();
        icons = window.IconCount();
        if (r == 0) {
            // How often the list's order passes from one module's entries to another's.
            const std::vector<TIconDef*> order = window.SelectedInListOrder();
            int turns = 0;
            for (std::size_t i = 1; i < order.size(); ++i) turns += order[i]->FileName != order[i - 1]->FileName;
            std::printf("list order: %d icons, %d turns from one module to another\n", int(order.size()), turns);
        }
        emptyFolder(windowOut);
        GiveBackFreedMemory();
        listingMB = statusMB("VmRSS");
        peakKnown = resetPeak();
        const long long beforeWindow = bytesRead();
        windowMs = std::min(windowMs, saveFromWindow(window));
        windowRead = bytesRead() - beforeWindow;
        savePeakMB = statusMB("VmHWM");
        afterSaveMB = statusMB("VmRSS");
        windowFiles = filesIn(windowOut);
        emptyFolder(batchOut);
        const long long beforeBatch = bytesRead();
        batchMs = std::min(batchMs, saveByBatch(folders, batchOut, batchFiles));
        batchRead = bytesRead() - beforeBatch;
        std::printf("round %d: window %d files, batch %d files\n", r + 1, windowFiles, batchFiles);
    }
    long long sourceBytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sources))
        if (entry.is_regular_file()) sourceBytes += (long long)entry.file_size();
    std::printf("read in the last round: window %.1f MB, batch %.1f MB, of %.1f MB of modules\n", windowRead / 1e6,
                batchRead / 1e6, sourceBytes / 1e6);
    const double added = savePeakMB - listingMB;
    if (peakKnown)
        std::printf("save memory: +%.0f MB over the listing (%d icons); %+.0f MB after the save\n", added, icons,
                    afterSaveMB - listingMB);
    else
        std::printf("save memory: unknown (the kernel keeps the most-resident figure from the start)\n");
    const double ratio = double(windowMs) / double(std::max<qint64>(batchMs, 1));
    std::printf("save: %d icons, window %lld ms, batch %lld ms, ratio %.2f\n", icons, (long long)windowMs,
                (long long)batchMs, ratio);
    return windowFiles == icons && batchFiles == icons && peakKnown && added <= 150.0 ? 0 : 1;
}
