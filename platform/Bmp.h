#pragma once
// BMP files: a 14-byte file header in front of a DIB.
#include <filesystem>

#include "platform/ByteSource.h"
#include "platform/Raster.h"

namespace gs {

// `colorsUsed` as for encodeDib: the colour table is always whole, the bits after it.
TBytes encodeBmp(const TRaster& raster, std::uint32_t colorsUsed = 0);
// Throws EReadError for anything that is not a BMP we can read.
TRaster decodeBmp(const IByteSource& src);

// Written whole (temporary file, then rename); EFCreateError on failure.
void saveBmp(const TRaster& raster, const std::filesystem::path& path);
TRaster loadBmp(const std::filesystem::path& path);

}  // namespace gs
