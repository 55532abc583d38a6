#include "export/IconExport.h"

#include <stdexcept>

#include "export/ImageExport.h"
#include "iconlib/IconChoice.h"
#include "platform/Bmp.h"

namespace gs {

namespace {

bool hasExactSize(const TQBIcon& icon, int size) {
    return size == kIconSize48 ? icon.Has48x48() : size == kIconSize32 ? icon.Has32x32() : icon.Has16x16();
}

// A copy without the two other standard sizes; null without an exact image of `size`.
std::unique_ptr<TQBIcon> copyOfExactSize(const TQBIcon& icon, int size) {
    if (!hasExactSize(icon, size)) return nullptr;
    auto copy = std::make_unique<TQBIcon>();
    copy->Assign(icon);
    for (int other : {kIconSize16, kIconSize32, kIconSize48})
        if (other != size) copy->DeleteImagesOfSize(other);
    return copy;
}

std::unique_ptr<TQBIcon> rerendered(const TQBIcon& icon, int size, TDecodeAllowance& decodes) {
    std::unique_ptr<TQBHiResIcon> picture = GetIconOfSize(icon, size, decodes);
    return picture ? IconOfPicture(*picture) : nullptr;
}

// Whether the bitmap of the choice draws an image of the icon (decoded or not).
bool bitmapHasImages(const TQBIcon& icon, const TImageChoice& choice) {
    if (icon.Images().Count() == 0) return false;
    // The preview shows exact images only, re-rendering or not.
    if (choice.Size == TBatchIconSize::bsAll && choice.AllSizes)
        return icon.Has16x16() || icon.Has32x32() || icon.Has48x48();
    if (choice.Rescale) return true;
    const TBatchIconSize size = choice.Size == TBatchIconSize::bsAll ? TBatchIconSize::bs32 : choice.Size;
    return hasExactSize(icon, StandardIconSize(size));
}

// Whether the icon file of the choice is re-rendered from one of the icon's images.
bool iconIsRendered(const TQBIcon& icon, const TImageChoice& choice) {
    return icon.Images().Count() > 0 && choice.Rescale && choice.Size != TBatchIconSize::bsAll &&
           !hasExactSize(icon, StandardIconSize(choice.Size));
}

}  // namespace

std::optional<TRaster> ChooseBitmap(const TQBIcon& icon, const TImageChoice& choice, std::stop_token stop) {
    TDecodeAllowance decodes(kIconChoicePixels, std::move(stop));
    if (choice.Size == TBatchIconSize::bsAll && choice.AllSizes) return GetPreviewBitmap(icon, decodes);
    const int size = choice.Size == TBatchIconSize::bsAll ? kIconSize32 : StandardIconSize(choice.Size);
    return choice.Rescale ? GetScaledBitmapOfSize(icon, size, decodes) : GetBitmapOfSize(icon, size, decodes);
}

std::unique_ptr<TQBIcon> ChooseIcon(const TQBIcon& icon, const TImageChoice& choice, std::stop_token stop) {
    // An icon without images writes no file, so it is not counted as saved.
    if (icon.Images().Count() == 0) return nullptr;
    if (choice.Size == TBatchIconSize::bsAll) {
        if (!choice.AllSizes) return copyOfExactSize(icon, kIconSize32);
        auto whole = std::make_unique<TQBIcon>();
        whole->Assign(icon);
        return whole;
    }
    const int size = StandardIconSize(choice.Size);
    std::unique_ptr<TQBIcon> exact = copyOfExactSize(icon, size);
    if (exact || !choice.Rescale) return exact;
    TDecodeAllowance decodes(kIconChoicePixels, std::move(stop));
    return rerendered(icon, size, decodes);
}

void SaveBitmapInFormat(TBatchFormat format, const TRaster& bitmap, const std::filesystem::path& file) {
    switch (format) {
    case TBatchFormat::bfBMP: saveBmp(bitmap, file); return;
    case TBatchFormat::bfGIF: SaveBitmapAsGIF(&bitmap, file); return;
    case TBatchFormat::bfJPG: SaveBitmapAsJPEG(&bitmap, file); return;
    case TBatchFormat::bfWMF: SaveBitmapAsMetafile(&bitmap, file); return;
    case TBatchFormat::bfTIF: SaveBitmapAsTIFF(&bitmap, file); return;
    default: throw std::invalid_argument("an icon is not a bitmap format");
    }
}

bool WriteIconAs(TBatchFormat format, const TQBIcon& icon, const TImageChoice& choice, bool transparent,
                 const std::filesystem::path& file, const std::stop_token& stop) {
    if (format == TBatchFormat::bfICO) {
        std::unique_ptr<TQBIcon> chosen = ChooseIcon(icon, choice, stop);
        if (stop.stop_requested()) return false;
        if (!chosen && iconIsRendered(icon, choice)) throw EIconNotDecoded(file);
        if (!chosen) return false;
        chosen->SaveToFile(file);
        return true;
    }
    std::optional<TRaster> bitmap = ChooseBitmap(icon, choice, stop);
    if (stop.stop_requested()) return false;
    if (!bitmap && bitmapHasImages(icon, choice)) throw EIconNotDecoded(file);
    if (!bitmap) return false;
    bitmap->SetTransparent(transparent);
    SaveBitmapInFormat(format, *bitmap, file);
    return true;
}

}  // namespace gs
