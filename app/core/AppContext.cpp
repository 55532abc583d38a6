#include "app/core/AppContext.h"

#include <algorithm>
#include <iostream>
#include <utility>

#include "app/core/AppIdentity.h"
#include "framework/core/RegUtils.h"
#include "platform/Errors.h"

namespace gs {

namespace {

constexpr const char* kLocationValue = "Location";
constexpr const char* kVersionValue = "Version";
constexpr const char* kOptionsUnread =
    "the options could not be read from the settings store; this run uses their defaults and keeps no change to them";
constexpr const char* kFavoritesUnread =
    "the favourites could not be read from the settings store; this run shows none and keeps no change to them";
constexpr const char* kFavoritesTooDeep =
    "the favourites in the settings store are nested more than 64 folders deep; this run shows the first 64 levels "
    "and keeps no change to them";

std::string joinedWhat(const std::vector<std::string>& what) {
    std::string text;
    for (std::size_t i = 0; i < what.size(); ++i)
        text += (i == 0 ? "" : i + 1 == what.size() ? " and " : ", ") + what[i];
    return text;
}

// Waits once more for every change the store kept back; asks while some of the run's
// settings remain. Changes kept without a name (where the program lives, say) are worth no
// wait of their own: they get their last chance and go with the run.
TSettingsEnd keepSettings(TRegistryStore& store, std::chrono::milliseconds wait, const TStoreBusyQuestion& askRetry,
                          std::ostream& err) {
    if (store.DeferredWhat().empty()) {
        store.FlushDeferred();
        return TSettingsEnd::Kept;
    }
    while (!store.FlushDeferred(wait)) {
        const std::vector<std::string> named = store.DeferredWhat();
        if (named.empty()) break;
        const std::string what = joinedWhat(named);
        const std::string busy = "The settings store " + store.Location() + " is busy: another program is using it.";
        if (askRetry && askRetry(busy + "\n\nNot saved yet: " + what +
                                 ".\n\nRetry saves them once the other program lets go of the store; Cancel ends "
                                 "without saving them.")) {
            continue;
        }
        err << kMessagePrefix << "the settings store " << store.Location()
            << " is busy (another program is using it); not saved: " << what << std::endl;
        store.DropDeferred();  // what they would write goes with this run
        return askRetry ? TSettingsEnd::LeftByUser : TSettingsEnd::NotKept;
    }
    return TSettingsEnd::Kept;
}

// Tells the settings the store refused for a reason other than being busy, one line per
// reason on `err`, and all of them through `warn`: true when there were some.
bool tellFailedSaves(const TRegistryStore& store, const TStoreFailureNotice& warn, std::ostream& err) {
    std::vector<std::pair<std::string, std::vector<std::string>>> byReason;
    for (const TRegistryStore::TFailedWrite& failed : store.FailedWrites()) {
        auto same = std::find_if(byReason.begin(), byReason.end(),
                                 [&](const auto& entry) { return entry.first == failed.reason; });
        if (same == byReason.end()) same = byReason.insert(byReason.end(), {failed.reason, {}});
        same->second.push_back(failed.what);
    }
    std::string shown;
    for (const auto& [reason, what] : byReason) {
        err << kMessagePrefix << "the settings store " << store.Location() << " could not be written (" << reason
            << "); not saved: " << joinedWhat(what) << std::endl;
        shown += (shown.empty() ? "" : "\n\n") + std::string("The settings store ") + store.Location() +
                 " could not be written: " + reason + ".\n\nNot saved: " + joinedWhat(what) + ".";
    }
    if (warn && !shown.empty()) warn(shown);
    return !shown.empty();
}

}  // namespace

std::unique_ptr<TAppContext> InitializeApplication(const std::string& exeName, TRegistryStore& store) {
    std::unique_ptr<TQBApplication> descriptor = makeApplicationDescriptor(exeName);
    const RegRootId root = descriptor->RegRoot;
    const std::string appKey = descriptor->RegAppKey;
    RegWriteString(store, root, appKey, kLocationValue, descriptor->AppPath);
    RegWriteString(store, root, appKey, kVersionValue, descriptor->VersionText);
    installApplication(std::move(descriptor));
    auto context = std::make_unique<TAppContext>(store);
    const bool optionsRead = context->Options.Load(store, root, appKey);
    const TFavoritesLoad favorites = context->Favorites.Load(store, root, FavoritesKey(appKey));
    context->StoreNotices = store.TakeNotices();
    if (!optionsRead) context->StoreNotices.push_back(kOptionsUnread);
    if (favorites == TFavoritesLoad::Unread) context->StoreNotices.push_back(kFavoritesUnread);
    if (favorites == TFavoritesLoad::TooDeep) context->StoreNotices.push_back(kFavoritesTooDeep);
    return context;
}

TStoreBusyQuestion StoreBusyQuestionIn(IMessageBoxes& boxes) {
    return [&boxes](const std::string& message) { return boxes.AskRetryAtEnd(message, kAppTitle); };
}

TStoreFailureNotice StoreFailureNoticeIn(IMessageBoxes& boxes) {
    return [&boxes](const std::string& message) { boxes.WarnAtEnd(message, kAppTitle); };
}

std::vector<std::string> TakeStoreNotices(TAppContext& context) {
    std::vector<std::string> notices = std::exchange(context.StoreNotices, {});
    for (std::string& said : context.Store.TakeNotices()) notices.push_back(std::move(said));
    return notices;
}

TSettingsEnd FinalizeApplication(std::unique_ptr<TAppContext> context, TFinalizeMode mode,
                                 const TStoreBusyQuestion& askRetry, std::ostream* err,
                                 const TStoreFailureNotice& warn) {
    TSettingsEnd end = TSettingsEnd::Kept;
    if (context && mode == TFinalizeMode::SaveState && hasApplication()) {
        const TQBApplication& app = application();
        context->Store.EndRun();
        context->Options.Save(context->Store, app.RegRoot, app.RegAppKey);
        context->Favorites.Save(context->Store, app.RegRoot, FavoritesKey(app.RegAppKey));
        std::ostream& told = err ? *err : std::cerr;
        end = keepSettings(context->Store, context->StoreWaitAtEnd, askRetry, told);
        if (tellFailedSaves(context->Store, warn, told)) end = TSettingsEnd::NotKept;
    } else if (context) {
        // Writes kept back while another process held the store get their last chance.
        context->Store.FlushDeferred();
    }
    context.reset();
    if (hasApplication()) uninstallApplication();
    return end;
}

}  // namespace gs
