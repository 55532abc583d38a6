#include "codecs/GifTypes.h"

#include <algorithm>
#include <exception>

#include "platform/ByteReader.h"

namespace gs {

TGifSubBlocks gifSubBlocksAt(const TByteReader& from, std::uint64_t at) {
    TByteReader in(from);
    in.Seek(at);
    TGifSubBlocks found;
    while (in.Remaining() > 0) {
        const std::uint8_t count = in.U8();
        ++found.span;
        if (count == 0) break;
        const std::uint64_t there = std::min<std::uint64_t>(count, in.Remaining());
        ++found.blocks;
        found.dataBytes += there;
        found.span += there;
        in.Skip(there);
    }
    return found;
}

TGifProgress::TGifProgress(const TGIFProgressEvent& event, std::string message)
    : event_(event), message_(std::move(message)), exceptionsAtStart_(std::uncaught_exceptions()) {
    if (event_) event_(TProgressStage::psStarting, 0, message_);
}

TGifProgress::~TGifProgress() {
    if (!event_) return;
    bool failing = std::uncaught_exceptions() > exceptionsAtStart_;
    try {
        event_(TProgressStage::psEnding, failing ? 0 : 100, message_);
    } catch (...) {
        // A destructor cannot pass an error on; a failing end-of-work handler is ignored.
    }
}

void TGifProgress::Step(int percentDone) const {
    if (event_) event_(TProgressStage::psRunning, percentDone, message_);
}

}  // namespace gs
