#pragma once
// One entry of the icon catalogue and the owning list of one listing. A definition keeps
// where its icon came from (file and position), its list name, which colour classes and
// exact sizes it has, and the two pictures the list shows, kept compact; the full icon is
// read again from its file the first time it is needed (preview, copy) and then kept; a
// save only borrows it, reading what it writes through TIconsInTurn. No GUI type is held
// here: the windows make images of the pictures when they paint them.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/core/QBList.h"
#include "app/core/ListPicture.h"
#include "iconlib/Icon.h"
#include "iconlib/IconLibrary.h"

namespace gs {

// Colour flags of a definition (its Colors field).
inline constexpr std::uint8_t kHas16Colors = 0x01;
inline constexpr std::uint8_t kHas256Colors = 0x02;
// Size flags of a definition (its Sizes field): exact square images.
inline constexpr std::uint8_t kHas16x16 = 0x01;
inline constexpr std::uint8_t kHas32x32 = 0x02;
inline constexpr std::uint8_t kHas48x48 = 0x04;

class TIconDef {
public:
    TIconDef() = default;
    TIconDef(const TIconDef&) = delete;
    TIconDef& operator=(const TIconDef&) = delete;

    // Position of the icon within its file, as the icon library lists it (from 0).
    int IconIndex = -1;
    // File base name at extraction, then numbered when listed; the user may rename it.
    std::string Name;
    std::filesystem::path FileName;
    std::uint8_t Colors = 0;
    std::uint8_t Sizes = 0;
    // The list's large and small pictures.
    TListPicture Icon32;
    TListPicture Icon16;

    bool Loaded() const { return icon_ != nullptr; }
    // The full icon, read from FileName on first use and kept by the definition (callers
    // copy it to change it). The icon is matched by position only. Failures raise
    // EQBException (warning) and leave the definition as it was, so a later call retries.
    TQBIcon& GetIcon();
    // Gives the definition its full icon when the caller holds it already.
    void SetIcon(std::unique_ptr<TQBIcon> icon) { icon_ = std::move(icon); }

private:
    std::unique_ptr<TQBIcon> icon_;
};

// Reads the icons of one file into a library, as TQBIconLibrary::Read does (never raises).
using TIconFileReader = std::function<TIconsRead(TQBIconLibrary& into, const std::filesystem::path& file)>;
TIconsRead ReadIconFile(TQBIconLibrary& into, const std::filesystem::path& file);

// The full icons of the definitions one command works through (a save, a mail, a new
// library), each source file read once: the first definition of a file that needs its icon
// reads the file, and every definition of the set from that file that is not loaded yet
// takes its icon from that one read, as its own GetIcon would have read it. A module's
// reading costs the same whether one of its icons is wanted or all, so many icons of one
// module cost one reading, not one each. The checks and errors are GetIcon's, raised at
// the definition that meets them.
class TIconSetLoader {
public:
    explicit TIconSetLoader(const std::vector<TIconDef*>& defs, TIconFileReader reader = ReadIconFile);

    // The definition's full icon (it need not be one of the set).
    TQBIcon& GetIcon(TIconDef& def);

private:
    struct TSourceFile {
        std::vector<TIconDef*> waiting;  // the set's definitions of this file, in order
        int icons = -1;                  // icons the file held when read; -1 before
    };
    void readFile(TSourceFile& file, TIconDef& asking);

    std::unordered_map<std::string, TSourceFile> files_;
    TIconFileReader reader_;
};

// The full icons of entries worked through once each, in the order given (a save): a file
// is read when the first of its entries that is not held yet comes up, and that reading's
// icons for the file's later entries are held until their turn, within a number of bytes
// (the ones wanted last are let go first, and their file is read again when their turn
// comes). An entry's icon is given up once its turn is over, so what a walk of tens of
// thousands of icons holds does not grow with them. A definition that holds its full icon
// already (the preview loaded it) gives that one; definitions are never given what the
// walk reads. The checks and errors are GetIcon's, raised at the entry that meets them.
class TIconsInTurn {
public:
    static constexpr std::uint64_t kHeldBytes = std::uint64_t(48) << 20;

    explicit TIconsInTurn(std::vector<TIconDef*> entries, TIconFileReader reader = ReadIconFile,
                          std::uint64_t heldBytes = kHeldBytes);

    // The full icon of entries[position] (an entry that is not null), handed over: the walk
    // holds nothing more for that entry. A definition's own icon is lent, not copied.
    std::shared_ptr<const TQBIcon> Take(std::size_t position);
    // Gives up what is held for an entry that is passed over without its icon.
    void Pass(std::size_t position);
    // The bytes of image data held for later entries.
    std::uint64_t Held() const { return heldBytes_; }

private:
    struct TSourceFile {
        std::vector<std::size_t> positions;  // its entries, in order
        int icons = -1;                      // icons the file held when last read; -1 before
    };
    struct THeld {
        std::unique_ptr<TQBIcon> icon;
        std::uint64_t bytes = 0;
    };
    std::unique_ptr<TQBIcon> readFor(TSourceFile& file, std::size_t position);
    // False when the icon was let go at once, being the one wanted last.
    bool hold(std::size_t position, std::unique_ptr<TQBIcon> icon);

    std::vector<TIconDef*> entries_;
    TIconFileReader reader_;
    std::uint64_t limit_;
    std::unordered_map<std::string, TSourceFile> files_;
    std::map<std::size_t, THeld> held_;  // by position: the last is wanted last
    std::uint64_t heldBytes_ = 0;
};

// Adds the flags of the icon's images to the definition; flags are never taken away.
void FillImageFlags(TIconDef& def, const TQBIcon& icon);

// The definitions of one listing, owned.
class TIconsList {
public:
    int Add(std::unique_ptr<TIconDef> def) { return items_.Add(std::move(def)); }
    int Count() const { return items_.Count(); }
    TIconDef* GetItem(int index) const { return items_.GetItem(index); }
    TIconDef* operator[](int index) const { return items_.GetItem(index); }
    int IndexOf(const TIconDef* def) const { return items_.IndexOf(def); }
    // Removes and frees this very definition, never another with the same name and file;
    // false when it is not in the list.
    bool Remove(const TIconDef* def) { return items_.Remove(def) >= 0; }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    TQBList<TIconDef> items_;
};

}  // namespace gs
