// The splash-picture graphic and the graphics routines on hand-made input: the reading
// rules, damaged data, and the mappings' edge cases.
#include <gtest/gtest.h>

#include "CodecTestSupport.h"
#include "codecs/GraphicRoutines.h"
#include "codecs/RxGif.h"
#include "platform/Bmp.h"
#include "platform/Dib.h"
#include "platform/Errors.h"
#include "support/CodecMaker.h"

namespace {

using gs::TBytes;
using gs::TRxGIFImage;
using gstest::errorOf;

// A GIF89a of a 4-colour global table; the body follows.
TBytes gif(int w, int h, const TBytes& body, const char* sig = "GIF89a") {
    TBytes b(sig, sig + 6);
    b.insert(b.end(), {std::uint8_t(w), std::uint8_t(w >> 8), std::uint8_t(h), std::uint8_t(h >> 8), 0x81, 0, 0});
    for (int i = 0; i < 4; ++i) b.insert(b.end(), {std::uint8_t(10 * i), 0, 0});
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

TBytes control(int flags, int delay, int index) {
    return {'!', 0xF9, 4, std::uint8_t(flags), std::uint8_t(delay), std::uint8_t(delay >> 8), std::uint8_t(index), 0};
}

// A frame of 4 x 1 pixels 1 2 1 2 (codes clear, 1, 2, 6, end at 3 bits), or the given data.
TBytes frame(int w = 4, int h = 1, TBytes data = {2, 2, 0x8C, 0x5C, 0}) {
    TBytes b = {',', 0, 0, 0, 0, std::uint8_t(w), std::uint8_t(w >> 8), std::uint8_t(h), std::uint8_t(h >> 8), 0};
    for (std::uint8_t d : data) b.push_back(d);
    return b;
}

TBytes operator+(TBytes a, const TBytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string load(TRxGIFImage& image, const TBytes& bytes) {
    gs::TMemorySource src(bytes);
    gs::TByteReader in(src);
    return errorOf([&] { image.LoadFromStream(in); });
}

std::vector<int> indices(const gs::TRaster& r) {
    std::vector<int> v;
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x) v.push_back(r.IndexAt(x, y));
    return v;
}

TEST(RxGif, ReadingRules) {
    TRxGIFImage a;
    // Two control blocks: the larger delay and the later disposal win; the later block's
    // transparency unless its index is outside the (global) table.
    ASSERT_EQ(load(a, gif(4, 1, control(0x05, 3, 2) + control(0x09, 2, 9) + frame() + TBytes{';'})), "");
    EXPECT_EQ(a.Frame(0).delay, 30);
    EXPECT_EQ(a.Frame(0).disposal, 2);
    EXPECT_EQ(a.Frame(0).transparentColor, gs::colorOf({20, 0, 0}));
    EXPECT_EQ(indices(a.Frame(0).Bitmap()), (std::vector<int>{1, 2, 1, 2}));
    EXPECT_FALSE(a.Frame(0).corrupted);

    // Hundredths of 40,000 make 400,000 ms, more than 16 bits hold.
    ASSERT_EQ(load(a, gif(4, 1, control(0, 40000, 0) + frame())), "");
    EXPECT_EQ(a.Frame(0).delay, 400000);
    ASSERT_EQ(load(a, gif(4, 1, control(0x05, 3, 2) + frame())), "");

    // Drawn stretched, the transparent colour left out unless the image is made opaque.
    gs::TRaster canvas(8, 2);
    a.Draw(canvas, {0, 0, 8, 2});
    EXPECT_EQ(canvas.Pixel(1, 1), gs::makeArgb(10, 0, 0));
    EXPECT_EQ(canvas.Pixel(2, 1), gs::kWhite);
    a.SetTransparent(false);
    a.Draw(canvas, {0, 0, 8, 2});
    EXPECT_EQ(canvas.Pixel(3, 0), gs::makeArgb(20, 0, 0));

    // Looping blocks are read by their block size; 40,000 repeats are kept as 30,000.
    TBytes loop = {'!', 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0x40, 0x9C, 0};
    ASSERT_EQ(load(a, gif(4, 1, loop + frame() + frame())), "");
    EXPECT_TRUE(a.looping);
    EXPECT_EQ(a.repeatCount, 30000);
    EXPECT_EQ(a.FrameCount(), 2);
    TBytes shortId = {'!', 0xFF, 8, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', 3, 1, 5, 0, 0};
    ASSERT_EQ(load(a, gif(4, 1, shortId + frame())), "");
    EXPECT_FALSE(a.looping);
    EXPECT_EQ(a.FrameCount(), 1);

    // Case of signature and version; unknown versions and labels; a zero size takes the screen's.
    EXPECT_EQ(load(a, gif(4, 1, frame(0, 0), "gIf89A")), "");
    EXPECT_EQ(a.Frame(0).Width(), 4);
    EXPECT_EQ(load(a, gif(4, 1, frame(), "GIF88a")), "Unknown GIF version");
    EXPECT_EQ(load(a, gif(4, 1, {'!', 0x42})), "Unrecognized extension block: 42");
    EXPECT_EQ(load(a, gif(4, 1, frame(8193, 8192))), "GIF encoded data is corrupt");
    // Frames, kept once decoded, share the stream's budget: two of 2^21 pixels, not three.
    EXPECT_EQ(load(a, gif(4, 1, frame(2048, 1024) + frame(2048, 1024) + frame(2048, 1024))), "GIF encoded data is corrupt");
    EXPECT_EQ(load(a, gif(4, 1, {'!', 0xF9, 4, 1})), "Stream read error");
    EXPECT_EQ(errorOf([&] { a.SetWidth(3); }), "Cannot change the Size of a GIF image");
}

// Image data of `bytes` in all: the code size, four pixels, and filler after the end code.
TBytes paidData(std::size_t bytes) { return TBytes{2} + gstest::gifSubBlocks({0x8C, 0x5C}, bytes); }

// The frames of a stream are paid for by their image data alone, 2,048 pixels a byte above
// 2^22 (a comment pays for nothing), and hold at most 352 MiB: each decoded (a byte a pixel)
// and the largest drawn at its size (four bytes a pixel), besides what they hold as read.
TEST(RxGif, FramesCostWhatTheirImageDataPaysFor) {
    auto frames = [](int n) {
        TBytes body;
        for (int i = 0; i < n; ++i) body = body + frame(4096, 4096, paidData(8200));
        return gif(4096, 4096, body + TBytes{';'});
    };
    const struct {
        const char* name;
        TBytes stream;
        std::string error;
        int frames;  // when read
    } cases[] = {
        {"4096 x 4096 of 7,000 bytes", gif(4, 1, frame(4096, 4096, paidData(7000))), "", 1},
        {"4096 x 4096 after a comment of 7,000", gif(4, 1, gstest::gifComment(7000) + frame(4096, 4096)), "GIF encoded data is corrupt", 0},
        {"32 frames of 8192 x 8192 after a comment of 1 MB", gstest::gifOfEmptyFrames(32, 8192, 1 << 20),
         "GIF encoded data is corrupt", 0},
        {"17 frames of 4096 x 4096", frames(17), "", 17},
        {"18 frames of 4096 x 4096", frames(18), "GIF encoded data is corrupt", 0},
        {"8192 x 8192", gif(8192, 8192, frame(8192, 8192, paidData(30800)) + TBytes{';'}), "", 1},
    };
    for (const auto& c : cases) {
        TRxGIFImage a;
        EXPECT_EQ(load(a, c.stream), c.error) << c.name;
        if (c.error.empty()) {
            EXPECT_EQ(a.FrameCount(), c.frames) << c.name;
            EXPECT_EQ(a.Frame(0).Bitmap().Height(), a.Frame(0).Item().height) << c.name;
        }
    }
}

TEST(RxGif, DamagedDataMarksTheFrameOrFailsWhenNotTolerant) {
    struct Case {
        const char* name;
        TBytes data;
        std::vector<int> pixels;
        std::string strictError;
    } cases[] = {
        {"code above the next free code", {2, 2, 0xCC, 0x01, 0}, {1, 0, 0, 0}, "GIF encoded data is corrupt"},
        {"code size 1 clamped", {1, 1, 0x0C, 0}, {1, 0, 0, 0}, "GIF code size not in range 2 to 9"},
        {"code size 10 clamped", {10, 1, 0x00, 0}, {0, 0, 0, 0}, "GIF code size not in range 2 to 9"},
        {"sub-block past the end", {2, 9, 0x8C}, {1, 0, 0, 0}, "Stream read error"},
    };
    for (const Case& c : cases) {
        TRxGIFImage a;
        ASSERT_EQ(load(a, gif(4, 1, frame(4, 1, c.data))), "") << c.name;
        EXPECT_EQ(indices(a.Frame(0).Bitmap()), c.pixels) << c.name;
        EXPECT_TRUE(a.Frame(0).corrupted) << c.name;
        TRxGIFImage strict;
        strict.tolerant = false;
        EXPECT_EQ(load(strict, gif(4, 1, frame(4, 1, c.data))), c.strictError) << c.name;
    }
}

TEST(RxGif, CountPrefixAndWriting) {
    TRxGIFImage a;
    TBytes body = gif(4, 1, frame() + TBytes{';'});
    TBytes counted = TBytes{std::uint8_t(body.size()), 0, 0, 0} + body;
    gs::TMemorySource src(counted);
    gs::TByteReader in(src);
    a.ReadData(in);
    EXPECT_EQ(a.Width(), 4);
    TBytes pastEnd = TBytes{0xF0, 0xFF, 0xFF, 0xFF} + body;
    gs::TMemorySource bad(pastEnd);
    gs::TByteReader badIn(bad);
    EXPECT_EQ(errorOf([&] { a.ReadData(badIn); }), "Stream read error");
    // Counted pictures back to back are each read in place, up to their count and no further:
    // a second picture follows the first, and a count cut short stops its picture there.
    const TBytes second = gif(2, 1, frame(2, 1, {2, 2, 0x4C, 0x01, 0}) + TBytes{';'});
    TBytes both = counted + TBytes{std::uint8_t(second.size()), 0, 0, 0} + second + TBytes{7};
    gs::TMemorySource pair(both);
    gs::TByteReader pairIn(pair);
    a.ReadData(pairIn);
    EXPECT_EQ(a.Width(), 4);
    EXPECT_EQ(pairIn.Pos(), counted.size());
    a.ReadData(pairIn);
    EXPECT_EQ(a.Width(), 2);
    EXPECT_EQ(pairIn.Remaining(), 1u);
    TBytes shortCount = TBytes{std::uint8_t(body.size() - 8), 0, 0, 0} + body;  // the table's end cut off
    gs::TMemorySource cutSrc(shortCount);
    gs::TByteReader cutIn(cutSrc);
    EXPECT_EQ(errorOf([&] { a.ReadData(cutIn); }), "Stream read error");

    // One frame from a true-colour picture: 87a and a global table padded to 2^bits; a
    // second frame takes a local table and makes 89a.
    gs::TRaster picture(3, 2);
    picture.SetPixel(0, 0, gs::makeArgb(1, 2, 3));
    picture.SetPixel(1, 1, gs::makeArgb(200, 0, 0));
    TRxGIFImage w;
    w.Assign(picture);
    gs::TByteWriter out;
    w.SaveToStream(out);
    TBytes one = out.Take();
    EXPECT_EQ(std::string(one.begin(), one.begin() + 6), "GIF87a");
    EXPECT_EQ(one[10], 0xF7);  // the histogram's palette: 256 entries
    TRxGIFImage back;
    ASSERT_EQ(load(back, one), "");
    EXPECT_EQ(back.Frame(0).Bitmap().Pixel(1, 1), gs::makeArgb(200, 0, 0));
    w.AppendFrame(picture);
    w.SaveToStream(out);
    TBytes two = out.Take();
    EXPECT_EQ(std::string(two.begin(), two.begin() + 6), "GIF89a");
    EXPECT_TRUE(w.Frame(1).localColors);
    TRxGIFImage none;
    EXPECT_EQ(errorOf([&] { none.SaveToStream(out); }), "No GIF Data to write");
}

TEST(GraphicRoutines, MappingEdgeCases) {
    gs::TRaster one(5, 3);
    one.Fill(gs::makeArgb(15, 15, 15));
    gs::TRaster cut = gs::mapColors(one, gs::TColorMapping::mapMedianCut);
    ASSERT_EQ(cut.Palette().size(), 1u);  // one colour, one entry
    EXPECT_EQ(cut.Palette()[0], (gs::TRgb{0, 0, 0}));  // a mean of at most 16 per channel is black
    gs::TRaster hist = gs::mapColors(one, gs::TColorMapping::mapHistogram);
    EXPECT_EQ(hist.Palette()[0], (gs::TRgb{15, 15, 15}));
    EXPECT_EQ(hist.Palette()[1], (gs::TRgb{128, 128, 128}));
    one.Fill(gs::makeArgb(17, 0, 0));
    EXPECT_EQ(gs::mapColors(one, gs::TColorMapping::mapMedianCut).Palette()[0], (gs::TRgb{31, 15, 15}));

    // 42 lies nearer 43 than 0 on the 7-level ramp; 21 nearer 0.
    gs::TRaster ramp(2, 1);
    ramp.SetPixel(0, 0, gs::makeArgb(42, 0, 0));
    ramp.SetPixel(1, 0, gs::makeArgb(21, 0, 0));
    gs::TRaster t = gs::mapColors(ramp, gs::TColorMapping::mapTrunc784);
    EXPECT_EQ(t.IndexAt(0, 0), 32);
    EXPECT_EQ(t.IndexAt(1, 0), 0);

    // More than 2,049 colours: counted again with one bit of blue less first.
    gs::TRaster many(64, 64);
    for (int i = 0; i < 64 * 64; ++i) many.SetPixel(i % 64, i / 64, gs::makeArgb(std::uint8_t(i), std::uint8_t(i >> 4), 7));
    gs::TRaster m = gs::mapColors(many, gs::TColorMapping::mapHistogram);
    EXPECT_EQ(m.Palette()[0], (gs::TRgb{0, 0, 6}));
    EXPECT_EQ(m.Palette()[255].b, 6);
    EXPECT_EQ(errorOf([] { gs::toPixelFormat(gs::TRaster(), gs::PixelFormat::pf8bit, gs::TColorMapping::mapGrey); }),
              "Bitmap image is not valid");
}

TEST(GraphicRoutines, TheBitmapCountsTheColoursItsMappingMade) {
    // Read back from the file: the header counts the palette's colours (the median cut's
    // boxes, 224 and 216 for the truncated palettes, else the whole table), the table stays
    // whole, the bits start after it, and every pixel reads as the mapping made it.
    gs::TRaster few(6, 4);
    const gs::Argb five[] = {gs::makeArgb(200, 0, 0), gs::makeArgb(0, 200, 0), gs::makeArgb(0, 0, 200),
                             gs::makeArgb(90, 90, 90), gs::makeArgb(250, 250, 250)};
    for (int i = 0; i < 24; ++i) few.SetPixel(i % 6, i / 6, five[i % 5]);
    gs::TRaster many(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) many.SetPixel(x, y, gs::makeArgb(std::uint8_t(4 * x), std::uint8_t(4 * y), std::uint8_t(2 * (x + y))));
    gs::TRaster indexed = gs::mapColors(few, gs::TColorMapping::mapMedianCut);
    using M = gs::TColorMapping;
    const struct {
        M mapping;
        const gs::TRaster* picture;
        std::uint32_t colorsUsed;
    } cases[] = {{M::mapHistogram, &many, 256}, {M::mapMedianCut, &few, 5},      {M::mapMedianCut, &many, 256},
                 {M::mapTrunc784, &few, 224},   {M::mapTrunc784, &many, 224},  {M::mapTrunc666, &many, 216},
                 {M::mapTriple, &few, 256},     {M::mapGrey, &many, 256},      {M::mapMedianCut, &indexed, 256}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mapping));
        SCOPED_TRACE(c.picture->Width());
        const TBytes bmp = gs::BitmapToPixelFormat(*c.picture, gs::PixelFormat::pf8bit, c.mapping);
        const gs::TMemorySource src(bmp);
        const gs::TDibHeader header = gs::ReadDIBHeader(src, 14);
        EXPECT_EQ(header.bitCount, 8);
        EXPECT_EQ(header.clrUsed, c.colorsUsed);
        EXPECT_EQ(gs::TByteReader(src, 10).U32(), 14u + 40 + 256 * 4);
        const gs::TRaster back = gs::decodeBmp(src);
        const gs::TRaster mapped = gs::toPixelFormat(*c.picture, gs::PixelFormat::pf8bit, c.mapping);
        ASSERT_EQ(back.Width(), mapped.Width());
        for (int y = 0; y < back.Height(); ++y)
            for (int x = 0; x < back.Width(); ++x) ASSERT_EQ(back.Pixel(x, y), mapped.Pixel(x, y)) << x << "," << y;
    }
}

}  // namespace
