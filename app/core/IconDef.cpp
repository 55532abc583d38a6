#include "app/core/IconDef.h"

#include <algorithm>
#include <exception>
#include <iterator>

#include "framework/core/Exceptions.h"
#include "framework/core/FileUtils.h"
#include "platform/Errors.h"

namespace gs {

namespace {

constexpr const char* kInvalidIconIndex = "Invalid icon index.";
constexpr const char* kUndefinedFileName = "Undefined file name.";
constexpr const char* kInvalidFileName = "Invalid file name.";
constexpr const char* kErrorLoadingIcon = "Error loading icon.";
constexpr const char* kNoIconsAnyMore = "The file holds no icons that can be read any more.";

EQBException invalidIndex(int index) {
    return EQBException(kInvalidIconIndex, std::to_string(index) + " is not a valid icon index.",
                        TQBSeverity::Warning);
}

// The library of the file, or the reason it holds none any more.
void readLibrary(const TIconFileReader& reader, const std::filesystem::path& fileName, TQBIconLibrary& library) {
    const TIconsRead read = reader(library, fileName);
    switch (read.Result) {
        case TLoadResult::Read: return;
        case TLoadResult::NoIcons: throw EReadError(kNoIconsAnyMore);
        case TLoadResult::Refused:
        case TLoadResult::Failed: throw EReadError(read.Reason.empty() ? kNoIconsAnyMore : read.Reason);
    }
}

// GetIcon's checks before its file is read.
void checkSource(const TIconDef& def) {
    if (def.IconIndex < 0) throw invalidIndex(def.IconIndex);
    if (def.FileName.empty()) throw EQBException(kUndefinedFileName, "", TQBSeverity::Warning);
    if (!SafeFileExists(def.FileName))
        throw EQBException(kInvalidFileName, "File '" + def.FileName.string() + "' no longer exists.",
                           TQBSeverity::Warning);
}

// Whatever went wrong while reading, the user is told that loading failed and why.
template <class Read>
decltype(auto) loading(Read read) {
    try {
        return read();
    } catch (const std::exception& e) {
        throw EQBException(kErrorLoadingIcon, e.what(), TQBSeverity::Warning);
    }
}

// A copy of the library's icon at `index`, sharing its image data.
std::unique_ptr<TQBIcon> copyOf(const TQBIconLibrary& library, int index) {
    auto icon = std::make_unique<TQBIcon>();
    icon->Assign(*library.Icons.GetIcon(index));
    return icon;
}

// What holding an icon costs: its images' data and a little for each object.
std::uint64_t bytesOf(const TQBIcon& icon) {
    constexpr std::uint64_t kObjectBytes = 128;
    std::uint64_t bytes = kObjectBytes;
    for (std::uint16_t i = 0; i < icon.Images().Count(); ++i)
        bytes += kObjectBytes + icon.Images().GetImage(i)->Data().size();
    return bytes;
}

}  // namespace

TIconsRead ReadIconFile(TQBIconLibrary& into, const std::filesystem::path& file) { return into.Read(file); }

TQBIcon& TIconDef::GetIcon() {
    if (icon_) return *icon_;
    return TIconSetLoader({this}).GetIcon(*this);
}

TIconSetLoader::TIconSetLoader(const std::vector<TIconDef*>& defs, TIconFileReader reader)
    : reader_(std::move(reader)) {
    for (TIconDef* def : defs)
        if (def && !def->Loaded()) files_[def->FileName.string()].waiting.push_back(def);
}

TQBIcon& TIconSetLoader::GetIcon(TIconDef& def) {
    if (def.Loaded()) return def.GetIcon();
    checkSource(def);
    TSourceFile& file = files_[def.FileName.string()];
    return loading([&]() -> TQBIcon& {
        // A file read already is read again only for a definition from outside the set.
        if (file.icons < 0 || def.IconIndex < file.icons) readFile(file, def);
        if (!def.Loaded()) throw invalidIndex(def.IconIndex);
        return def.GetIcon();
    });
}

void TIconSetLoader::readFile(TSourceFile& file, TIconDef& asking) {
    TQBIconLibrary library;
    readLibrary(reader_, asking.FileName, library);
    file.icons = library.Icons.Count();
    // The icon is matched by position only: a file changed since its listing gives the
    // icon now at the same index. The copies share the library's image data.
    auto give = [&](TIconDef& def) {
        if (def.Loaded() || def.IconIndex < 0 || def.IconIndex >= file.icons) return;
        def.SetIcon(copyOf(library, def.IconIndex));
    };
    give(asking);
    for (TIconDef* def : file.waiting) give(*def);
    file.waiting.clear();
}

TIconsInTurn::TIconsInTurn(std::vector<TIconDef*> entries, TIconFileReader reader, std::uint64_t heldBytes)
    : entries_(std::move(entries)), reader_(std::move(reader)), limit_(heldBytes) {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i] && !entries_[i]->Loaded()) files_[entries_[i]->FileName.string()].positions.push_back(i);
}

std::shared_ptr<const TQBIcon> TIconsInTurn::Take(std::size_t position) {
    TIconDef& def = *entries_.at(position);
    // The definition keeps what it holds: the walk only lends it.
    if (def.Loaded()) return std::shared_ptr<const TQBIcon>(std::shared_ptr<void>(), &def.GetIcon());
    if (auto it = held_.find(position); it != held_.end()) {
        std::shared_ptr<const TQBIcon> icon = std::move(it->second.icon);
        heldBytes_ -= it->second.bytes;
        held_.erase(it);
        return icon;
    }
    checkSource(def);
    TSourceFile& file = files_[def.FileName.string()];
    return loading([&]() -> std::shared_ptr<const TQBIcon> {
        // A file read already is not read again for an icon past its end.
        std::unique_ptr<TQBIcon> icon;
        if (file.icons < 0 || def.IconIndex < file.icons) icon = readFor(file, position);
        if (!icon) throw invalidIndex(def.IconIndex);
        return icon;
    });
}

void TIconsInTurn::Pass(std::size_t position) {
    if (auto it = held_.find(position); it != held_.end()) {
        heldBytes_ -= it->second.bytes;
        held_.erase(it);
    }
}

std::unique_ptr<TQBIcon> TIconsInTurn::readFor(TSourceFile& file, std::size_t position) {
    const TIconDef& asking = *entries_[position];
    TQBIconLibrary library;
    readLibrary(reader_, asking.FileName, library);
    file.icons = library.Icons.Count();
    // The icon is matched by position only: a file changed since its listing gives the
    // icon now at the same index.
    const auto fits = [&](const TIconDef& def) { return def.IconIndex >= 0 && def.IconIndex < file.icons; };
    std::unique_ptr<TQBIcon> wanted = fits(asking) ? copyOf(library, asking.IconIndex) : nullptr;
    for (auto it = std::upper_bound(file.positions.begin(), file.positions.end(), position);
         it != file.positions.end(); ++it) {
        const TIconDef& later = *entries_[*it];
        if (later.Loaded() || !fits(later) || held_.contains(*it)) continue;
        // Once one is let go at once, every later one would be too.
        if (!hold(*it, copyOf(library, later.IconIndex))) break;
    }
    return wanted;
}

bool TIconsInTurn::hold(std::size_t position, std::unique_ptr<TQBIcon> icon) {
    const std::uint64_t bytes = bytesOf(*icon);
    heldBytes_ += bytes;
    held_[position] = {std::move(icon), bytes};
    // The entries wanted last are let go first: they are the furthest from their turn.
    while (heldBytes_ > limit_ && !held_.empty()) {
        auto last = std::prev(held_.end());
        heldBytes_ -= last->second.bytes;
        held_.erase(last);
    }
    return held_.contains(position);
}

void FillImageFlags(TIconDef& def, const TQBIcon& icon) {
    if (icon.Has16Colors()) def.Colors |= kHas16Colors;
    if (icon.Has256Colors()) def.Colors |= kHas256Colors;
    if (icon.Has16x16()) def.Sizes |= kHas16x16;
    if (icon.Has32x32()) def.Sizes |= kHas32x32;
    if (icon.Has48x48()) def.Sizes |= kHas48x48;
}

}  // namespace gs
