#include "controls/core/PlacementStorage.h"

#include <charconv>
#include <filesystem>
#include <utility>

#include "framework/core/RegUtils.h"

namespace gs {

namespace {

bool quotedText(const std::string& v) {
    return v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front();
}

}  // namespace

std::string TrimBlanks(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") + 1 - first);
}

template <class T>
std::optional<T> ParseDecimal(const std::string& text) {
    const std::string t = TrimBlanks(text);
    T value = 0;
    const char* first = t.data() + (t.size() > 1 && t[0] == '+' ? 1 : 0);
    const auto [end, ec] = std::from_chars(first, t.data() + t.size(), value);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return value;
}

template std::optional<int> ParseDecimal<int>(const std::string&);
template std::optional<std::int64_t> ParseDecimal<std::int64_t>(const std::string&);
template std::optional<std::uint64_t> ParseDecimal<std::uint64_t>(const std::string&);

std::string IPlacementStorage::ReadString(const std::string& section, const std::string& ident, const std::string& def) {
    return Read(section, ident).value_or(def);
}

int IPlacementStorage::ReadInteger(const std::string& section, const std::string& ident, int def) {
    const std::optional<std::string> text = Read(section, ident);
    if (!text) return def;
    return ParseInteger(*text).value_or(def);
}

TRegIniStorage::TRegIniStorage(TRegistryStore& store, RegRootId root, std::string keyPath, bool readOnly,
                               std::string what)
    : store_(store), root_(root), keyPath_(std::move(keyPath)), readOnly_(readOnly), what_(std::move(what)) {
    // Unreachable store: reads give their defaults, writes go nowhere.
    if (readOnly) {
        if (std::optional<TRegTransaction> t = RegBeginRead(store)) tx_.emplace(std::move(*t));
        return;
    }
    try {
        tx_.emplace(store.begin(TRegistryStore::Mode::Write));
    } catch (const ERegistryBusy&) {
        busy_ = true;
    } catch (const ERegistryError& e) {
        failure_ = e.what();
    }
}

TRegIniStorage::~TRegIniStorage() = default;

std::string TRegIniStorage::sectionPath(const std::string& section) const {
    return section.empty() ? keyPath_ : keyPath_ + "\\" + section;
}

std::optional<RegKeyId> TRegIniStorage::sectionKey(const std::string& section) {
    if (!tx_) return std::nullopt;
    return tx_->OpenKey(root_, sectionPath(section));
}

std::optional<std::string> TRegIniStorage::Read(const std::string& section, const std::string& ident) {
    try {
        const std::optional<RegKeyId> key = sectionKey(section);
        if (!key) return std::nullopt;
        const std::optional<TRegValue> value = tx_->ReadValue(*key, ident);
        if (!value) return std::nullopt;
        if (std::optional<std::string> text = value->Text()) return text;
        if (std::optional<std::uint32_t> number = value->Number()) return std::to_string(std::int32_t(*number));
    } catch (const ERegistryError&) {
    }
    return std::nullopt;
}

void TRegIniStorage::change(TStep step) {
    if (readOnly_) return;
    steps_.push_back(step);
    if (!tx_) return;
    try {
        step(*tx_);
    } catch (const ERegistryBusy&) {
        busy_ = true;  // kept in steps_, for later
        tx_.reset();
    } catch (const ERegistryError& e) {
        refused_ = true;
        failure_ = e.what();
        tx_.reset();
    }
}

void TRegIniStorage::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
    change([root = root_, path = sectionPath(section), ident, value](TRegTransaction& t) {
        t.WriteValue(t.CreateKey(root, path), ident, TRegValue::Sz(value));
    });
}

void TRegIniStorage::WriteInteger(const std::string& section, const std::string& ident, int value) {
    change([root = root_, path = sectionPath(section), ident, value](TRegTransaction& t) {
        t.WriteValue(t.CreateKey(root, path), ident, TRegValue::Dword(std::uint32_t(value)));
    });
}

void TRegIniStorage::EraseSection(const std::string& section) {
    if (section.empty()) return;
    change([root = root_, path = sectionPath(section)](TRegTransaction& t) {
        if (const std::optional<RegKeyId> key = t.OpenKey(root, path)) t.DeleteKey(*key);
    });
}

bool TRegIniStorage::Close() {
    if (tx_) {
        try {
            if (!readOnly_) tx_->Commit();
            tx_.reset();
            if (!readOnly_ && !refused_ && !steps_.empty()) store_.ClearFailedWrite(what_);
            return true;
        } catch (const ERegistryBusy&) {
            busy_ = true;
        } catch (const ERegistryError& e) {
            failure_ = e.what();
        }
        tx_.reset();
    }
    if (steps_.empty()) return false;
    if (busy_ && !refused_)
        store_.DeferWrite(
            [steps = std::exchange(steps_, {})](TRegTransaction& t) {
                for (const TStep& step : steps) step(t);
            },
            what_);
    else if (!failure_.empty())
        store_.NoteFailedWrite(what_, failure_);  // these writes are lost: the end tells them
    return false;
}

std::optional<std::string> TIniStorage::Read(const std::string& section, const std::string& ident) {
    return ini_.Read(section, ident);
}

void TIniStorage::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
    ini_.WriteString(section, ident, quotedText(value) ? "\"" + value + "\"" : value);
}

void TIniStorage::WriteInteger(const std::string& section, const std::string& ident, int value) {
    ini_.WriteString(section, ident, std::to_string(value));
}

void TIniStorage::EraseSection(const std::string& section) { ini_.EraseSection(section); }

RegRootId PlacementRootKey(TPlacementRegRoot root) {
    switch (root) {
        case prLocalMachine: return HKEY_LOCAL_MACHINE;
        case prCurrentConfig: return HKEY_CURRENT_CONFIG;
        case prClassesRoot: return HKEY_CLASSES_ROOT;
        case prUsers: return HKEY_USERS;
        case prDynData: return HKEY_DYN_DATA;
        case prCurrentUser: break;
    }
    return HKEY_CURRENT_USER;
}

std::string DefaultPlacementRegKey(const std::string& exeName) {
    return "Software\\" + std::filesystem::path(exeName).stem().string();
}

std::string DefaultPlacementIniName(const std::string& exeName) {
    return std::filesystem::path(exeName).filename().replace_extension(".INI").string();
}

}  // namespace gs
