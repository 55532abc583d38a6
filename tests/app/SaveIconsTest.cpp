// The save loop and its writers, headless: the replace question's answers, the files each
// format writes as independent tools read them, and what a save that writes nothing leaves.
#include <cerrno>
#include <cstring>
#include <map>
#include <stop_token>

#include "app/SaveMaterial.h"
#include "framework/core/Exceptions.h"

using namespace gs;
using namespace gstest;
using R = TQBMessageResult;

namespace {

struct Save : SaveMaterial {
    int run(TBatchFormat f, TBatchIconSize s = TBatchIconSize::bsAll) { return SaveSelected(f, s, listed.defs, options, ui); }
};

}  // namespace

TEST(SaveSelected, IconFilesEqualTheirGroupsAsWrestoolExtractsThem) {
    if (!haveCommand("icotool") || !haveCommand("wrestool")) GTEST_SKIP() << "icoutils not installed";
    Save t;
    EXPECT_EQ(t.run(TBatchFormat::bfICO), 3);
    EXPECT_EQ(t.ui.results, std::vector<std::string>{"3 icon(s) saved."});
    EXPECT_EQ(t.ui.browsed, 0);
    for (int g = 1; g <= 3; ++g) {
        const std::string group = t.file("group.ico");
        ASSERT_EQ(runTool("wrestool -x --type=14 --name=" + std::to_string(g) + " " + q(t.module) + " > " + group).status, 0);
        const std::string ours = t.file(std::string(1, char('a' + g - 1)) + ".ico");
        EXPECT_FALSE(iconImages(group).empty());
        EXPECT_EQ(iconImages(ours), iconImages(group)) << ours;
    }
}

TEST(SaveSelected, TheReplaceQuestionDecidesPerFileAndCancelStopsWithTheCount) {
    struct Row {
        const char* existing;  // which of a, b, c exist before
        std::vector<R> answers;
        int saved;
        const char* replaced;  // existing files that were replaced
        std::size_t asked;
        const char* error;
    };
    const Row rows[] = {
        {"abc", {R::mrYes, R::mrNo, R::mrYes}, 2, "ac", 3, nullptr},
        {"abc", {R::mrNoToAll}, 0, "", 1, nullptr},
        {"abc", {R::mrYesToAll}, 3, "abc", 1, nullptr},
        {"abc", {R::mrNo, R::mrYesToAll}, 2, "bc", 2, nullptr},
        {"b", {R::mrNoToAll}, 2, "", 1, nullptr},
        {"abc", {R::mrYes, R::mrCancel}, 1, "a", 2, "Operation cancelled by user. Saved 1 icon(s)."},
        {"a", {R::mrCancel}, 0, "", 1, "Operation cancelled by user. Saved 0 icon(s)."},
    };
    const TBytes old{'o', 'l', 'd'};
    for (const Row& row : rows) {
        Save t;
        const std::string existing = row.existing;
        for (char c : existing) writeFile(t.file(std::string(1, c) + ".ico"), old);
        // A read-only file the user agrees to replace is replaced too.
        std::filesystem::permissions(t.file(std::string(1, existing[0]) + ".ico"), std::filesystem::perms::owner_read);
        t.ui.answers.assign(row.answers.begin(), row.answers.end());
        int saved = -1;
        try {
            saved = t.run(TBatchFormat::bfICO);
            EXPECT_EQ(row.error, nullptr);
            EXPECT_EQ(saved, row.saved);
            EXPECT_EQ(t.ui.results.size(), row.saved > 0 ? 1u : 0u);
        } catch (const EQBException& e) {
            ASSERT_NE(row.error, nullptr) << e.what();
            EXPECT_EQ(std::string(e.what()), row.error);
            EXPECT_EQ(e.Severity(), TQBSeverity::Information);
            EXPECT_TRUE(t.ui.results.empty());
        }
        EXPECT_EQ(t.ui.asked.size(), row.asked) << existing;
        EXPECT_EQ(t.ui.asked.front(), t.file(std::string(1, existing[0]) + ".ico") + " already exists.\rDo you want to replace it?");
        for (char c : existing) {
            const bool replaced = std::string(row.replaced).find(c) != std::string::npos;
            EXPECT_EQ(fileBytes(t.file(std::string(1, c) + ".ico")) != old, replaced) << c << " in row " << existing;
        }
    }
}

TEST(SaveSelected, ImageFormatsAreReadByTheirDecodersAtTheSizeAskedFor) {
    for (const char* tool : {"identify", "tiffinfo", "wmf2svg", "djpeg"})
        if (!haveCommand(tool)) GTEST_SKIP() << tool << " not installed";
    struct Row {
        TBatchFormat format;
        TBatchIconSize size;
        const char* ext;
        std::string check;  // run on each file ({}); its output must hold `want`
        std::string want;
    };
    const Row rows[] = {
        {TBatchFormat::bfBMP, TBatchIconSize::bs16, ".bmp", "identify -format %wx%h {}", "16x16"},
        {TBatchFormat::bfBMP, TBatchIconSize::bsAll, ".bmp", "identify -format %wx%h {}", "52x34"},
        {TBatchFormat::bfJPG, TBatchIconSize::bs48, ".jpg", "djpeg {} >/dev/null && identify -format %Q:%wx%h {}", "90:48x48"},
        {TBatchFormat::bfTIF, TBatchIconSize::bs32, ".tif", "tiffinfo {} | grep -o 'Width: 32 Image Length: 32'", "Width: 32 Image Length: 32"},
        {TBatchFormat::bfWMF, TBatchIconSize::bs32, ".wmf", "wmf2svg -o {}.svg {} && grep -c '<svg' {}.svg", "1"},
        {TBatchFormat::bfGIF, TBatchIconSize::bs32, ".gif", "identify -format %A {}", "True"},
    };
    for (const Row& row : rows) {
        Save t;
        t.options.SetTransparency = true;
        ASSERT_EQ(t.run(row.format, row.size), 3) << row.ext;
        EXPECT_EQ(t.ui.results.front(), row.format == TBatchFormat::bfBMP ? "3 bitmap(s) saved." : "3 image(s) saved.");
        for (const char* name : {"a", "b", "c"}) {
            std::string cmd = row.check;
            const std::string f = q(t.file(name + std::string(row.ext)));
            for (std::size_t at; (at = cmd.find("{}")) != std::string::npos;) cmd.replace(at, 2, f);
            const auto run = runTool(cmd);
            EXPECT_NE(run.out.find(row.want), std::string::npos) << cmd << " gave " << run.out << run.err;
        }
    }
}

TEST(SaveSelected, AnIconThatGivesNothingLeavesTheOldFileAndIsNotCounted) {
    Save t;
    const auto only16 = t.put("16.ico", makeIcoFile({dibSpec(16, 4, 2)}));
    Listed listed(only16, {"a"});
    t.options.SaveAllSizes = false;  // its 32 x 32 images only: it has none
    writeFile(t.file("a.ico"), TBytes{'o', 'l', 'd'});
    t.ui.answers = {R::mrYes};
    EXPECT_EQ(SaveSelected(TBatchFormat::bfICO, TBatchIconSize::bsAll, listed.defs, t.options, t.ui), 0);
    EXPECT_EQ(fileBytes(t.file("a.ico")), (TBytes{'o', 'l', 'd'}));
    EXPECT_TRUE(t.ui.results.empty());
    // Asked for 48 x 48, the icon is re-rendered as a one-image icon at that size.
    t.ui.answers = {R::mrYes};
    EXPECT_EQ(SaveSelected(TBatchFormat::bfICO, TBatchIconSize::bs48, listed.defs, t.options, t.ui), 1);
    EXPECT_EQ(iconImages(q(t.file("a.ico"))), "48x48 32\n");
}

TEST(SaveSelected, TheDestinationComesFromTheOptionTheFolderDialogOrOneDialogPerFile) {
    Save t;
    t.options.DefaultFolder = t.file("missing");
    EXPECT_EQ(t.run(TBatchFormat::bfICO), 0);  // the folder dialog was cancelled
    EXPECT_EQ(t.ui.browsed, 1);
    t.ui.folder = t.out.string() + "/";
    EXPECT_EQ(t.run(TBatchFormat::bfICO), 3);
    EXPECT_TRUE(SafeFileExists(t.file("c.ico")));

    // One dialog per file, even without a default folder; each starts where the last ended,
    // and a cancelled one skips its icon only.
    Save p;
    p.options.PromptForFileName = true;
    p.options.DefaultFolder.clear();
    const auto sub = p.dir("sub");
    p.ui.fileNames = {(sub / "x.ico").string(), std::nullopt, (p.out / "z.ico").string()};
    EXPECT_EQ(p.run(TBatchFormat::bfICO), 2);
    EXPECT_EQ(p.ui.dialogFolders, (std::vector<std::string>{"", sub.string(), sub.string()}));
    EXPECT_TRUE(SafeFileExists(sub / "x.ico"));
    EXPECT_TRUE(SafeFileExists(p.out / "z.ico"));
    EXPECT_EQ(p.ui.browsed, 0);
    EXPECT_THROW(GetSaveTarget(6), EQBException);
    EXPECT_EQ(SaveResultMessage(1, 1), "1 bitmap(s) saved.");
}

namespace {

// Definitions over several files, in the list order given as (file, index), named n0, n1...;
// the reads of each file are counted.
struct ManyFiles : SaveMaterial {
    std::vector<std::unique_ptr<TIconDef>> owned;
    std::vector<TIconDef*> defs;
    std::map<std::string, int> reads;

    explicit ManyFiles(const std::vector<std::pair<std::filesystem::path, int>>& order) {
        for (const auto& [file, index] : order) {
            owned.push_back(std::make_unique<TIconDef>());
            owned.back()->FileName = file;
            owned.back()->IconIndex = index;
            owned.back()->Name = "n" + std::to_string(defs.size());
            defs.push_back(owned.back().get());
        }
    }
    int save(TBatchFormat f, TBatchIconSize s) {
        return SaveSelected(f, s, defs, options, ui, {}, [this](TQBIconLibrary& into, const std::filesystem::path& file) {
            ++reads[file.filename().string()];
            return into.Read(file);
        });
    }
};

}  // namespace

TEST(SaveSelected, ReadsEachSourceFileOnceAndWritesWhatAReadPerIconWrote) {
    Tree files;
    const auto a = files.put("a.dll", peWithGroups(4, 21)), b = files.put("b.dll", peWithGroups(3, 31));
    const auto c = files.put("c.ico", makeIcoFile({dibSpec(16, 4, 41), dibSpec(48, 32, 42)}));
    const std::vector<std::pair<std::filesystem::path, int>> order = {{a, 0}, {b, 0}, {a, 1}, {c, 0},
                                                                      {b, 2}, {a, 3}, {b, 1}, {a, 2}};
    const std::map<std::string, int> once = {{"a.dll", 1}, {"b.dll", 1}, {"c.ico", 1}};
    struct Row {
        TBatchFormat format;
        TBatchIconSize size;
        bool allSizes;
    } rows[] = {
        {TBatchFormat::bfICO, TBatchIconSize::bsAll, true}, {TBatchFormat::bfICO, TBatchIconSize::bsAll, false},
        {TBatchFormat::bfICO, TBatchIconSize::bs48, true},  {TBatchFormat::bfICO, TBatchIconSize::bs16, true},
        {TBatchFormat::bfBMP, TBatchIconSize::bsAll, true}, {TBatchFormat::bfGIF, TBatchIconSize::bs32, true},
    };
    for (const Row& row : rows) {
        ManyFiles t(order);
        t.options.SaveAllSizes = row.allSizes;
        const int saved = t.save(row.format, row.size);
        EXPECT_EQ(t.reads, once);
        // The road before: the file read again for every icon.
        const auto before = t.dir("before");
        const TIconSaveWriter writer(row.allSizes, t.options.SetTransparency);
        const std::string ext = GetSaveTarget(int(row.format)).Extension;
        int written = 0;
        for (std::size_t i = 0; i < order.size(); ++i) {
            TQBIconLibrary library;
            ASSERT_EQ(library.Read(order[i].first).Result, TLoadResult::Read);
            const std::string name = "n" + std::to_string(i) + ext;
            if (!writer.Write(row.format, row.size, *library.Icons.GetIcon(order[i].second), before / name)) continue;
            ++written;
            EXPECT_EQ(fileBytes(t.file(name)), fileBytes((before / name).string())) << name << " " << ext;
        }
        EXPECT_EQ(saved, written) << ext;
        EXPECT_GT(written, 0) << ext;
    }
}

TEST(SaveSelected, AnIndexPastItsFilesEndEndsTheSaveThereWithoutReadingTheFileAgain) {
    Tree files;
    const auto a = files.put("a.dll", peWithGroups(3, 5));
    ManyFiles t({{a, 0}, {a, 1}, {a, 7}, {a, 2}});
    try {
        t.save(TBatchFormat::bfICO, TBatchIconSize::bsAll);
        ADD_FAILURE() << "the save went on past the missing icon";
    } catch (const EQBException& e) {
        EXPECT_EQ(std::string(e.what()), "Error loading icon.");
        EXPECT_EQ(e.Details(), "Invalid icon index.");
    }
    EXPECT_EQ(t.reads, (std::map<std::string, int>{{"a.dll", 1}}));
    EXPECT_TRUE(SafeFileExists(t.file("n1.ico")));
    EXPECT_FALSE(SafeFileExists(t.file("n3.ico")));
    EXPECT_TRUE(t.ui.results.empty());
}

// The icons of a walk in turn, over three modules whose entries alternate: each icon is the
// one its own reading gives, nothing more than the budget is held for later entries, what
// was let go is read again at its turn, and no definition is given what the walk read.
TEST(IconsInTurn, HoldsNoMoreThanItsBudgetAndGivesEachEntryItsOwnIcon) {
    Tree files;
    std::vector<std::filesystem::path> modules;
    for (unsigned m = 0; m < 3; ++m) modules.push_back(files.put("m" + std::to_string(m) + ".dll", peWithGroups(6, 10 * m)));
    std::vector<std::pair<std::filesystem::path, int>> order;
    for (int i = 0; i < 6; ++i)
        for (const auto& module : modules) order.emplace_back(module, i);
    TQBIconLibrary first;
    ASSERT_EQ(first.Read(modules[0]).Result, TLoadResult::Read);
    // An icon costs its images and little more: budgets of a whole module, of two icons, of none.
    const std::uint64_t icon = iconBytes(*first.Icons.GetIcon(0)).size() + 512;
    struct Row {
        std::uint64_t budget;
        int leastReads, mostReads;
    } rows[] = {{TIconsInTurn::kHeldBytes, 3, 3}, {2 * icon, 4, 16}, {0, 16, 16}};  // 16 entries read
    for (const Row& row : rows) {
        ManyFiles t(order);
        t.defs[4]->GetIcon();  // the preview has read this one: the walk borrows it
        int reads = 0;
        TIconsInTurn icons(t.defs, [&](TQBIconLibrary& into, const std::filesystem::path& file) {
            ++reads;
            return into.Read(file);
        }, row.budget);
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (i == 7) {
                icons.Pass(i);  // passed over: whatever it held goes
                continue;
            }
            const std::shared_ptr<const TQBIcon> got = icons.Take(i);
            TQBIconLibrary own;
            ASSERT_EQ(own.Read(order[i].first).Result, TLoadResult::Read);
            EXPECT_EQ(iconBytes(*got), iconBytes(*own.Icons.GetIcon(order[i].second))) << i;
            EXPECT_LE(icons.Held(), row.budget) << i;
            if (i == 4) {
                EXPECT_EQ(got.get(), &t.defs[4]->GetIcon());
            }
        }
        EXPECT_EQ(icons.Held(), 0u);
        EXPECT_GE(reads, row.leastReads) << row.budget;
        EXPECT_LE(reads, row.mostReads) << row.budget;
        for (std::size_t i = 0; i < t.defs.size(); ++i) EXPECT_EQ(t.defs[i]->Loaded(), i == 4) << i;
    }
}

// A write that fails skips its icon and the loop goes on; the end tells how many failed, the
// first and why, as a warning, beside what was saved or in the cancellation. Folders in
// place of the files make the writes fail as any user can meet it.
TEST(SaveSelected, FailedWritesAreCountedAndTheFirstIsToldWithItsReason) {
    struct Row {
        const char* folders;   // of a, b, c, the names taken by folders
        const char* existing;  // files there before, asked about
        std::vector<R> answers;
        int saved;
        std::string told;  // {out} stands for the folder
        bool cancelled;
    };
    const std::string isDir = std::strerror(EISDIR);
    const std::string failedB = "The first: Cannot create file \"{out}/b.ico\". " + isDir;
    const Row rows[] = {
        {"bc", "", {}, 1, "1 icon(s) saved.\r2 icon(s) could not be saved. " + failedB, false},
        {"abc", "", {}, 0, "3 icon(s) could not be saved. The first: Cannot create file \"{out}/a.ico\". " + isDir, false},
        {"b", "c", {R::mrCancel}, 1, "Operation cancelled by user. Saved 1 icon(s).\r1 icon(s) could not be saved. " + failedB, true},
        {"b", "c", {R::mrNo}, 1, "1 icon(s) saved.\r1 icon(s) could not be saved. " + failedB, false},
        {"", "", {}, 3, "3 icon(s) saved.", false},
    };
    for (const Row& row : rows) {
        Save t;
        for (const char* c = row.folders; *c; ++c) t.dir("out/" + std::string(1, *c) + ".ico");
        for (const char* c = row.existing; *c; ++c) writeFile(t.file(std::string(1, *c) + ".ico"), TBytes{'o', 'l', 'd'});
        t.ui.answers.assign(row.answers.begin(), row.answers.end());
        std::string told = row.told;
        for (std::size_t at; (at = told.find("{out}")) != std::string::npos;) told.replace(at, 5, t.out.string());
        try {
            EXPECT_EQ(t.run(TBatchFormat::bfICO), row.saved) << row.folders;
            EXPECT_FALSE(row.cancelled);
            ASSERT_EQ(t.ui.results.size(), 1u) << row.folders;
            EXPECT_EQ(t.ui.results[0], told);
            const bool failed = std::string(row.folders).size() > 0;
            EXPECT_EQ(t.ui.resultTypes[0], failed ? TQBMessageType::mtWarning : TQBMessageType::mtInformation);
        } catch (const ESaveCancelled& e) {
            EXPECT_TRUE(row.cancelled);
            EXPECT_EQ(std::string(e.what()), told);
        }
        int written = 0;
        for (const char* name : {"a.ico", "b.ico", "c.ico"}) written += SafeFileExists(t.file(name)) && fileBytes(t.file(name)) != TBytes{'o', 'l', 'd'};
        EXPECT_EQ(written, row.saved) << row.folders;
    }
    // A reason that does not name its file is told with it.
    TSaveFailures failures;
    failures.Add("/x/a.gif", "No room");
    failures.Add("/x/b.gif", "Other");
    EXPECT_EQ(SaveFailureMessage(2, failures), "2 image(s) could not be saved. The first: /x/a.gif: No room");
    EXPECT_EQ(SaveFailureMessage(1, {}), "");
}

// An icon none of whose images of the choice can be decoded writes nothing and is told among
// the failures; as an icon file its bytes are copied; one image that decodes is enough.
TEST(SaveSelected, AnIconThatCannotBeDecodedIsAFailureOfItsOwnAndNoBlankPicture) {
    Save t;
    const auto bad = t.put("bad.ico", undecodableIcon());
    ManyFiles m({{t.module, 0}, {bad, 0}, {t.module, 1}});
    m.options.DefaultFolder = m.out.string();
    struct Row {
        TBatchFormat format;
        TBatchIconSize size;
        const char* ext;
        int saved;
    } rows[] = {  // every picture format and size is driven through the batch (batch_undecodable.sh)
        {TBatchFormat::bfBMP, TBatchIconSize::bsAll, ".bmp", 2}, {TBatchFormat::bfGIF, TBatchIconSize::bs16, ".gif", 2},
        {TBatchFormat::bfICO, TBatchIconSize::bsAll, ".ico", 3},
    };
    for (const Row& row : rows) {
        std::filesystem::remove_all(m.out);
        std::filesystem::create_directories(m.out);
        m.ui.results.clear();
        EXPECT_EQ(m.save(row.format, row.size), row.saved) << row.ext;
        ASSERT_EQ(m.ui.results.size(), 1u);
        const std::string noun = row.format == TBatchFormat::bfICO ? "icon" : row.format == TBatchFormat::bfBMP ? "bitmap" : "image";
        const std::string file = m.file(std::string("n1") + row.ext);
        if (row.saved == 2) {
            EXPECT_EQ(m.ui.results[0], "2 " + noun + "(s) saved.\r1 " + noun + "(s) could not be saved. The first: Cannot save \"" +
                                           file + "\": none of the icon's images can be decoded.");
            EXPECT_FALSE(std::filesystem::exists(file)) << file;
        } else {
            EXPECT_EQ(m.ui.results[0], "3 icon(s) saved.");
            if (row.size == TBatchIconSize::bsAll) {
                EXPECT_EQ(fileBytes(file), fileBytes(bad.string()));
            }
            EXPECT_TRUE(SafeFileExists(file)) << file;
        }
    }
}

// A stop asked once an entry's save has begun (here as its file is read, on the save's own
// thread) ends the save before that entry's choice tries an image: nothing is written for it,
// even for an icon whose choice would have drawn it (a 16 x 16 re-rendered at 48), and it is
// told as no failure. The entries before it stay written.
TEST(SaveSelected, AStopAskedWhileAnEntryIsChosenEndsTheSaveBeforeItsNextTry) {
    Tree files;
    TRaster clear(1024, 1024);
    clear.Fill(makeArgb(0, 0, 0, 0));
    const auto small = files.put("small.ico", makeIcoFile({dibSpec(16, 4, 2)}));
    const auto late = files.put("late.ico", makeIcoFile(std::vector<ImageSpec>(8, ImageSpec{lateFailingPng(clear), 0, 0, 0, 32})));
    const struct {
        std::vector<std::pair<std::filesystem::path, int>> order;
        const char* told;
        std::size_t written;
    } rows[] = {
        {{{small, 0}}, "Operation cancelled by user. Saved 0 bitmap(s).", 0},
        {{{small, 0}, {late, 0}}, "Operation cancelled by user. Saved 1 bitmap(s).", 1},
    };
    for (const auto& row : rows) {
        ManyFiles t(row.order);
        std::stop_source stop;
        const std::filesystem::path last = row.order.back().first;
        auto reader = [&](TQBIconLibrary& into, const std::filesystem::path& file) {
            if (file == last) stop.request_stop();
            return into.Read(file);
        };
        try {
            SaveSelected(TBatchFormat::bfBMP, TBatchIconSize::bs48, t.defs, t.options, t.ui, stop.get_token(), reader);
            ADD_FAILURE() << "the save was not stopped";
        } catch (const ESaveCancelled& e) {
            EXPECT_EQ(std::string(e.what()), row.told);
        }
        EXPECT_TRUE(t.ui.results.empty());
        EXPECT_EQ(std::size_t(std::distance(std::filesystem::directory_iterator(t.out), {})), row.written);
    }
}
