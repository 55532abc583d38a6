// Reading a GIF stream into the model: header and global table, the frames with the
// extensions in front of each, the image data through the LZW decoder, and the trailer.
// Every field comes through the bounds-checked reader; a fixed-size part that is cut short
// is "Premature end of data".
#include <algorithm>
#include <cctype>

#include "codecs/GifFormat.h"
#include "codecs/GifImage.h"
#include "codecs/GifLzwDecoder.h"
#include "codecs/GifSubImage.h"
#include "codecs/GifTypes.h"
#include "platform/Errors.h"

namespace gs {

namespace {

constexpr std::uint8_t kExtensionIntroducer = gifformat::kExtensionIntroducer;
constexpr std::uint64_t kPrefixSize = 4;  // a length in front of the signature
using gifformat::kSignatureSize;
constexpr int kMinCodeSizeLow = 1, kMinCodeSizeHigh = 8;

bool isGifSignature(const TBytes& b) {
    return std::toupper(b[0]) == 'G' && std::toupper(b[1]) == 'I' && std::toupper(b[2]) == 'F';
}

std::uint64_t screenPixels(int width, int height) { return std::uint64_t(width) * std::uint64_t(height); }

// A screen a stream may have at all: no larger than a canvas may be, nor than showing it
// may hold. What its image data pays for is known once the frames are read.
bool screenAllowed(std::uint64_t screen) {
    return screen <= kMaxGifScreenPixels && gifShownBytes(0, 0, screen) <= kMaxGifShownBytes;
}

std::uint8_t peek(const TByteReader& in) { return TByteReader(in).U8(); }

// The bytes of image data in the sub-blocks that start at `at`, as far as the stream holds
// them: what a frame's data pays for, counted before its pixels are allocated.
std::uint64_t subBlockBytes(const TByteReader& from, std::uint64_t at) {
    TByteReader in(from);
    in.Seek(at);
    std::uint64_t bytes = 0;
    while (in.Remaining() > 0) {
        const std::uint8_t count = in.U8();
        if (count == 0) break;
        const std::uint64_t there = std::min<std::uint64_t>(count, in.Remaining());
        bytes += there;
        in.Skip(there);
    }
    return bytes;
}

void skipZeros(TByteReader& in) {
    while (in.Remaining() > 0 && peek(in) == 0) in.Skip(1);
}

}  // namespace

void TGIFColorMap::ReadTable(TByteReader& in, int entries, bool sorted) {
    Reset();
    entries = std::min(entries, kMaxColors);
    TBytes b = readGifBytes(in, std::uint64_t(entries) * 3);
    for (int i = 0; i < entries; ++i)
        colors_[std::size_t(i)] = TRgb{b[std::size_t(i) * 3], b[std::size_t(i) * 3 + 1], b[std::size_t(i) * 3 + 2]};
    count_ = entries;
    optimized_ = sorted;
}

void TGIFHeader::LoadFromStream(TByteReader& in) {
    const std::uint64_t start = in.Pos();
    TBytes signature = readGifBytes(in, kSignatureSize);
    if (!isGifSignature(signature)) {
        in.Seek(start + kPrefixSize);
        signature = readGifBytes(in, kSignatureSize);
        if (!isGifSignature(signature)) throw GIFException(gifmsg::kInvalidSignature);
    }
    // Any version text is taken: what a reader needs is in the blocks.
    TBytes d = readGifBytes(in, gifformat::kScreenDescriptorSize);
    width = std::uint16_t(d[0] | (d[1] << 8));
    height = std::uint16_t(d[2] | (d[3] << 8));
    const std::uint8_t packed = d[4];
    backgroundIndex = d[5];
    aspectRatio = d[6];
    if (packed & kGlobalTableFlag)
        colorMap_.ReadTable(in, 2 << (packed & kTableSizeBits), (packed & kSortedFlag) != 0);
    else
        colorMap_.Reset();
}

void TGIFSubImage::LoadExtensions(TByteReader& in) {
    while (in.Remaining() > 0) {
        const std::uint8_t b = peek(in);
        if (b == kSeparator || b == kGifTrailer) return;
        if (b != kExtensionIntroducer) {
            image_.ReportWarning(this, kWarningSeverity, gifmsg::kBadExtensionIntroducer);
            return;
        }
        std::unique_ptr<TGIFExtension> extension = makeExtensionFor(in, this);
        extension->LoadFromStream(in);
        AddExtension(std::move(extension));
    }
}

void TGIFSubImage::LoadFromStream(TByteReader& in, PixelBudget& budget) {
    Reset();
    LoadExtensions(in);
    if (in.Remaining() == 0) return;
    const std::uint8_t next = peek(in);
    if (next == kGifTrailer || next == 0) return;  // a frame of extensions only

    TBytes d = readGifBytes(in, 10);
    const int left = d[1] | (d[2] << 8);
    const int top = d[3] | (d[4] << 8);
    int width = d[5] | (d[6] << 8);
    int height = d[7] | (d[8] << 8);
    const std::uint8_t packed = d[9];
    if (width == 0 || height == 0) {
        width = image_.Width();
        height = image_.Height();
        image_.ReportWarning(this, kWarningSeverity, gifmsg::kBadFrameSize);
    }
    // The frame's data follows its local table and the minimum code size: only what is
    // there pays for its pixels.
    const std::uint64_t tableBytes = (packed & kLocalTableFlag) ? std::uint64_t(3) << ((packed & kTableSizeBits) + 1) : 0;
    budget.imageDataBytes += subBlockBytes(in, in.Pos() + tableBytes + 1);
    const std::uint64_t pixels = std::uint64_t(width) * std::uint64_t(height);
    const std::uint64_t frames = budget.framePixels + pixels;
    const std::uint64_t largest = std::max(budget.largestFramePixels, pixels);
    const std::uint64_t screen = screenPixels(std::max(image_.Width(), left + width), std::max(image_.Height(), top + height));
    if (pixels > kMaxGifFramePixels || frames > gifPixelsPaidBy(budget.imageDataBytes) || !screenAllowed(screen) ||
        gifShownBytes(frames, largest, screen) > kMaxGifShownBytes)
        throw GIFException(gifmsg::kInvalidDimensions);
    budget.framePixels = frames;
    budget.largestFramePixels = largest;
    SetBounds(left, top, width, height);
    packed_ = packed;
    if (packed & kLocalTableFlag) colorMap_.ReadTable(in, 2 << (packed & kTableSizeBits), (packed & kSortedFlag) != 0);
    DecodePixels(in);
}

void TGIFSubImage::DecodePixels(TByteReader& in) {
    const TGIFGraphicControlExtension* gce = GraphicControlExtension();
    std::fill(pixels_.begin(), pixels_.end(), gce && gce->Transparent() ? gce->TransparentColorIndex() : 0);
    if (in.Remaining() == 0) return;  // no image data at all: the frame keeps the fill
    auto warn = [this](const std::string& message) { image_.ReportWarning(this, kWarningSeverity, message); };
    const int minCodeSize = in.U8();
    if (minCodeSize < kMinCodeSizeLow || minCodeSize > kMinCodeSizeHigh) {
        warn(gifmsg::kInvalidData);
        TGIFDecoder(in, kMinCodeSizeLow, warn).SkipRest();
        return;
    }
    TGIFDecoder decoder(in, minCodeSize, warn);
    TGIFRowOrder rows(height_, Interlaced());
    for (int rowsDone = 0; rowsDone < height_; ++rowsDone, rows.Advance()) {
        std::uint8_t* dst = pixels_.data() + std::size_t(rows.Row()) * std::size_t(width_);
        for (int x = 0; x < width_; ++x) {
            const int pixel = decoder.Next();
            if (pixel < 0) {
                decoder.SkipRest();
                return;
            }
            dst[x] = std::uint8_t(pixel);
        }
    }
    // Codes left over (normally just the end code) are passed over with the rest of the data.
    decoder.SkipRest();
}

void TGIFImage::LoadFrames(TByteReader& in, const TGifProgress& progress) {
    // The screen cannot be paid for by more image data than the whole stream holds: a tiny
    // file asking for a huge screen is refused before anything else is read.
    const std::uint64_t screen = screenPixels(Width(), Height());
    if (!screenAllowed(screen) || screen > gifPixelsPaidBy(in.Remaining())) throw GIFException(gifmsg::kInvalidDimensions);
    TGIFSubImage::PixelBudget budget;
    skipZeros(in);
    while (in.Remaining() > 0) {
        const std::uint8_t b = peek(in);
        if (b == kGifTrailer) break;
        if (b != kExtensionIntroducer && b != TGIFSubImage::kSeparator) {
            ReportWarning(this, kWarningSeverity, gifmsg::kUnknownBlockType);
            break;
        }
        auto frame = std::make_unique<TGIFSubImage>(*this);
        frame->LoadFromStream(in, budget);
        if (renderOnLoad_ && !frame->Empty()) frame->RenderedBitmap();
        frames_.push_back(std::move(frame));
        progress.Step(in.Size() ? int(in.Pos() * 100 / in.Size()) : 100);
        skipZeros(in);
    }
    // The screen (widened by the frames) as the image data read pays for it.
    if (screenPixels(Width(), Height()) > gifPixelsPaidBy(budget.imageDataBytes))
        throw GIFException(gifmsg::kInvalidDimensions);
}

void TGIFImage::LoadFromStream(TByteReader& in) {
    TGifProgress progress(onProgress_, gifmsg::kProgressLoad);
    Reset();
    const std::uint64_t start = in.Pos();
    try {
        header_.LoadFromStream(in);
        LoadFrames(in, progress);
        if (in.Remaining() > 0 && in.U8() != kGifTrailer) ReportWarning(this, kWarningSeverity, gifmsg::kBadTrailer);
    } catch (const EReadError&) {
        in.Seek(start);
        throw GIFException(gifmsg::kPrematureEnd);
    } catch (...) {
        in.Seek(start);
        throw;
    }
}

void TGIFImage::LoadFromSource(const IByteSource& src) {
    TByteReader in(src);
    LoadFromStream(in);
}

void TGIFImage::LoadFromFile(const std::filesystem::path& path) {
    std::shared_ptr<const IByteSource> src = openFileSource(path);
    LoadFromSource(*src);
}

}  // namespace gs
