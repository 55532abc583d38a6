#pragma once
// The program's process-wide state, made by start-up and released by teardown: the
// descriptor (installed for application()), the options and the find record, next to the
// settings store they come from.
#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/core/Favorites.h"
#include "app/core/Options.h"
#include "framework/core/MessageBoxes.h"
#include "platform/RegistryStore.h"

namespace gs {

// Where the last search looked and what it found; a new search starts at the top.
struct TFindInfo {
    std::uint8_t Where = 0;  // 0 icon name, 1 original file, 2 both
    std::string Text;
    bool MatchCase = false;
    int LastIndex = -1;
};

// How long the end of a window run waits for another process to let go of the store, once
// for every change the store kept back, before it asks (or says) what is not saved.
inline constexpr std::chrono::seconds kStoreWaitAtEnd{10};

class TAppContext {
public:
    explicit TAppContext(TRegistryStore& store) : Store(store) {}

    TRegistryStore& Store;
    TKAVUOptions Options;
    TFindInfo FindInfo;
    TFavoritesFolder Favorites;
    // Set when the tree changed since the Favorites menu was last built (and at start).
    bool FavoritesModified = true;
    // What the user is to be told about the settings store and has not been yet: what the
    // store said (damaged and moved aside, busy, unusable, read-only) and which of the
    // run's settings could not be read (and so are not saved over).
    std::vector<std::string> StoreNotices;
    // How long a window's end waits for another program to let go of the store.
    std::chrono::milliseconds StoreWaitAtEnd = kStoreWaitAtEnd;
};

// What teardown keeps of the run's state.
enum class TFinalizeMode {
    SaveState,    // the options go back to the store (the window's end)
    DiscardState  // nothing is written (a batch run, which never changes the options)
};

// The set-up every mode shares, in order: the descriptor filled for the program file and
// installed; "Location" and "Version" written under the application key (failures
// ignored); the options loaded over their defaults; the favourites loaded; a fresh find
// record.
std::unique_ptr<TAppContext> InitializeApplication(const std::string& exeName, TRegistryStore& store);

// The notices not yet told, with any the store said since, each a sentence without the
// program's prefix; the context's list is emptied.
std::vector<std::string> TakeStoreNotices(TAppContext& context);

// Asked when the store is still held at the end of a window run, with what would be lost
// (the store's path and the settings not saved): true to wait and try again, false to end
// without them.
using TStoreBusyQuestion = std::function<bool(const std::string& message)>;

// Told, where someone sees it, when some of the run's settings could not be saved for a
// reason other than a busy store (a full disk, an I/O error): the store's path, the reason
// and what was not saved.
using TStoreFailureNotice = std::function<void(const std::string& message)>;

// The question and the notice as last words of `boxes`, under the program's title.
TStoreBusyQuestion StoreBusyQuestionIn(IMessageBoxes& boxes);
TStoreFailureNotice StoreFailureNoticeIn(IMessageBoxes& boxes);

// What became of the run's settings at its end.
enum class TSettingsEnd {
    Kept,       // in the store (or nothing to keep)
    LeftByUser, // the store stayed busy and the user chose to end without them
    NotKept     // the store stayed busy and no one was there to ask, or refused a write for
                // another reason: said on stderr
};

// Saves what the mode keeps (the options, then the favourites), then takes the descriptor
// back. At a window's end (SaveState) every change a busy store kept back is waited for
// once more (kStoreWaitAtEnd); while some remain, `askRetry` is asked (when given), and
// what is finally not saved is said on `err`. Settings the store refused for any other
// reason are said on `err` too, and shown through `warn` (when given).
TSettingsEnd FinalizeApplication(std::unique_ptr<TAppContext> context, TFinalizeMode mode,
                                 const TStoreBusyQuestion& askRetry = {}, std::ostream* err = nullptr,
                                 const TStoreFailureNotice& warn = {});

}  // namespace gs
