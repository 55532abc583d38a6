#include "FuzzCommon.h"
#include "platform/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gs::TMemorySource src(gs::TBytes(data, data + size));
    gs::TQBIcon icon;
    try {
        icon.LoadFromSource(src);
    } catch (const gs::EReadError&) {
        return 0;  // refused as a whole (images past the file's read budget): the reader's answer
    }
    exerciseIcon(icon);
    return 0;
}
