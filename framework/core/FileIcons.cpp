#include "framework/core/FileIcons.h"

#include <filesystem>
#include <stdexcept>

#include "framework/core/SysUtils.h"
#include "iconlib/IconBounds.h"
#include "iconlib/IconChoice.h"
#include "iconlib/IconLibrary.h"
#include "iconlib/IconPicture.h"
#include "platform/ByteReader.h"
#include "platform/ByteSource.h"
#include "platform/ByteWriter.h"

namespace gs {

namespace {

// File Properties shows icons of at most this side.
constexpr int kMaxIconSide = 256;
constexpr std::uint32_t kIconDirSize = 6 + 16;

// A PNG picture of at most 256 x 256 pixels as an icon file of one PNG image; none for
// anything else. Only the head is read until the signature and the size say the file is
// such a picture, and none larger than an icon image's data is read at all: any file, of
// any size, costs its first 24 bytes when it is no such picture.
std::unique_ptr<TQBIcon> pngAsIcon(const IByteSource& src) {
    if (src.Size() < bounds::kPngIhdrEnd || src.Size() > bounds::kMaxIconImageBytes) return nullptr;
    const TBytes head = src.Read(0, bounds::kPngIhdrEnd);
    if (!isPngData(head)) return nullptr;
    const auto side = bounds::declaredSide(head);
    if (!side || side->width <= 0 || side->height <= 0 || side->width > kMaxIconSide || side->height > kMaxIconSide)
        return nullptr;
    const TBytes png = src.Read(0, src.Size());
    const auto width = std::uint32_t(side->width), height = std::uint32_t(side->height);
    TByteWriter ico;
    ico.U16(0);
    ico.U16(1);  // an icon file
    ico.U16(1);
    ico.U8(std::uint8_t(width));  // 256 is written 0
    ico.U8(std::uint8_t(height));
    ico.U8(0);
    ico.U8(0);
    ico.U16(1);
    ico.U16(32);
    ico.U32(std::uint32_t(png.size()));
    ico.U32(kIconDirSize);
    ico.Bytes(png);
    auto icon = std::make_unique<TQBIcon>();
    if (!icon->LoadFromSource(TMemorySource(ico.Take())) || icon->Images().Count() == 0) return nullptr;
    return icon;
}

std::unique_ptr<TQBIcon> moduleIcon(const std::filesystem::path& file, int index) {
    // The first icon, the one File Properties asks for, is read alone, not with every group.
    if (index == 0) return ReadFirstIcon(file);
    TQBIconLibrary library;
    if (library.Read(file).Result != TLoadResult::Read) return nullptr;
    const TQBIconList& icons = library.Icons;
    int at = -1;
    if (index >= 0) at = index < icons.Count() ? index : -1;
    for (int i = 0; index < 0 && i < icons.Count(); ++i)
        if (icons.Name(i) == std::to_string(-static_cast<long long>(index))) at = i;
    if (at < 0) return nullptr;
    auto icon = std::make_unique<TQBIcon>();
    icon->Assign(*icons.GetIcon(at));
    return icon;
}

}  // namespace

std::unique_ptr<TQBIcon> ExtractIconFromFile(const std::string& fileName, int index) {
    // The whole name: a cut one would name another file (the one at its prefix).
    const std::filesystem::path file(fileName);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    std::shared_ptr<const IByteSource> src;
    try {
        src = openFileSource(file);
    } catch (const std::exception&) {
        return nullptr;
    }
    if (ProbeModule(*src) != TModuleKind::None) return moduleIcon(file, index);
    auto icon = std::make_unique<TQBIcon>();
    bool isIconFile = false;
    try {
        isIconFile = icon->LoadFromSource(*src) && icon->Images().Count() > 0;
    } catch (const std::exception&) {
        isIconFile = false;
    }
    if (!isIconFile) icon = pngAsIcon(*src);
    if (!icon) throw std::runtime_error(kMsgNotAnExecutable);
    return index == 0 ? std::move(icon) : nullptr;
}

std::unique_ptr<TQBIcon> GetFileIcon(const std::string& fileName, const TMimeInfo& mime) {
    std::string iconFile;
    int iconIndex = 0;
    if (GetFileDefaultIcon(fileName, iconFile, iconIndex, mime)) {
        if (auto icon = ExtractIconFromFile(iconFile, iconIndex)) return icon;
        if (auto icon = ExtractIconFromFile(iconFile, iconIndex - 1)) return icon;
    }
    return ExtractIconFromFile(fileName, 0);
}

std::unique_ptr<TQBHiResIcon> GetFileIconPicture(const std::string& fileName, int size, const TMimeInfo& mime) {
    const std::unique_ptr<TQBIcon> icon = GetFileIcon(fileName, mime);
    if (!icon) return nullptr;
    TDecodeAllowance decodes(kIconChoicePixels);
    return GetIconOfSize(*icon, size, decodes);
}

}  // namespace gs
