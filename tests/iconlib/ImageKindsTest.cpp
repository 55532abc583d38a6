// The three ways an icon image is read: from an icon file's directory entry, from a module's
// icon resource named by a group entry, and from a block a 16-bit module's reader hands in.
// Each is held to the bytes it was made from, and to where it leaves its reader.
#include <gtest/gtest.h>

#include <memory>

#include "iconlib/Icon.h"
#include "iconlib/IconLibrary.h"
#include "iconlib/ModuleFormat.h"
#include "iconlib/PEResources.h"
#include "platform/ByteReader.h"
#include "platform/ByteSource.h"
#include "support/IconMaker.h"
#include "support/TempDir.h"

using namespace gs;
using namespace gstest;

namespace {
constexpr std::uint64_t kIconHeader = 6, kFileEntry = 16, kGroupEntry = 14;

// An image spec whose directory entry says `side` (0 for 256) over data of another size.
ImageSpec claiming(ImageSpec spec, int side) {
    spec.width = spec.height = side;
    return spec;
}
}  // namespace

TEST(IconImageKinds, AFileImageReadsItsEntrysDataAndLeavesTheReaderOnTheNextEntry) {
    const ImageSpec small = dibSpec(16, 4, 3), png = pngSpec(48, 48, 4), liar = claiming(dibSpec(32, 8, 5), 0);
    TBytes file = makeIcoFile({small, png, liar, dibSpec(16, 1)});
    // The last entry's data is said to lie past the end of the file.
    const std::uint64_t lastEntry = kIconHeader + 3 * kFileEntry;
    file[lastEntry + 12] = 0xF0, file[lastEntry + 13] = 0xFF;
    TMemorySource src(file);
    TByteReader r(src, kIconHeader);
    TImageDataPool pool(src.Size());
    std::uint64_t iconBytes = 0;

    struct Want {
        const ImageSpec* spec;
        int side;  // as taken from the data
    };
    const Want wants[] = {{&small, 16}, {&png, 48}, {&liar, 32}};  // the third's entry says 256
    for (std::size_t i = 0; i < std::size(wants); ++i) {
        auto image = TQBIconImage::TQBFileIconImage(r, pool, iconBytes);
        ASSERT_TRUE(image) << i;
        EXPECT_EQ(image->Data(), wants[i].spec->data) << i;
        EXPECT_EQ(image->Width(), wants[i].side) << i;
        EXPECT_EQ(image->Height(), wants[i].side) << i;
        EXPECT_EQ(image->BytesInRes(), wants[i].spec->data.size()) << i;
        EXPECT_EQ(r.Pos(), kIconHeader + kFileEntry * (i + 1)) << i;
    }
    EXPECT_EQ(TQBIconImage::TQBFileIconImage(r, pool, iconBytes), nullptr);
    EXPECT_EQ(r.Pos(), kIconHeader + 4 * kFileEntry);  // past the refused entry all the same

    // Its road: an icon file read whole keeps the three images and skips the fourth.
    TQBIcon icon;
    ASSERT_TRUE(icon.LoadFromSource(src));
    ASSERT_EQ(icon.Images().Count(), 3);
    EXPECT_EQ(icon.Images().GetImage(2)->Width(), 32);
}

TEST(IconImageKinds, AResourceImageIsTheWholeIconResourceItsGroupEntryNames) {
    const ImageSpec first = dibSpec(32, 8, 6), second = claiming(pngSpec(64, 64, 7), 16);
    // Entries naming icon 7, the missing icon 8, then icon 9 (its entry says 16 x 16).
    TBytes group = makeGroup({first, dibSpec(16, 4), second}, {7, 8, 9});
    auto module = std::make_shared<TPeModule>(std::make_shared<TMemorySource>(makePeModule({
        {RT_ICON, 7, "", 0x0409, first.data},
        {RT_ICON, 9, "", 0x0409, second.data},
        {RT_GROUP_ICON, 1, "", 0x0409, group},
    })));
    std::optional<TByteReader> r = module->locate(RT_GROUP_ICON, TResourceName::fromId(1));
    ASSERT_TRUE(r);
    r->Seek(kIconHeader);
    TImageDataPool pool(module->source());
    std::uint64_t iconBytes = 0;

    auto image = TQBIconImage::TQBResourceIconImage(*r, *module, pool, iconBytes, "group 1");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Data(), first.data);
    EXPECT_EQ(image->Width(), 32);
    EXPECT_EQ(r->Pos(), kIconHeader + kGroupEntry);
    EXPECT_EQ(TQBIconImage::TQBResourceIconImage(*r, *module, pool, iconBytes, "group 1"), nullptr);
    EXPECT_EQ(r->Pos(), kIconHeader + 2 * kGroupEntry);
    image = TQBIconImage::TQBResourceIconImage(*r, *module, pool, iconBytes, "group 1");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Data(), second.data);
    EXPECT_EQ(image->Width(), 64);  // from the PNG, not the entry
    EXPECT_TRUE(image->isPng());

    // Its road: the group read as an icon leaves the missing image out and keeps the rest.
    TQBIcon icon;
    ASSERT_TRUE(icon.LoadFromResource(*module, TResourceName::fromId(1)));
    ASSERT_EQ(icon.Images().Count(), 2);
    EXPECT_EQ(icon.Images().GetImage(0)->Data(), first.data);
    EXPECT_EQ(icon.Images().GetImage(1)->Data(), second.data);
}

TEST(IconImageKinds, ASixteenBitImageKeepsTheBlockHandedIn) {
    const ImageSpec spec = claiming(dibSpec(32, 4, 8), 48);
    TIconImageHead head;
    head.Width = head.Height = 48;
    head.BitCount = 4;
    head.BytesInRes = 1;  // whatever the entry said, the image holds the block
    auto block = std::make_shared<const TBytes>(spec.data);
    auto image = TQBIconImage::TQBICL16IconImage(head, block);
    EXPECT_EQ(image->SharedData().get(), block.get());  // the very block, not a copy
    EXPECT_EQ(image->BytesInRes(), spec.data.size());
    EXPECT_EQ(image->Width(), 32);
    EXPECT_EQ(image->BitCount(), 4);

    // Its road: an icon library's image is its icon resource, alignment padding left out.
    const ImageSpec png = pngSpec(24, 24, 9);
    TBytes module = makeNeModule({{0x8000 | RT_ICON, 0x8001, spec.data},
                                  {0x8000 | RT_ICON, 0x8002, png.data},
                                  {0x8000 | RT_GROUP_ICON, 0x8001, makeGroup({spec, png}, {1, 2})}},
                                 {"ICL", "Disk"});
    TempDir d;
    const auto path = d.path / "disk.icl";
    writeFile(path.string(), module);
    TQBIconLibrary library;
    ASSERT_EQ(library.Read(path).Result, TLoadResult::Read);
    ASSERT_EQ(library.Icons.Count(), 1);
    const TQBIcon& icon = *library.Icons.GetIcon(0);
    ASSERT_EQ(icon.Images().Count(), 2);
    EXPECT_EQ(icon.Images().GetImage(0)->Data(), spec.data);
    EXPECT_EQ(icon.Images().GetImage(0)->Width(), 32);
    EXPECT_EQ(icon.Images().GetImage(1)->Data(), png.data);
    EXPECT_EQ(icon.Images().GetImage(1)->Width(), 24);
}
