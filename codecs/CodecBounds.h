#pragma once
// How much a file may make the codecs allocate, in one place. Every bound is checked before
// the allocation it guards; docs/bounds.md says why each value is what it is.
#include <cstdint>

namespace gs {

// --- GIF ---
// No frame is larger than this, whatever its descriptor says (64 MB of 8-bit pixels). The
// splash-picture reader takes such a frame; the GIF image's ceiling on what showing holds
// (below) stops its frames well before it.
inline constexpr std::uint64_t kMaxGifFramePixels = std::uint64_t(1) << 26;
// The logical screen is drawn on a 32-bit canvas of its size. A screen is never larger than
// this (256 MB of canvas), however it came to be: read, set, or widened by a frame.
inline constexpr std::uint64_t kMaxGifScreenPixels = std::uint64_t(1) << 26;
// What the frames of a stream may make us allocate, all of them together: this many pixels
// whatever its size (a 2048 x 2048 picture)...
inline constexpr std::uint64_t kGifPixelsAnySize = std::uint64_t(1) << 22;
// ...and this many more per byte of their image data (the data blocks of the frames, never a
// comment's or any other block's). LZW codes at best about 1,400 pixels a byte (a full
// table of strings), somewhat more once the table is full, so a real picture stays well
// inside; a few bytes cannot ask for gigabytes of frames left in their fill colour.
inline constexpr std::uint64_t kGifPixelsPerDataByte = 2048;
inline constexpr std::uint64_t gifPixelsPaidBy(std::uint64_t imageDataBytes) {
    return kGifPixelsAnySize + kGifPixelsPerDataByte * imageDataBytes;
}

// What the heap takes for a block of n bytes: the block and its size word, in steps of 16,
// at least 32 (glibc's chunks). What a stream holds is counted in these, so that a million
// objects of a few bytes count what they cost.
inline constexpr std::uint64_t heapBytes(std::uint64_t n) {
    const std::uint64_t chunk = (n + 8 + 15) / 16 * 16;
    return chunk < 32 ? 32 : chunk;
}
// A data sub-block kept as a line or a block of its own (comments, texts, unknown
// application data): the string or byte vector in its list, with the spare room a growing
// list keeps, and the heap block's own words and rounding, besides its bytes.
inline constexpr std::uint64_t kGifBytesPerKeptBlock = 96;
inline constexpr std::uint64_t gifKeptBlocksBytes(std::uint64_t blocks, std::uint64_t dataBytes) {
    return kGifBytesPerKeptBlock * blocks + dataBytes;
}

// The renderings an image keeps of its frames: the most recent ones within this, and always
// the one just made. Playing an animation renders each frame once a pass; kept for all of
// them, they doubled or tripled what the frames hold.
inline constexpr std::uint64_t kGifRenderingsKeptBytes = std::uint64_t(32) << 20;
// One rendering: a byte a pixel, a mask byte a pixel more for a frame marked transparent,
// its palette of 256 colours and its place in the list of those kept.
inline constexpr std::uint64_t gifRenderingBytes(std::uint64_t pixels, bool masked) {
    return heapBytes(pixels) * (masked ? 2 : 1) + heapBytes(256 * 3) + heapBytes(3 * sizeof(void*));
}
// Of the renderings of all the frames, at most those kept (or the largest, made alone) are
// held at once.
inline constexpr std::uint64_t gifRenderingsHeld(std::uint64_t allRenderings, std::uint64_t largestRendering) {
    const std::uint64_t kept = largestRendering > kGifRenderingsKeptBytes ? largestRendering : kGifRenderingsKeptBytes;
    return allRenderings < kept ? allRenderings : kept;
}

// Whatever its data, what reading and showing one stream would make us hold, together at
// most this (352 MiB, which with the program itself keeps a file within 400 MB). A stream
// past it is not read.
inline constexpr std::uint64_t kMaxGifShownBytes = std::uint64_t(352) << 20;
// Showing the GIF image: its frames and extensions as read, the renderings held, and per
// screen pixel the 32-bit canvas the frames are composed on and the window's copy of it;
// once a frame restores what was under it, the canvas's copy that takes as well.
inline constexpr std::uint64_t kGifShownBytesPerScreenPixel = 8;
inline constexpr std::uint64_t kGifRestoreBytesPerScreenPixel = 4;
inline constexpr std::uint64_t gifShownBytes(std::uint64_t framesHeld, std::uint64_t renderingsHeld,
                                             std::uint64_t screenPixels, bool restores) {
    return framesHeld + renderingsHeld +
           screenPixels * (kGifShownBytesPerScreenPixel + (restores ? kGifRestoreBytesPerScreenPixel : 0));
}
// The splash-picture reader composes nothing: it keeps its frames as read and each one
// decoded once it is asked for (a byte a pixel and a palette), and draws one at a time on a
// 32-bit picture of the frame's size.
inline constexpr std::uint64_t kGifDrawnBytesPerPixel = 4;
inline constexpr std::uint64_t gifDecodedBytes(std::uint64_t framesHeld, std::uint64_t decodedHeld,
                                               std::uint64_t largestFramePixels) {
    return framesHeld + decodedHeld + kGifDrawnBytesPerPixel * largestFramePixels;
}

// --- Animated cursors ---
// Every step of an animation needs 4 bytes of the file: its own entry of a "seq " chunk, or
// (without one) its own "icon" chunk, which is larger. A step that cannot have them can
// never be given an image, and a step without an image is dropped, so no more steps than
// this are made.
inline constexpr std::uint64_t kAniBytesPerStep = 4;
// Chunk headers read from one cursor, its lists' too. A real cursor has a few besides one
// per image; a file of millions of empty chunks (a hole of gigabytes reads as such) would
// only cost time, so the reading stops there as if the file ended.
inline constexpr std::uint64_t kAniMaxChunks = std::uint64_t(1) << 20;

}  // namespace gs
