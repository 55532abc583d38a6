// PNG icon images: every colour type, depth and interlacing decodes as libpng's own
// whole-picture reader decodes it, and what a picture costs follows the pixels it declares,
// not the zlib stream or the text chunks that come with it.
#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include "iconlib/IconPicture.h"
#include "platform/ByteWriter.h"
#include "platform/Errors.h"
#include "support/IconMaker.h"
#include "support/InflateCount.h"

using namespace gs;
using namespace gstest;

namespace {

struct PngKind {
    int colourType;
    int depth;
    bool interlaced;
    int gamma;  // 0: no gAMA chunk; else its value (100000 for linear)
    bool transparency;
};

// A PNG of the kind whose samples run through every value of the depth.
TBytes writePng(const PngKind& k, png_uint_32 width, png_uint_32 height) {
    TBytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("png write");
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* o = static_cast<TBytes*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, width, height, k.depth, k.colourType,
                 k.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    const int maxSample = (1 << k.depth) - 1;
    if (k.colourType == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> palette(std::size_t(maxSample) + 1);
        for (std::size_t i = 0; i < palette.size(); ++i)
            palette[i] = {png_byte(i * 37), png_byte(255 - i * 11), png_byte(i * 91)};
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
        if (k.transparency) {
            std::vector<png_byte> alpha(palette.size());
            for (std::size_t i = 0; i < alpha.size(); ++i) alpha[i] = png_byte(i * 53);
            png_set_tRNS(png, info, alpha.data(), int(alpha.size()), nullptr);
        }
    } else if (k.transparency) {
        png_color_16 key{};
        key.gray = key.red = png_uint_16(maxSample / 3);
        key.green = key.blue = png_uint_16(maxSample / 2);
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    if (k.gamma) png_set_gAMA_fixed(png, info, k.gamma);
    png_write_info(png, info);
    if (k.depth == 16) png_set_swap(png);  // rows below are written little-endian
    const int channels = png_get_channels(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<std::vector<png_byte>> rows(height, std::vector<png_byte>(rowBytes));
    for (png_uint_32 y = 0; y < height; ++y) {
        for (png_uint_32 x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                const unsigned v = (x * 7 + y * 13 + unsigned(c) * 29 + x * y) % unsigned(maxSample + 1);
                const std::size_t bit = (std::size_t(x) * unsigned(channels) + unsigned(c)) * unsigned(k.depth);
                if (k.depth == 16) {
                    rows[y][bit / 8] = png_byte(v);
                    rows[y][bit / 8 + 1] = png_byte(v >> 8);
                } else if (k.depth == 8) {
                    rows[y][bit / 8] = png_byte(v);
                } else {
                    rows[y][bit / 8] |= png_byte(v << (8 - k.depth - bit % 8));
                }
            }
    }
    std::vector<png_bytep> pointers;
    for (auto& r : rows) pointers.push_back(r.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The oracle: libpng's whole-picture reader, to straight-alpha BGRA.
std::vector<Argb> oracleDecode(const TBytes& data, png_uint_32& width, png_uint_32& height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) throw std::runtime_error(image.message);
    image.format = PNG_FORMAT_BGRA;
    std::vector<Argb> pixels(std::size_t(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) throw std::runtime_error(image.message);
    width = image.width;
    height = image.height;
    return pixels;
}

std::string describe(const PngKind& k, png_uint_32 w, png_uint_32 h) {
    return "type " + std::to_string(k.colourType) + " depth " + std::to_string(k.depth) +
           (k.interlaced ? " interlaced" : "") + " gamma " + std::to_string(k.gamma) +
           (k.transparency ? " tRNS" : "") + " " + std::to_string(w) + "x" + std::to_string(h);
}

}  // namespace

TEST(PngDecoding, EveryKindDecodesAsLibpngsWholePictureReader) {
    // Each kind not interlaced decodes as libpng's whole-picture reader decodes it; each kind
    // interlaced decodes as the same samples not interlaced (that reader scrambles the rows of
    // 16-bit interlaced pictures, so it is no oracle for them).
    struct Type {
        int colourType;
        std::vector<int> depths;
    };
    const Type types[] = {{PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}},
                          {PNG_COLOR_TYPE_RGB, {8, 16}},
                          {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}},
                          {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}},
                          {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}}};
    const std::pair<png_uint_32, png_uint_32> sizes[] = {{13, 7}, {1, 1}, {5, 1}, {1, 6}, {9, 10}, {17, 16}};
    int compared = 0;
    for (const Type& t : types)
        for (int depth : t.depths)
            for (int gamma : {0, 45455, 100000})
                for (bool trns : {false, true}) {
                    if (trns && (t.colourType & PNG_COLOR_MASK_ALPHA)) continue;
                    for (auto [w, h] : sizes) {
                        const PngKind plain{t.colourType, depth, false, gamma, trns};
                        SCOPED_TRACE(describe(plain, w, h));
                        const TBytes png = writePng(plain, w, h);
                        png_uint_32 ow = 0, oh = 0;
                        const std::vector<Argb> want = oracleDecode(png, ow, oh);
                        const TIconPicture got = decodeIconImage(png);
                        ASSERT_EQ(got.width, int(ow));
                        ASSERT_EQ(got.height, int(oh));
                        ASSERT_TRUE(got.hasAlpha);
                        ASSERT_EQ(got.colour, want);
                        PngKind interlaced = plain;
                        interlaced.interlaced = true;
                        const TIconPicture spread = decodeIconImage(writePng(interlaced, w, h));
                        ASSERT_EQ(spread.width, got.width);
                        ASSERT_EQ(spread.colour, got.colour) << "interlaced";
                        ++compared;
                    }
                }
    EXPECT_EQ(compared, (15 * 3 * 2 - 4 * 3) * 6);  // kinds with alpha take no tRNS
}

TEST(PngDecoding, AStreamGoingOnPastItsRowsCostsItsRows) {
    // A picture whose zlib stream goes on, well formed, with a gigabyte of zeros after its
    // last row: its pixels decode as declared and no more than the rows are inflated.
    for (auto [w, h] : {std::pair{16, 16}, std::pair{256, 256}, std::pair{1, 1}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const TRaster picture = patternPicture(w, h, unsigned(w));
        const TBytes png = makeLongStreamPng(picture, 1024);
        ASSERT_LT(png.size(), 2u << 20);
        const std::uint64_t before = inflatedBytes();
        const TIconPicture got = decodeIconImage(png);
        const std::uint64_t rows = std::uint64_t(h) * (1 + 4 * std::uint64_t(w));
        EXPECT_LE(inflatedBytes() - before, rows + 2 * (1 + 4 * std::uint64_t(w)));
        ASSERT_EQ(got.width, w);
        ASSERT_EQ(got.height, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ASSERT_EQ(got.rgbaAt(x, y), picture.Pixel(x, y)) << x << "," << y;
    }
}

TEST(PngDecoding, TextChunksAreSkippedUnread) {
    // Two hundred compressed text chunks, each a megabyte of zeros: the picture decodes
    // without inflating one of them.
    const TRaster picture = patternPicture(24, 24, 4);
    const TBytes png = withPngChunks(makePngImage(picture), "zTXt", zeroTextChunk(1 << 20), 200);
    const std::uint64_t before = inflatedBytes();
    const TIconPicture got = decodeIconImage(png);
    EXPECT_LT(inflatedBytes() - before, std::uint64_t(64) << 10);
    ASSERT_EQ(got.width, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) ASSERT_EQ(got.rgbaAt(x, y), picture.Pixel(x, y));
}

TEST(PngDecoding, DamagedRowDataIsRefusedThoughTheRowsFill) {
    // The rows are read from a chunk whose sum is wrong: the stream is checked to its end.
    TBytes png = makePngImage(patternPicture(40, 30, 2));
    const char idat[] = "IDAT";
    png[std::size_t(std::search(png.begin(), png.end(), idat, idat + 4) - png.begin()) + 6] ^= 0x55;
    EXPECT_THROW(decodeIconImage(png), EReadError);
}
