// PNG icon images: every colour type, depth and interlacing decodes as netpbm's pngtopam
// reads it (an independent reader: each sample brought to 8 bits, a gamma applied only
// where the file names one), and what a picture costs follows the pixels it declares, not
// the zlib stream or the text chunks that come with it.
#include <gtest/gtest.h>

#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "iconlib/IconPicture.h"
#include "platform/ByteWriter.h"
#include "platform/Errors.h"
#include "support/IconMaker.h"
#include "support/InflateCount.h"
#include "support/TempDir.h"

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

// A PNG of the kind whose samples run through every value of the depth; or, given `step`,
// whose samples are (column x step) modulo the depth's range, the same in every channel.
TBytes writePng(const PngKind& k, png_uint_32 width, png_uint_32 height, unsigned step = 0) {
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
                // Spread over the whole range, so 16-bit samples are not all near black.
                const unsigned v = step ? x * step % unsigned(maxSample + 1)
                                        : (x * 7 + y * 13 + unsigned(c) * 29 + x * y) * 40503u % unsigned(maxSample + 1);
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

constexpr const char* kPngToPam = "/usr/bin/pngtopam";

// Straight-alpha pixels from a PAM as pngtopam writes it (-alphapam): grey or colour, with
// or without alpha, at any maxval; each sample brought to 8 bits, the nearest, and colour
// samples through the gamma `exponent` (1: none).
std::vector<Argb> pamPixels(const std::string& pam, png_uint_32& width, png_uint_32& height, double exponent) {
    std::istringstream in(pam);
    std::map<std::string, std::string> field;
    std::string key;
    if (!(in >> key) || key != "P7") throw std::runtime_error("not a PAM");
    while (in >> key && key != "ENDHDR") in >> field[key];
    in.get();
    width = png_uint_32(std::stoul(field.at("WIDTH")));
    height = png_uint_32(std::stoul(field.at("HEIGHT")));
    const unsigned depth = unsigned(std::stoul(field.at("DEPTH")));
    const unsigned maxval = unsigned(std::stoul(field.at("MAXVAL")));
    if (depth < 1 || depth > 4 || maxval == 0 || maxval > 65535) throw std::runtime_error("unexpected PAM");
    auto sample = [&] {
        unsigned v = unsigned(in.get());
        if (maxval > 255) v = v << 8 | unsigned(in.get());
        return v;
    };
    auto colour = [&](unsigned v) {
        return png_byte(std::lround(255.0 * std::pow(double(v) / maxval, exponent)));
    };
    std::vector<Argb> pixels(std::size_t(width) * height);
    for (Argb& p : pixels) {
        unsigned s[4]{};
        for (unsigned c = 0; c < depth; ++c) s[c] = sample();
        const bool grey = depth <= 2, alpha = depth == 2 || depth == 4;
        const png_byte r = colour(s[0]), g = grey ? r : colour(s[1]), b = grey ? r : colour(s[2]);
        p = makeArgb(r, g, b, alpha ? png_byte((s[depth - 1] * 255 + maxval / 2) / maxval) : 255);
    }
    if (!in) throw std::runtime_error("PAM cut short");
    return pixels;
}

std::string describe(const PngKind& k, png_uint_32 w, png_uint_32 h) {
    return "type " + std::to_string(k.colourType) + " depth " + std::to_string(k.depth) +
           (k.interlaced ? " interlaced" : "") + " gamma " + std::to_string(k.gamma) +
           (k.transparency ? " tRNS" : "") + " " + std::to_string(w) + "x" + std::to_string(h);
}

}  // namespace

TEST(PngDecoding, EveryKindDecodesAsNetpbmReadsIt) {
    if (::access(kPngToPam, X_OK) != 0) GTEST_SKIP() << kPngToPam << " is missing";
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
    struct Case {
        PngKind kind;
        png_uint_32 width, height;
        std::string file;
        TBytes png;
    };
    std::vector<Case> cases;
    gstest::TempDir dir("gs-png-oracle-");
    for (const Type& t : types)
        for (int depth : t.depths)
            for (int gamma : {0, 45455, 100000})
                for (bool trns : {false, true})
                    for (bool interlaced : {false, true}) {
                        if (trns && (t.colourType & PNG_COLOR_MASK_ALPHA)) continue;
                        for (auto [w, h] : sizes) {
                            const PngKind kind{t.colourType, depth, interlaced, gamma, trns};
                            const std::string file = dir / (std::to_string(cases.size()) + ".png");
                            cases.push_back({kind, w, h, file, writePng(kind, w, h)});
                            writeFile(file, cases.back().png);
                        }
                    }
    // One shell for them all: a process each is most of the test's time.
    const std::string command = "cd '" + dir.path.string() + "' && for f in *.png; do " + kPngToPam +
                                " -alphapam \"$f\" >\"$f.pam\" || exit 1; done";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.kind, c.width, c.height));
        // A linear file's samples are brought to the display's gamma of 2.2; a file gamma
        // of 1/2.2, or none, needs nothing.
        const double exponent = c.kind.gamma == 100000 ? 1 / 2.2 : 1;
        png_uint_32 ow = 0, oh = 0;
        std::ifstream pam(c.file + ".pam", std::ios::binary);
        const std::vector<Argb> want =
            pamPixels({std::istreambuf_iterator<char>(pam), std::istreambuf_iterator<char>()}, ow, oh, exponent);
        const TIconPicture got = decodeIconImage(c.png);
        ASSERT_EQ(got.width, int(ow));
        ASSERT_EQ(got.height, int(oh));
        ASSERT_TRUE(got.hasAlpha);
        ASSERT_EQ(got.colour.size(), want.size());
        // A gamma is applied through libpng's tables, which look a 16-bit sample up by its
        // top 11 bits: near black, where the curve is steepest, that is up to 8 levels off.
        // Everything else is exact.
        const int slack = exponent != 1 && c.kind.depth == 16 ? 8 : 0;
        for (std::size_t i = 0; i < want.size(); ++i)
            for (int shift : {0, 8, 16, 24})
                ASSERT_LE(std::abs(int(got.colour[i] >> shift & 0xFF) - int(want[i] >> shift & 0xFF)), slack)
                    << "pixel " << i << ": " << std::hex << got.colour[i] << " for " << want[i];
    }
    EXPECT_EQ(cases.size(), std::size_t(15 * 3 * 2 - 4 * 3) * 2 * 6);  // kinds with alpha take no tRNS
}

TEST(PngDecoding, A16BitPictureShowsAsTheSamePictureAt8Bits) {
    // Each 16-bit sample b x 257 (grey 0x8080 for 128) decodes as the 8-bit sample b: no
    // gamma step the file does not ask for. Every byte value, in grey, colour and alpha.
    for (int colourType : {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA}) {
        SCOPED_TRACE(colourType);
        const PngKind deep{colourType, 16, false, 0, false}, shallow{colourType, 8, false, 0, false};
        const TIconPicture got = decodeIconImage(writePng(deep, 256, 3, 257));
        const TIconPicture want = decodeIconImage(writePng(shallow, 256, 3, 1));
        ASSERT_EQ(got.colour, want.colour);
    }
    const TIconPicture grey = decodeIconImage(writePng({PNG_COLOR_TYPE_GRAY, 16, false, 0, false}, 2, 1, 0x8080));
    EXPECT_EQ(grey.colour, (std::vector<Argb>{makeArgb(0, 0, 0, 255), makeArgb(128, 128, 128, 255)}));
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
