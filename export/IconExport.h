#pragma once
// An icon written as a picture file: which of its images is written (the one choice the
// batch and the window's saves share) and the format's writer. Every file is written whole
// (temporary file, then rename), so a file it would replace stays until the new one is done.
#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>

#include "export/ImageFormats.h"
#include "iconlib/Icon.h"
#include "platform/Errors.h"
#include "platform/Raster.h"

namespace gs {

// Which image of an icon is written.
struct TImageChoice {
    TBatchIconSize Size = TBatchIconSize::bsAll;
    // A size the icon lacks is re-rendered from its nearest image; off, nothing is written.
    bool Rescale = false;
    // For all sizes: the whole icon, or the preview of its 16, 32 and 48 images side by
    // side; off, only its 32 x 32 (an icon file keeps only an exact one).
    bool AllSizes = true;
};

// The batch writes exact sizes only; the window's saves re-render a missing size and follow
// the SaveAllSizes option.
constexpr TImageChoice BatchImageChoice(TBatchIconSize size) { return {size, false, true}; }
constexpr TImageChoice SaveImageChoice(TBatchIconSize size, bool saveAllSizes) { return {size, true, saveAllSizes}; }

// An icon that has images of the choice, none of which can be decoded: nothing is written
// for it (rather than a blank picture), and the file it would have gone to is named.
class EIconNotDecoded : public EReadError {
public:
    explicit EIconNotDecoded(const std::filesystem::path& file)
        : EReadError("Cannot save \"" + file.string() + "\": none of the icon's images can be decoded.") {}
};

// The bitmap of the choice for the bitmap formats; nothing when the icon has none (an image
// that cannot be decoded is left out).
//
// A choice tries image after image until one decodes, and an image may fail only once it is
// wholly decoded: the images one choice tries are held to kIconChoicePixels
// (iconlib/IconChoice.h), those past it passed over as images that cannot be decoded, and
// none is tried once `stop` is asked.
std::optional<TRaster> ChooseBitmap(const TQBIcon& icon, const TImageChoice& choice, std::stop_token stop = {});
// The icon of the choice for an icon file: a copy of the whole icon, a copy without the
// other two standard sizes (any other sizes stay), or a one-image re-rendered icon; null
// when the icon gives nothing (or has no images at all). Held as ChooseBitmap is.
std::unique_ptr<TQBIcon> ChooseIcon(const TQBIcon& icon, const TImageChoice& choice, std::stop_token stop = {});

// The bitmap as a BMP, GIF, JPEG, metafile or TIFF file; std::invalid_argument for ICO.
void SaveBitmapInFormat(TBatchFormat format, const TRaster& bitmap, const std::filesystem::path& file);

// The chosen image of the icon written in the format into `file` (its name as given), a
// bitmap with the transparency flag given. True when a file was written; false when the
// icon has nothing of the choice; write errors raise, and so does an icon whose images of
// the choice cannot be decoded (EIconNotDecoded). An icon file of the icon's own images
// copies their bytes as they are. Once `stop` is asked nothing is written (false): a choice
// cut short may lack the images it would have had.
bool WriteIconAs(TBatchFormat format, const TQBIcon& icon, const TImageChoice& choice, bool transparent,
                 const std::filesystem::path& file, const std::stop_token& stop = {});

}  // namespace gs
