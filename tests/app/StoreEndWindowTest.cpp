// The main window's end with the settings store held by another program. Offscreen, where
// no one would see a box: the window goes at once (no save waits on its own, nothing says
// the run is "going on"), and the teardown, the store still held after its wait, names on
// stderr all that the run could not save and reports the settings not kept. The store is
// left as it was.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <functional>
#include <memory>
#include <sstream>

#include "app/FakeMainServices.h"
#include "app/ui/FindDlg.h"
#include "app/ui/WindowRoad.h"
#include "framework/ui/QtMessageBoxes.h"
#include "framework/core/RegUtils.h"
#include "support/TempDir.h"

using namespace gs;

TEST(TKAVUMainEnd, AStoreHeldAsTheWindowClosesIsNamedWithAllTheRunCouldNotSave) {
    gstest::qtTestApp();
    gstest::TempDir dir;
    const std::string file = dir / "registry.sqlite3";
    const std::string storage = std::string(kRegAppKey) + "\\Storage";
    TRegistryStore store(file);
    std::unique_ptr<TAppContext> context = InitializeApplication("/opt/glyphscope/glyphscope", store);
    context->Options.ShowTips = false;
    context->StoreWaitAtEnd = std::chrono::milliseconds(50);
    gstest::ScriptedServices services;
    auto window = std::make_unique<TKAVUMain>(*context, services);
    window->show();  // its place is restored, so its close saves it
    QCoreApplication::processEvents();

    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(window->close());
    window.reset();
    std::ostringstream err;
    const TSettingsEnd end = FinalizeApplication(std::move(context), TFinalizeMode::SaveState, nullptr, &err);
    const std::string said = testing::internal::GetCapturedStderr();
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);

    EXPECT_EQ(end, TSettingsEnd::NotKept);
    EXPECT_EQ(said.find("going on"), std::string::npos) << said;
    EXPECT_EQ(err.str(), "glyphscope: the settings store " + file +
                             " is busy (another program is using it); not saved: the window's place, panels and "
                             "toolbars, the recent folders, the recent files, the options and the favourites\n");
    EXPECT_TRUE(services.boxes.empty());
    TRegistryStore after(file);
    EXPECT_TRUE(RegGetValueNames(after, kAppRegRoot, storage).empty());
    EXPECT_FALSE(RegValueExists(after, kAppRegRoot, std::string(kRegAppKey) + "\\Options", "ShowTips"));
}

// A dialog's end saves its settings too: held by another program, they are named by what
// they are (the Find window's searches and choices), never as a window's place.
TEST(TKAVUMainEnd, TheFindWindowsSettingsAreNamedWhenTheStoreDoesNotTakeThem) {
    gstest::qtTestApp();
    gstest::TempDir dir;
    const std::string file = dir / "registry.sqlite3";
    TRegistryStore store(file);
    std::unique_ptr<TAppContext> context = InitializeApplication("/opt/glyphscope/glyphscope", store);
    context->StoreWaitAtEnd = std::chrono::milliseconds(50);
    auto find = std::make_unique<TFindDlg>(nullptr, store, TDialogHooks{});
    find->show();  // its settings are read, so its end saves them
    QCoreApplication::processEvents();

    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.EndRun();  // as at the window's end: a held store keeps the save without waiting
    find->cbText->setEditText("glyph");
    find->actFindExecute();
    find.reset();
    EXPECT_EQ(store.DeferredWhat(), std::vector<std::string>{kFindSavedWhat});
    std::ostringstream err;
    testing::internal::CaptureStderr();
    FinalizeApplication(std::move(context), TFinalizeMode::SaveState, nullptr, &err);
    testing::internal::GetCapturedStderr();
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_NE(err.str().find(std::string("not saved: ") + kFindSavedWhat + ", the options"), std::string::npos)
        << err.str();
}

// The boxes a seen display gets instead, through the program's boxes: the question names
// what it was given under the caption, Retry is its default (Enter answers it) and Cancel its
// answer to Esc; the warning's OK ends it. Neither is answered by a quit the windows left
// queued, nor by its loop ended by anything but a button: the box is asked again.
TEST(TKAVUMainEnd, TheEndsBoxesAreAnsweredOnlyByTheirButtons) {
    gstest::qtTestApp();
    TQtMessageBoxes boxes;
    // What each showing of the box had: title, text, buttons, the default's and Esc's. A quit
    // is left queued first; the first showing is ended without a button, the second by `key`.
    std::vector<std::string> shown;
    auto answerWith = [&shown](Qt::Key key) {
        shown.clear();
        QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
        auto answer = std::make_shared<std::function<void()>>();
        *answer = [answer, key, &shown] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            auto number = [box](QAbstractButton* b) { return QString::number(box->standardButton(b), 16); };
            shown.push_back(QStringList{box->windowTitle(), box->text(), QString::number(box->buttons().size()),
                                        number(box->defaultButton()), number(box->escapeButton())}
                                .join('|')
                                .toStdString());
            if (shown.size() == 1) return box->hide(), QTimer::singleShot(0, *answer);
            QTest::keyClick(box, key);
        };
        QTimer::singleShot(0, *answer);
    };
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        answerWith(key);
        EXPECT_EQ(boxes.AskRetryAtEnd("The settings store /s is busy.", "Glyphscope"), key == Qt::Key_Return);
        const std::string question = "Glyphscope|The settings store /s is busy.|2|80000|400000";  // Retry, Cancel
        EXPECT_EQ(shown, (std::vector<std::string>{question, question}));
    }
    answerWith(Qt::Key_Return);
    boxes.WarnAtEnd("The settings store /s could not be written.", "Glyphscope");
    const std::string warning = "Glyphscope|The settings store /s could not be written.|1|400|400";  // OK
    EXPECT_EQ(shown, (std::vector<std::string>{warning, warning}));
}
