// The window's save and share commands offscreen, with scripted desktop answers: the saving
// page above fifty icons only, the list's commands off during any save, the clipboard's
// bitmap and formats, the image format without asking, and the editor.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListView>
#include <QMimeData>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <deque>
#include <iostream>
#include <functional>
#include <map>

#include "support/QtTestApp.h"
#include "app/SaveMaterial.h"
#include "app/core/AppContext.h"
#include "app/core/AppIdentity.h"
#include "app/ui/IconListView.h"
#include "app/ui/MainServices.h"
#include "app/ui/MainWindow.h"
#include "app/ui/SelectFormatDlg.h"
#include "iconlib/IconLibrary.h"
#include "platform/PrivateTemp.h"
#include "support/BytesRead.h"
#include "support/DialogFrame.h"
#include "support/InflateCount.h"
#include "support/SmallDisk.h"
#include "platform/AtomicFile.h"
#include "platform/Errors.h"

using namespace gs;
using namespace gstest;
using A = TMainAction;

namespace {

struct Box {
    std::string msg;
    int type;
    bool idle, busyPage, removeEnabled;  // the window while the box is up
};

struct ScriptedDesktop : IMainServices, IMessageBoxes {
    TKAVUMain* window = nullptr;
    std::vector<Box> boxes;
    std::deque<TQBMessageResult> answers;
    std::optional<TBatchFormat> format;
    int formatAsked = 0;
    std::vector<std::vector<std::string>> started;
    bool startWorks = true;
    std::function<void()> onQuestion;  // what the user does while a question is up

    TQBMessageResult ShowQBMessage(const std::string& msg, const std::string&, std::uint8_t type, std::uint8_t,
                                   std::uint16_t, std::uint8_t, const std::string&) override {
        // Any save makes the window busy; the saving page shows only for many icons.
        const bool page = window->findChild<QStackedWidget*>("pClient")->currentWidget()->objectName() == "pPleaseWait";
        boxes.push_back({msg, type, window->Idle(), page && window->Busy() == TBusyState::Saving,
                         window->Action(A::actEditRemove)->isEnabled()});
        if (type == int(TQBMessageType::mtQuestion) && onQuestion) onQuestion();
        if (type != int(TQBMessageType::mtQuestion) || answers.empty()) return TQBMessageResult::mrOK;
        const TQBMessageResult next = answers.front();
        answers.pop_front();
        return next;
    }
    void ShowQBMessageDetails(const std::string& msg, const std::string&, const std::string&, std::uint8_t type,
                              std::uint8_t, const std::string&, bool) override {
        boxes.push_back({msg, type, true, false, false});
    }
    IMessageBoxes& Boxes() override { return *this; }
    std::optional<std::string> BrowseForFolder(QWidget*, const std::string&, const std::string&, int) override { return {}; }
    std::optional<std::string> OpenFileName(QWidget*, const TOpenDialogSpec&) override { return {}; }
    std::optional<TBatchFormat> AskImageFormat(QWidget*) override {
        ++formatAsked;
        return format;
    }
    bool Start(const std::vector<std::string>& argv) override {
        started.push_back(argv);
        return startWorks;
    }
    bool ProgramAvailable(const std::string&) override { return true; }
    int MemoryLoad() override { return 0; }
    void Terminate() override {}
};

struct Window : Tree {
    TRegistryStore store{":memory:"};
    TAppContext context{store};
    ScriptedDesktop desktop;
    std::unique_ptr<TKAVUMain> w;
    std::filesystem::path out = dir("out");

    Window() {
        qtTestApp();
        if (!hasApplication()) installApplication(makeApplicationDescriptor("/opt/glyphscope/glyphscope"));
        context.Options.DefaultFolder = out.string();
        w = std::make_unique<TKAVUMain>(context, desktop);
        desktop.window = w.get();
    }
    void list(const std::filesystem::path& source) {
        QEventLoop loop;
        QObject::connect(w.get(), &TKAVUMain::ExtractionEnded, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);  // a bound for "it ends", not a measure
        w->Guard([&] {
            if (std::filesystem::is_directory(source)) w->SelectFolder(source.string());
            else w->SelectFile(source.string());
        });
        if (w->ExtractionRunning()) loop.exec();
        QCoreApplication::processEvents();
        w->ListView().Model().Flush();
    }
    // Six modules of ten icons each, listed.
    void listSixModules() {
        const auto src = dir("src");
        for (int i = 0; i < 6; ++i) writeFile((src / ("m" + std::to_string(i) + ".dll")).string(), peWithGroups(10, unsigned(i)));
        list(src);
    }
    void select(int n) {
        TIconListView& lv = w->ListView();
        lv.Selection().clearSelection();
        for (int i = 0; i < n; ++i) lv.Selection().select(lv.IconView()->model()->index(i, 0), QItemSelectionModel::Select);
        QCoreApplication::processEvents();  // the window's states follow the selection now
    }
    // As the menu runs it: only when enabled, errors to the window's handler; a save it
    // starts runs on a worker, and is waited for.
    void run(A id) {
        w->Guard([&] { w->Execute(id); });
        QElapsedTimer bound;  // for "it ends", not a measure
        bound.start();
        while (!w->Idle() && bound.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        ASSERT_TRUE(w->Idle());
    }
    std::size_t written() const {
        return std::size_t(std::distance(std::filesystem::directory_iterator(out), std::filesystem::directory_iterator()));
    }
};

}  // namespace

TEST(SaveWindow, FiftyOneIconsShowTheSavingPageFiftyDoNotAndTheListStaysLockedEitherWay) {
    Window t;
    t.listSixModules();
    for (int n : {51, 50}) {
        t.desktop.boxes.clear();
        std::filesystem::remove_all(t.out);
        std::filesystem::create_directory(t.out);
        t.select(n);
        t.run(A::actIconSaveIcons);
        ASSERT_EQ(t.desktop.boxes.size(), 1u);
        const Box& result = t.desktop.boxes[0];
        EXPECT_EQ(result.msg, std::to_string(n) + " icon(s) saved.");
        EXPECT_EQ(result.busyPage, n > 50) << n;
        EXPECT_FALSE(result.idle) << n;
        EXPECT_FALSE(result.removeEnabled) << n;
        EXPECT_TRUE(t.w->Idle());
        EXPECT_EQ(t.w->findChild<QStackedWidget*>("pClient")->currentWidget()->objectName(), "pDefault");
    }
    // Every file exists now: Yes, then Cancel, reported through the window's handler.
    t.desktop.boxes.clear();
    t.desktop.answers = {TQBMessageResult::mrYes, TQBMessageResult::mrCancel};
    t.run(A::actIconSaveIcons);
    ASSERT_EQ(t.desktop.boxes.size(), 3u);
    EXPECT_EQ(t.desktop.boxes[2].msg, "Operation cancelled by user. Saved 1 icon(s).");
    EXPECT_TRUE(t.w->Idle());
    EXPECT_EQ(t.written(), 50u);
}

// The saving page shows its animation and the bottom bar, but no Stop button: a save ends
// by itself or by the user's Cancel to a question.
TEST(SaveWindow, TheSavingPageShowsNoStopButtonAndTakesNoRenameMeanwhile) {
    Window t;
    t.listSixModules();
    t.w->show();
    t.select(51);
    t.run(A::actIconSaveIcons);
    ASSERT_EQ(t.written(), 51u);
    // Every file exists now: the first replace question is up while the page shows.
    t.desktop.boxes.clear();
    t.desktop.answers = {TQBMessageResult::mrCancel};
    bool stopShown = true, animationShown = false, bottomShown = false, renamed = true;
    t.desktop.onQuestion = [&] {
        stopShown = t.w->findChild<QWidget*>("cmdStop")->isVisible();
        animationShown = t.w->findChild<QWidget*>("anSavePleaseWait")->isVisible();
        bottomShown = t.w->findChild<QWidget*>("pBottom")->isVisible();
        // A caption editor left open commits now: the save's worker reads the names.
        TIconListModel& model = t.w->ListView().Model();
        renamed = model.setData(model.index(0, 0), "renamed", Qt::EditRole);
    };
    t.run(A::actIconSaveIcons);
    EXPECT_FALSE(stopShown);
    EXPECT_TRUE(animationShown);
    EXPECT_TRUE(bottomShown);
    EXPECT_FALSE(renamed);
    ASSERT_EQ(t.desktop.boxes.size(), 2u);
    EXPECT_TRUE(t.desktop.boxes[0].busyPage);
    EXPECT_EQ(t.desktop.boxes[1].msg, "Operation cancelled by user. Saved 0 icon(s).");
    EXPECT_TRUE(t.w->Idle());
    EXPECT_EQ(t.w->findChild<QStackedWidget*>("pClient")->currentWidget()->objectName(), "pDefault");
    EXPECT_EQ(t.written(), 51u);
}

TEST(SaveWindow, ASaveThatFailsShowsItsReasonAndLeavesTheWindowIdle) {
    Window t;
    const auto module = t.put("gone.dll", peWithGroups(2));
    t.list(module);
    t.select(2);
    std::filesystem::remove(module);  // the icons are read again from their file when saved
    t.run(A::actIconSaveIcons);
    ASSERT_EQ(t.desktop.boxes.size(), 1u);
    EXPECT_EQ(t.desktop.boxes[0].msg, "Invalid file name.");
    EXPECT_EQ(t.desktop.boxes[0].type, int(TQBMessageType::mtWarning));
    EXPECT_TRUE(t.w->Idle());
    EXPECT_EQ(t.written(), 0u);
}

TEST(SaveWindow, TheClipboardGetsTheBitmapOfTheCommand) {
    Window t;
    t.list(t.put("three.dll", peWithThreeSizes()));
    t.select(1);
    const std::pair<A, QSize> rows[] = {{A::actEditCopyToClipboard, {102, 50}},
                                        {A::actEditCopy48x48ToClipboard, {48, 48}},
                                        {A::actEditCopy16x16ToClipboard, {16, 16}}};
    for (const auto& [action, size] : rows) {
        QGuiApplication::clipboard()->clear();
        t.run(action);
        EXPECT_EQ(QGuiApplication::clipboard()->image().size(), size);
    }
    EXPECT_TRUE(t.desktop.boxes.empty());
}

TEST(SaveWindow, ImagesTakeTheDefaultFormatWithoutAskingOrTheDialogsAnswer) {
    Window t;
    t.list(t.put("m.dll", peWithGroups(2)));
    t.select(2);
    t.context.Options.PromptForImageFormat = false;
    t.context.Options.DefaultImageFormat = 1;
    t.run(A::actIconSave32x32Images);
    EXPECT_EQ(t.desktop.formatAsked, 0);
    EXPECT_TRUE(SafeFileExists(t.out / "m_1.jpg"));
    EXPECT_TRUE(SafeFileExists(t.out / "m_2.jpg"));
    t.context.Options.PromptForImageFormat = true;
    t.run(A::actIconSaveImages);  // cancelled
    EXPECT_EQ(t.desktop.formatAsked, 1);
    EXPECT_EQ(t.written(), 2u);
    t.desktop.format = TBatchFormat::bfWMF;
    t.run(A::actIconSaveImages);
    EXPECT_TRUE(SafeFileExists(t.out / "m_2.wmf"));

    TSelectFormatDlg dialog;
    EXPECT_TRUE(gstest::HasDialogFrame(dialog));
    EXPECT_EQ(dialog.Format(), TBatchFormat::bfGIF);
    // The question offers the formats in the table's order, under the table's captions.
    const std::pair<QRadioButton*, const char*> captions[] = {{dialog.radGIF, "CompuServe &GIF Image (*.GIF)"},
                                                              {dialog.radJPG, "&JPEG Image File (*.JPG)"},
                                                              {dialog.radWMF, "&Windows Meta File (*.WMF)"},
                                                              {dialog.radTIF, "&Tagged Image File Format (*.TIF)"}};
    const std::vector<TBatchFormat> offered = ImageChoiceFormats();
    ASSERT_EQ(offered.size(), std::size(captions));
    for (std::size_t i = 0; i < offered.size(); ++i) {
        EXPECT_EQ(captions[i].first->text().toStdString(), captions[i].second);
        EXPECT_EQ(ImageFormatOf(offered[i]).ChoiceCaption, std::string(captions[i].second));
        EXPECT_EQ(captions[i].first->objectName().toStdString(), std::string("rad") + ImageFormatOf(offered[i]).Word);
    }
    const std::pair<QRadioButton*, TBatchFormat> radios[] = {
        {dialog.radJPG, TBatchFormat::bfJPG}, {dialog.radWMF, TBatchFormat::bfWMF}, {dialog.radTIF, TBatchFormat::bfTIF}};
    for (const auto& [radio, format] : radios) {
        radio->setChecked(true);
        EXPECT_EQ(dialog.Format(), format);
    }
}

TEST(SaveWindow, TheEditorGetsTheWholeIconAndAFailedStartReachesTheHandler) {
    Window t;
    t.list(t.put("three.dll", peWithThreeSizes()));
    t.select(1);
    t.run(A::actIconEditIcon);  // no editor set: the command is off
    EXPECT_TRUE(t.desktop.started.empty());
    t.context.Options.IconEditApp = "icon-editor";
    t.run(A::actIconEditIcon);
    ASSERT_EQ(t.desktop.started.size(), 1u);
    ASSERT_EQ(t.desktop.started[0].size(), 2u);
    EXPECT_EQ(t.desktop.started[0][0], "icon-editor");
    EXPECT_EQ(iconImages(q(t.desktop.started[0][1])), "16x16 8\n32x32 8\n48x48 32\n");
    t.desktop.startWorks = false;
    t.run(A::actIconEditIcon);
    ASSERT_EQ(t.desktop.boxes.size(), 1u);
    EXPECT_EQ(t.desktop.boxes[0].msg, "There was an error running the external application.");
    t.desktop.boxes.clear();
    // The editor's file is handed over: it lives outside the folder removed at exit.
    EXPECT_EQ(std::filesystem::path(t.desktop.started[0][1]).parent_path(), HandOverFolder());
    std::filesystem::remove_all(HandOverFolder());
}

// A save into a folder on a full disk goes on past every write that fails, and its result
// says how many were saved, how many could not be, why, and the first of them.
TEST(SaveWindow, AFullDiskIsToldWithHowManyFailedWhyAndTheFirst) {
    Window t;
    t.listSixModules();
    t.select(60);
    SmallDisk disk(t.out, 12 * 4096);
    std::optional<FileSizeLimit> limit;
    std::string reason = std::strerror(ENOSPC);
    if (!disk.mounted) {
        std::cerr << "no tmpfs could be mounted (" << disk.refused << "): writes fail past a file-size limit instead\n";
        limit.emplace(1024);
        ASSERT_TRUE(limit->set);
        reason = std::strerror(EFBIG);
    }
    // The input: a file larger than the room there is cannot be written.
    ASSERT_THROW(writeFileAtomically(t.out / "probe", TBytes(64 * 1024, 1)), EFCreateError);
    ASSERT_EQ(t.written(), 0u);
    t.run(A::actIconSaveIcons);
    limit.reset();
    const std::size_t saved = t.written();
    if (disk.mounted) {
        EXPECT_GT(saved, 0u);
        EXPECT_LT(saved, 60u);
    }
    ASSERT_EQ(t.desktop.boxes.size(), 1u);
    const Box& box = t.desktop.boxes[0];
    EXPECT_EQ(box.type, int(TQBMessageType::mtWarning));
    EXPECT_FALSE(box.idle);  // told before the window leaves its busy state
    const std::string head = (saved > 0 ? std::to_string(saved) + " icon(s) saved.\r" : std::string()) +
                             std::to_string(60 - saved) + " icon(s) could not be saved. The first: Cannot create file \"";
    const std::string tail = "\". " + reason;
    ASSERT_GT(box.msg.size(), head.size() + tail.size());
    EXPECT_EQ(box.msg.substr(0, head.size()), head);
    EXPECT_EQ(box.msg.substr(box.msg.size() - tail.size()), tail);
    const std::filesystem::path first = box.msg.substr(head.size(), box.msg.size() - head.size() - tail.size());
    EXPECT_EQ(first.parent_path(), t.out);
    EXPECT_EQ(first.extension(), ".ico");
    EXPECT_FALSE(std::filesystem::exists(first)) << first;
}

// An icon none of whose images can be decoded writes no blank picture: the result tells it
// among the failures, naming its file; as an icon file its images are copied as they are.
TEST(SaveWindow, AnIconThatCannotBeDecodedIsToldInTheResult) {
    Window t;
    const auto src = t.dir("src");
    t.put("src/good.dll", peWithGroups(2));
    const auto bad = t.put("src/bad.ico", undecodableIcon());
    t.list(src);
    ASSERT_EQ(t.w->IconCount(), 3);
    t.select(3);
    t.run(A::actIconSaveBitmaps);
    ASSERT_EQ(t.desktop.boxes.size(), 1u);
    EXPECT_EQ(t.desktop.boxes[0].msg, "2 bitmap(s) saved.\r1 bitmap(s) could not be saved. The first: Cannot save \"" +
                                          (t.out / "bad_1.bmp").string() + "\": none of the icon's images can be decoded.");
    EXPECT_EQ(t.desktop.boxes[0].type, int(TQBMessageType::mtWarning));
    EXPECT_EQ(t.written(), 2u);
    EXPECT_FALSE(std::filesystem::exists(t.out / "bad_1.bmp"));
    t.desktop.boxes.clear();
    t.run(A::actIconSaveIcons);
    ASSERT_EQ(t.desktop.boxes.size(), 1u);
    EXPECT_EQ(t.desktop.boxes[0].msg, "3 icon(s) saved.");
    EXPECT_EQ(t.desktop.boxes[0].type, int(TQBMessageType::mtInformation));
    EXPECT_EQ(fileBytes((t.out / "bad_1.ico").string()), fileBytes(bad.string()));
}

// Entries whose 48 images all fail late (each a whole decode, 1024 rows inflated, to refuse),
// saved or copied at a size they lack: each entry's choice tries no more of them than one
// choice may (16 of 1024 x 1024), nothing is written, and each entry is told as one whose
// images cannot be decoded.
TEST(SaveWindow, ImagesThatFailLateAreTriedNoMoreThanOneChoiceAllowsWhenSavedOrCopied) {
    Window t;
    TRaster clear(1024, 1024);
    clear.Fill(makeArgb(0, 0, 0, 0));
    const TBytes late = makeIcoFile(std::vector<ImageSpec>(48, ImageSpec{lateFailingPng(clear), 0, 0, 0, 32}));
    t.put("src/a.ico", late);
    t.put("src/b.ico", late);
    t.list(t.dir("src"));
    ASSERT_EQ(t.w->IconCount(), 2);
    const std::uint64_t rows = 1024 * (1 + 4 * 1024);  // what one try inflates
    const struct {
        A action;
        int selected;
        std::uint64_t tries;
        const char* told;
    } cases[] = {
        {A::actIconSave48x48Bitmaps, 2, 32, "2 bitmap(s) could not be saved. The first: Cannot save \""},
        {A::actIconSave16x16Icons, 2, 32, "2 icon(s) could not be saved. The first: Cannot save \""},
        {A::actEditCopy32x32ToClipboard, 1, 16, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.action));
        t.desktop.boxes.clear();
        QGuiApplication::clipboard()->clear();
        t.select(c.selected);
        t.w->alMainUpdate();  // the preview of the selection, which has budgets of its own
        const std::uint64_t before = inflatedBytes();
        t.run(c.action);
        EXPECT_EQ((inflatedBytes() - before) / rows, c.tries);
        EXPECT_EQ(t.written(), 0u);
        if (!c.told) {
            EXPECT_TRUE(t.desktop.boxes.empty());
            EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
            continue;
        }
        ASSERT_EQ(t.desktop.boxes.size(), 1u);
        EXPECT_EQ(t.desktop.boxes[0].msg.rfind(c.told, 0), 0u) << t.desktop.boxes[0].msg;
        EXPECT_NE(t.desktop.boxes[0].msg.find("none of the icon's images can be decoded."), std::string::npos);
    }
}

// Three modules of the same name in three folders, arranged by name: their numbered names
// sort as text (m_1, m_10, m_100, m_101, m_11...), so the save meets the modules' entries
// in turns, and their icons (63 MB) outgrow what a save holds for later entries. Every file
// is the icon its entry names, what was let go was read again, and the listed definitions
// are left as they were: a save gives them no icons to keep.
TEST(SaveWindow, ManyIconsOfInterleavedModulesAreEachWrittenAndNoneIsKeptByTheList) {
    Window t;
    const auto src = t.dir("src");
    std::uint64_t moduleBytes = 0;
    for (unsigned m = 0; m < 3; ++m) {
        std::vector<PeResource> res;
        for (unsigned g = 0; g < 50; ++g) {
            const auto id = std::uint16_t(2 * g + 1);
            const ImageSpec a = dibSpec(256, 32, 100 * m + g), b = dibSpec(192, 32, 100 * m + g + 50);
            res.push_back({RT_ICON, id, "", 0x0409, a.data});
            res.push_back({RT_ICON, std::uint16_t(id + 1), "", 0x0409, b.data});
            res.push_back({RT_GROUP_ICON, std::uint16_t(g + 1), "", 0x0409, makeGroup({a, b}, {id, std::uint16_t(id + 1)})});
        }
        moduleBytes += std::filesystem::file_size(t.put("src/d" + std::to_string(m) + "/m.dll", makePeModule(res)));
    }
    t.context.Options.IncludeSubfolders = true;
    t.context.Options.PromptForFileName = false;
    t.context.Options.SaveAllSizes = true;
    t.list(src);
    ASSERT_EQ(t.w->IconCount(), 150);
    t.run(A::actArrangeByFile);
    t.run(A::actArrangeByName);  // ascending, after another column
    t.select(150);
    const std::vector<TIconDef*> defs = t.w->SelectedInListOrder();
    ASSERT_EQ(defs.size(), 150u);
    ASSERT_EQ(defs[0]->Name + " " + defs[3]->Name, "m_1 m_101");
    int turns = 0;
    for (std::size_t i = 1; i < defs.size(); ++i) turns += defs[i]->FileName != defs[i - 1]->FileName;
    ASSERT_GE(turns, 20) << "the entries of the modules do not alternate";
    std::vector<bool> loadedBefore;
    for (const TIconDef* def : defs) loadedBefore.push_back(def->Loaded());
    ASSERT_LE(std::count(loadedBefore.begin(), loadedBefore.end(), true), 1);

    const std::uint64_t before = bytesRead();
    t.run(A::actIconSaveIcons);
    // The three modules are of one size: a fourth reading is one read again.
    EXPECT_GE(bytesRead() - before, moduleBytes + moduleBytes / 3) << "no module was read again: the save held every icon";
    ASSERT_EQ(t.desktop.boxes.size(), 1u);
    EXPECT_EQ(t.desktop.boxes[0].msg, "150 icon(s) saved.");
    EXPECT_EQ(t.written(), 150u);
    std::map<std::filesystem::path, TQBIconLibrary> own;
    for (std::size_t i = 0; i < defs.size(); ++i) {
        SCOPED_TRACE(defs[i]->Name);
        EXPECT_EQ(defs[i]->Loaded(), loadedBefore[i]);
        TQBIconLibrary& library = own[defs[i]->FileName];
        if (library.Icons.Count() == 0) {
            ASSERT_EQ(library.Read(defs[i]->FileName).Result, TLoadResult::Read);
        }
        EXPECT_EQ(fileBytes((t.out / (defs[i]->Name + ".ico")).string()), iconBytes(*library.Icons.GetIcon(defs[i]->IconIndex)));
    }
}
