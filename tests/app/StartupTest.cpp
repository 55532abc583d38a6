// Start-up writes where the program lives and loads the options; a batch run's teardown
// leaves the stored options alone, a window's teardown saves them, but never over a store
// that could not be read at the start.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <csignal>
#include <sstream>

#include "app/core/AppContext.h"
#include "app/core/AppIdentity.h"
#include "app/core/RecentList.h"
#include "controls/core/PlacementStorage.h"
#include "framework/core/RegUtils.h"
#include "support/TempDir.h"

using namespace gs;

namespace {
const std::string kOptionsKey = std::string(kRegAppKey) + "\\Options";

// Every option, favourite, recent file and the window's first column width kept in `file`.
std::string storedSettings(const std::string& file) {
    const std::string favoritesKey = FavoritesKey(kRegAppKey);
    TRegistryStore reader(file);
    std::string out;
    for (const std::string& key : {kOptionsKey, kOptionsKey + "\\Filters", favoritesKey, favoritesKey + "\\Tools",
                                  std::string(kRegAppKey) + "\\Storage\\MRUFiles"})
        for (const std::string& name : RegGetValueNames(reader, kAppRegRoot, key))
            out += key + "|" + name + "|" + RegReadString(reader, kAppRegRoot, key, name, "#") + ";";
    return out + std::to_string(RegReadInteger(reader, kAppRegRoot, kOptionsKey, "MRULimit", 0)) + ";Col0 " +
           std::to_string(RegReadInteger(reader, kAppRegRoot, std::string(kRegAppKey) + "\\Storage", "Col0", 0));
}

// Another connection taking the store whole, as sqlite3 does with BEGIN EXCLUSIVE.
struct THeldStore {
    sqlite3* db = nullptr;
    explicit THeldStore(const std::string& file) {
        sqlite3_open(file.c_str(), &db);
        EXPECT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~THeldStore() { Release(); }
    void Release() {
        if (db) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        db = nullptr;
    }
};

// The program's boxes at the end, scripted: the question answered by `retry`; every box's
// caption and message kept.
struct TEndBoxes : IMessageBoxes {
    std::function<bool(const std::string&)> retry;
    std::vector<std::string> captions, warned;
    TQBMessageResult ShowQBMessage(const std::string&, const std::string&, std::uint8_t, std::uint8_t, std::uint16_t,
                                   std::uint8_t, const std::string&) override {
        return TQBMessageResult::mrOK;
    }
    void ShowQBMessageDetails(const std::string&, const std::string&, const std::string&, std::uint8_t, std::uint8_t,
                              const std::string&, bool) override {}
    bool AskRetryAtEnd(const std::string& msg, const std::string& caption) override {
        captions.push_back(caption);
        return retry(msg);
    }
    void WarnAtEnd(const std::string& msg, const std::string& caption) override {
        captions.push_back(caption);
        warned.push_back(msg);
    }
};
}  // namespace

TEST(Startup, SetUpWritesLocationAndVersionAndLoadsTheOptions) {
    TRegistryStore store(":memory:");
    RegWriteInteger(store, kAppRegRoot, kOptionsKey, "MRULimit", 7);
    auto context = InitializeApplication("/opt/glyphscope/bin/glyphscope", store);
    ASSERT_TRUE(hasApplication());
    EXPECT_EQ(application().ProductName, "Glyphscope");
    EXPECT_EQ(RegReadString(store, kAppRegRoot, kRegAppKey, "Location", ""), "/opt/glyphscope/bin/");
    EXPECT_EQ(RegReadString(store, kAppRegRoot, kRegAppKey, "Version", ""), application().VersionText);
    EXPECT_EQ(context->Options.MRULimit, 7);
    EXPECT_EQ(context->FindInfo.LastIndex, -1);
    EXPECT_TRUE(context->FindInfo.Text.empty());
    FinalizeApplication(std::move(context), TFinalizeMode::DiscardState);
    EXPECT_FALSE(hasApplication());
}

TEST(Startup, ABatchTeardownSavesNothingAWindowTeardownSavesTheOptions) {
    TRegistryStore store(":memory:");
    auto batch = InitializeApplication("/usr/bin/glyphscope", store);
    batch->Options.MRULimit = 3;
    FinalizeApplication(std::move(batch), TFinalizeMode::DiscardState);
    EXPECT_FALSE(RegValueExists(store, kAppRegRoot, kOptionsKey, "MRULimit"));

    auto window = InitializeApplication("/usr/bin/glyphscope", store);
    window->Options.MRULimit = 3;
    FinalizeApplication(std::move(window), TFinalizeMode::SaveState);
    EXPECT_EQ(RegReadInteger(store, kAppRegRoot, kOptionsKey, "MRULimit", 0), 3);
}

// Another program holds the store while the program starts: nothing of it can be read, the
// user is told so, and the teardown, with the store free again, puts nothing over it: the
// options, favourites, recent lists and window placement stay as they were.
TEST(Startup, AStoreBusyAtTheStartIsNeverSavedOver) {
    gstest::TempDir dir;
    const std::string file = dir / "registry.sqlite3";
    auto dump = [&] { return storedSettings(file); };
    {
        TRegistryStore store(file);
        auto first = InitializeApplication("/usr/bin/glyphscope", store);
        first->Options.MRULimit = 4;
        AddFavorite(AddFolder(first->Favorites, "Tools"), "shell", "/usr/lib/shell.dll");
        TRecentLists recent;
        recent.Files.SetItems({"/a.ico"});
        recent.SaveFolders(store, kAppRegRoot, kRegAppKey);
        recent.SaveFiles(store, kAppRegRoot, kRegAppKey);
        TRegIniStorage placement(store, kAppRegRoot, kRegAppKey, false);
        placement.WriteInteger("Storage", "Col0", 99);
        ASSERT_TRUE(placement.Close());
        FinalizeApplication(std::move(first), TFinalizeMode::SaveState);
    }
    const std::string before = dump();
    ASSERT_NE(before.find("shell|/usr/lib/shell.dll"), std::string::npos) << before;

    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    TRegistryStore store(file);
    testing::internal::CaptureStderr();
    auto context = InitializeApplication("/usr/bin/glyphscope", store);
    TRecentLists recent;
    EXPECT_FALSE(recent.LoadFolders(store, kAppRegRoot, kRegAppKey));
    EXPECT_FALSE(recent.LoadFiles(store, kAppRegRoot, kRegAppKey));
    TRegIniStorage placement(store, kAppRegRoot, kRegAppKey, true);
    EXPECT_FALSE(placement.Reachable());
    testing::internal::GetCapturedStderr();
    const std::vector<std::string> notices = TakeStoreNotices(*context);
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_NE(notices[0].find("is busy"), std::string::npos) << notices[0];
    EXPECT_TRUE(notices[1].starts_with("the options could not be read")) << notices[1];
    EXPECT_TRUE(notices[2].starts_with("the favourites could not be read")) << notices[2];
    EXPECT_TRUE(TakeStoreNotices(*context).empty());  // told once
    EXPECT_EQ(context->Options.MRULimit, 10);

    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    context->Options.MRULimit = 2;
    AddFavorite(context->Favorites, "new", "/n");
    recent.Files.SetItems({"/b.ico"});
    EXPECT_FALSE(context->Options.Save(store, kAppRegRoot, kRegAppKey));  // the options dialog's save too
    EXPECT_FALSE(recent.SaveFolders(store, kAppRegRoot, kRegAppKey));
    EXPECT_FALSE(recent.SaveFiles(store, kAppRegRoot, kRegAppKey));
    FinalizeApplication(std::move(context), TFinalizeMode::SaveState);
    EXPECT_EQ(dump(), before);
}

// Another program holds the store as a window's run ends: the window's own saves and the
// teardown's are kept back and waited for once, and while the store stays held the user is
// asked, told the store's path and what would be lost. Retry waits again and, once the
// store is free, saves everything; Cancel, or no one there to ask, ends without them and
// leaves the store as it was, the reason said on stderr. Nothing says "going on" meanwhile.
TEST(Startup, AStoreHeldAtAWindowsEndIsWaitedForThenAskedAbout) {
    const struct Road {
        const char* name;
        bool asks;
        int retriesWhileHeld;  // answered Retry with the store still held
        bool retryOnceFree;    // then the store is let go and Retry answered; else Cancel
        TSettingsEnd end;
    } roads[] = {{"no one to ask", false, 0, false, TSettingsEnd::NotKept},
                 {"cancel", true, 0, false, TSettingsEnd::LeftByUser},
                 {"retry while held, then once free", true, 1, true, TSettingsEnd::Kept}};
    for (const Road& road : roads) {
        gstest::TempDir dir;
        const std::string file = dir / "registry.sqlite3";
        {
            TRegistryStore store(file);
            auto first = InitializeApplication("/usr/bin/glyphscope", store);
            first->Options.MRULimit = 4;
            FinalizeApplication(std::move(first), TFinalizeMode::SaveState);
        }
        const std::string before = storedSettings(file);

        TRegistryStore store(file);
        auto context = InitializeApplication("/usr/bin/glyphscope", store);
        context->StoreWaitAtEnd = std::chrono::milliseconds(50);
        context->Options.MRULimit = 6;
        AddFavorite(AddFolder(context->Favorites, "Tools"), "new", "/n");
        THeldStore held(file);
        testing::internal::CaptureStderr();
        // The window's close: its place, then its recent lists.
        store.EndRun();
        TRegIniStorage placement(store, kAppRegRoot, kRegAppKey, false, "the window's place");
        placement.WriteInteger("Storage", "Col0", 77);
        EXPECT_FALSE(placement.Close());
        TRecentLists recent;
        recent.Files.SetItems({"/b.ico"});
        EXPECT_FALSE(recent.SaveFiles(store, kAppRegRoot, kRegAppKey));

        std::vector<std::string> asked;
        TEndBoxes boxes;
        boxes.retry = [&](const std::string& message) {
            asked.push_back(message);
            if (int(asked.size()) <= road.retriesWhileHeld) return true;
            if (road.retryOnceFree) held.Release();
            return road.retryOnceFree;
        };
        std::ostringstream err;
        const TSettingsEnd end = FinalizeApplication(std::move(context), TFinalizeMode::SaveState,
                                                     road.asks ? StoreBusyQuestionIn(boxes) : nullptr, &err);
        EXPECT_EQ(boxes.captions, std::vector<std::string>(asked.size(), kAppTitle)) << road.name;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(end, road.end) << road.name;
        EXPECT_EQ(said.find("going on"), std::string::npos) << road.name << ": " << said;
        const std::string what = "the window's place, the recent files, the options and the favourites";
        EXPECT_EQ(asked.size(), road.asks ? std::size_t(road.retriesWhileHeld + 1) : 0u) << road.name;
        for (const std::string& message : asked)
            EXPECT_EQ(message, "The settings store " + file + " is busy: another program is using it.\n\nNot saved yet: " +
                                   what + ".\n\nRetry saves them once the other program lets go of the store; Cancel "
                                   "ends without saving them.");
        held.Release();
        if (end == TSettingsEnd::Kept) {
            EXPECT_EQ(err.str(), "") << road.name;
            const std::string after = storedSettings(file);
            for (const char* kept : {"Tools|new|/n", "MRUFiles|/b.ico", ";6;Col0 77"})
                EXPECT_NE(after.find(kept), std::string::npos) << road.name << ": " << kept << " in " << after;
        } else {
            EXPECT_EQ(err.str(), "glyphscope: the settings store " + file +
                                     " is busy (another program is using it); not saved: " + what + "\n")
                << road.name;
            EXPECT_EQ(storedSettings(file), before) << road.name;
        }
    }
}

// A store held from before the start to the end: nothing of the run's settings was read, so
// nothing of them is saved, and the end asks nothing; the program's own notes (where it
// lives) go with the run.
TEST(Startup, AStoreHeldForTheWholeRunIsNotAskedAboutAtTheEnd) {
    gstest::TempDir dir;
    const std::string file = dir / "registry.sqlite3";
    TRegistryStore(file).begin(TRegistryStore::Mode::Read).Commit();
    THeldStore held(file);
    TRegistryStore store(file);
    testing::internal::CaptureStderr();
    auto context = InitializeApplication("/usr/bin/glyphscope", store);
    store.EndRun();
    int asked = 0;
    std::ostringstream err;
    const TSettingsEnd end = FinalizeApplication(
        std::move(context), TFinalizeMode::SaveState, [&](const std::string&) { return ++asked < 3; }, &err);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(end, TSettingsEnd::Kept);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(err.str(), "");
}

// The end of a window run in a child whose files cannot grow past 1 KiB (as on a full disk):
// what the end reported and said, or why the child could not make the failure.
std::string endWhereFilesCannotGrow(const std::string& file, const std::string& probe) {
    TRegistryStore store(file);
    auto context = InitializeApplication("/usr/bin/glyphscope", store);
    context->Options.MRULimit = 6;
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1024, 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return "setrlimit failed";
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string page(4096, 'x');
    const bool refused = fd >= 0 && pwrite(fd, page.data(), page.size(), 4096) < 0 && errno == EFBIG;
    if (fd >= 0) close(fd);
    if (!refused) return "a write past the limit was not refused";
    std::ostringstream err;
    TEndBoxes boxes;
    const TSettingsEnd end = FinalizeApplication(std::move(context), TFinalizeMode::SaveState, nullptr, &err,
                                                 StoreFailureNoticeIn(boxes));
    std::string warned;
    for (std::size_t i = 0; i < boxes.warned.size(); ++i) warned += "|" + boxes.captions[i] + ": " + boxes.warned[i];
    return (end == TSettingsEnd::NotKept ? "NotKept|" : end == TSettingsEnd::Kept ? "Kept|" : "LeftByUser|") + err.str() +
           warned;
}

// A store that refuses the end's saves for a reason other than being busy: the end names
// what it could not save with SQLite's reason and reports the settings not kept.
TEST(Startup, SavesRefusedAtTheEndAreToldWithTheirReasonNeverAsKept) {
    gstest::TempDir dir;
    const std::string file = dir / "registry.sqlite3";
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        const std::string report = endWhereFilesCannotGrow(file, dir / "probe");
        _exit(write(pipeEnds[1], report.data(), report.size()) == ssize_t(report.size()) ? 0 : 1);
    }
    close(pipeEnds[1]);
    std::string report;
    char buffer[512];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, std::size_t(got));
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << report;
    EXPECT_EQ(report, "NotKept|glyphscope: the settings store " + file +
                          " could not be written (disk I/O error); not saved: the options and the favourites\n|" +
                          kAppTitle + ": The settings store " + file +
                          " could not be written: disk I/O error.\n\nNot saved: the options and the favourites.");
    EXPECT_NE(RegReadInteger(*std::make_unique<TRegistryStore>(file), kAppRegRoot, kOptionsKey, "MRULimit", 0), 6);
}
