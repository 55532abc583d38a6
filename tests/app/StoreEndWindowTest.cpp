// The main window's end with the settings store held by another program, offscreen, where
// no one would see a box: the window goes at once (no save waits on its own, nothing says
// the run is "going on"), and the teardown, the store still held after its wait, names on
// stderr all that the run could not save and reports the settings not kept. The store is
// left as it was.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <sstream>

#include "app/FakeMainServices.h"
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
