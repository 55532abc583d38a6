#pragma once
// A PNG icon image decoded to straight-alpha BGRA, at a cost that follows the pixels its
// header declares. A zlib stream may go on long after the last row (a gigabyte of zeros
// compresses to a megabyte): decoding stops inflating once the rows are filled, and the rest
// of the stream is only checked against its chunks' sums. Text chunks, which only name and
// describe a picture and may each inflate to megabytes, are skipped unread.
#include <cstdint>
#include <span>

#include "iconlib/IconPicture.h"

namespace gs {

// Throws EReadError ("Invalid PNG image: ...") when the data is no PNG, the picture is
// larger than an icon's, or its rows cannot be read.
TIconPicture decodePngPicture(std::span<const std::uint8_t> data);

}  // namespace gs
