#pragma once
// Codec test material made by our own writers: an animated GIF, an animated cursor and an
// icon-list stream, for the fuzz seeds and the damaged-input tests.
#include "platform/ByteSource.h"
#include "platform/Raster.h"

namespace gstest {

// A w x h 8-bit picture of `colours` palette entries in a simple pattern.
gs::TRaster indexedPicture(int w, int h, int colours);
// Two frames, the first with a loop block, a comment and a transparent colour, the second
// interlaced.
gs::TBytes animatedGif();
// A RIFF chunk: id, size, the data and its pad byte.
gs::TBytes riffChunk(const char* id, const gs::TBytes& data);
// Three steps over two images (the second a cursor), with rates, a sequence and texts.
gs::TBytes animatedCursor();
// `file` followed by a chunk of `id` declaring `declared` bytes of which the file ends after
// `held` (an "anih" of 36 whose fields are those of animatedCursor's).
gs::TBytes withCutChunk(gs::TBytes file, const char* id, std::uint32_t declared, std::size_t held);
// `frames` steps, each over an image of its own (one small icon written again each time).
gs::TBytes longAnimatedCursor(int frames);
// GIF data sub-blocks of `bytes` in all: `first` as a block of its own (unless empty), then
// blocks of `fill`, then the terminator.
gs::TBytes gifSubBlocks(const gs::TBytes& first, std::size_t bytes, std::uint8_t fill = 0);
// A comment extension of `bytes` characters.
gs::TBytes gifComment(std::size_t bytes);
// A GIF of `frames` frames of side x side whose image data says next to nothing (a clear
// code and one pixel, then filler up to `dataBytes`), after a comment of `commentBytes`.
// Each frame is transparent and restores what was under it, so that showing it costs all a
// frame can: its rendering, its mask and a copy of the canvas.
gs::TBytes gifOfEmptyFrames(int frames, int side, std::size_t commentBytes, std::size_t dataBytes = 2);
// Three entries: an icon, an empty one, an icon of two images.
gs::TBytes iconListStream();

}  // namespace gstest
