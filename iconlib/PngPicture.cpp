#include "iconlib/PngPicture.h"

#include <csetjmp>
#include <cstring>
#include <new>
#include <png.h>
#include <string>

#include "iconlib/IconBounds.h"
#include "platform/Errors.h"

namespace gs {

namespace {

// Pieces the stream is handed to the reader in.
constexpr std::size_t kPiece = 64 * 1024;

// What the reader's callbacks share with the caller. Plain data only: an error leaves the
// callbacks by a long jump, which runs no destructors on the way.
struct TPngState {
    TIconPicture* picture;
    png_uint_32 width;
    png_uint_32 height;
    png_uint_32 rowsLeft;  // rows of the last pass not yet filled, once the header is read
    int lastPass;
    bool interlaced;
    bool headerRead;
    bool tooLarge;
    char message[128];
};

TPngState& stateOf(png_structp png) { return *static_cast<TPngState*>(png_get_progressive_ptr(png)); }

[[noreturn]] void onError(png_structp png, png_const_charp message) {
    TPngState& s = *static_cast<TPngState*>(png_get_error_ptr(png));
    std::strncpy(s.message, message ? message : "unknown error", sizeof s.message - 1);
    s.message[sizeof s.message - 1] = '\0';
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}  // a warning leaves the picture readable

// The last Adam7 pass that holds any pixel of a picture of this size, and its rows: the
// odd rows (pass 6), else the one row of a picture one row high.
int lastInterlacePass(png_uint_32 width, png_uint_32 height) {
    if (height > 1) return 6;
    return width > 1 ? 5 : 0;
}
png_uint_32 rowsOfLastPass(int pass, png_uint_32 height) { return pass == 6 ? height / 2 : 1; }

// The transforms that give 8-bit straight-alpha BGRA in sRGB: palettes, transparency
// chunks and low depths expanded, grey made colour, 16 bits scaled to 8 (each sample to
// the nearest), an opaque alpha added where the image has none, and a gamma the file
// names (gAMA, sRGB) brought to sRGB. A file that names none is taken to be sRGB already,
// whatever its depth, as viewers take it: 16-bit samples are not linear light unless the
// file says so (read as linear, a grey of 0x8080 showed as 186 where the same picture at
// 8 bits shows 128).
void setBgraTransforms(png_structp png, png_infop info) {
    const png_byte colourType = png_get_color_type(png, info);
    png_set_expand(png);
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    png_set_scale_16(png);
    if ((colourType & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // Also the file's gamma when it names none: the output's, so nothing is converted.
    png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
    png_set_bgr(png);
    png_set_interlace_handling(png);
}

void onInfo(png_structp png, png_infop info) {
    TPngState& s = stateOf(png);
    s.width = png_get_image_width(png, info);
    s.height = png_get_image_height(png, info);
    // No icon is larger: a picture claiming more is refused before its pixels are allocated.
    if (s.width == 0 || s.height == 0 || s.width > png_uint_32(bounds::kMaxIconSide) ||
        s.height > png_uint_32(bounds::kMaxIconSide)) {
        s.tooLarge = true;
        png_error(png, "size");
    }
    setBgraTransforms(png, info);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(s.width) * 4) png_error(png, "unexpected row size");
    s.interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    if (!s.interlaced) {
        s.lastPass = 0;
        s.rowsLeft = s.height;
    } else {
        s.lastPass = lastInterlacePass(s.width, s.height);
        s.rowsLeft = rowsOfLastPass(s.lastPass, s.height);
    }
    try {
        s.picture->colour.assign(std::size_t(s.width) * s.height, 0);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
    s.headerRead = true;
}

// Where the pixels of each Adam7 pass lie in a row: the first column and the step.
constexpr int kPassFirstColumn[7] = {0, 4, 0, 2, 0, 1, 0};
constexpr int kPassColumnStep[7] = {8, 8, 4, 4, 2, 2, 1};

void onRow(png_structp png, png_bytep row, png_uint_32 rowNumber, int pass) {
    TPngState& s = stateOf(png);
    if (!s.headerRead || !row || rowNumber >= s.height || pass < 0 || pass > 6) return;  // no pixels here
    Argb* into = s.picture->colour.data() + std::size_t(rowNumber) * s.width;
    // A pass's row comes spread over the whole width; only its own columns are taken. A
    // picture not interlaced is one pass of every column.
    const std::size_t first = s.interlaced ? std::size_t(kPassFirstColumn[pass]) : 0;
    const std::size_t step = s.interlaced ? std::size_t(kPassColumnStep[pass]) : 1;
    for (std::size_t x = first; x < s.width; x += step) std::memcpy(into + x, row + 4 * x, 4);
    if (pass == s.lastPass && s.rowsLeft > 0) --s.rowsLeft;
}

// Hands the whole stream over. Once the rows are filled the reader inflates no more: what
// the stream gives past them ends it, and the chunks after are only checked (their sums),
// never inflated. False, with the reason in the state, when the reader gives up. Holds
// nothing a long jump would leak.
bool readRows(png_structp png, png_infop info, const std::uint8_t* data, std::size_t size, TPngState& s) {
    if (setjmp(png_jmpbuf(png))) return false;
    for (std::size_t at = 0; at < size; at += kPiece) {
        const std::size_t piece = size - at < kPiece ? size - at : kPiece;
        png_process_data(png, info, const_cast<png_bytep>(data + at), piece);
    }
    return true;
}

// Text chunks are never shown, and each may inflate to megabytes.
void skipTextChunks(png_structp png) {
    static const png_byte kText[] = {'t', 'E', 'X', 't', 0, 'z', 'T', 'X', 't', 0, 'i', 'T', 'X', 't', 0};
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kText, 3);
}

struct TPngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~TPngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

}  // namespace

TIconPicture decodePngPicture(std::span<const std::uint8_t> data) {
    TIconPicture pic;
    TPngState state{};
    state.picture = &pic;
    TPngReader reader;
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, onError, onWarning);
    if (reader.png) reader.info = png_create_info_struct(reader.png);
    if (!reader.info) throw EReadError("Invalid PNG image: out of memory");
    skipTextChunks(reader.png);
    png_set_progressive_read_fn(reader.png, &state, onInfo, onRow, nullptr);
    const bool read = readRows(reader.png, reader.info, data.data(), data.size(), state);
    if (state.tooLarge)
        throw EReadError("Invalid PNG image: size " + std::to_string(state.width) + " x " + std::to_string(state.height) +
                         " is larger than an icon's");
    if (!read) throw EReadError(std::string("Invalid PNG image: ") + state.message);
    if (!state.headerRead || state.rowsLeft > 0) throw EReadError("Invalid PNG image: not enough image data");
    pic.width = int(state.width);
    pic.height = int(state.height);
    pic.mask.assign(pic.colour.size(), 0);
    pic.hasAlpha = true;
    return pic;
}

}  // namespace gs
