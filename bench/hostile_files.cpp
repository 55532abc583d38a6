// Writes the hostile files of bench/hostile_files.sh, one a folder, each small on disk and
// made to cost a reader much: modules whose many icon groups all name one large image,
// a sparse 2 GB module with one huge icon, an icon file of PNG images declaring 4096 x 4096,
// a GIF asking for a 20000 x 20000 screen in 35 bytes, an animated cursor of 30,000 frames;
// a GIF of a 1 MB comment and 32 frames of 8192 x 8192 whose data says next to nothing, and
// (within every bound) one of 67 frames of 2048 x 2048 costing all a GIF may; GIFs of one
// large frame (5000 x 5000, 8000 x 3200, the largest a GIF image reads, 6075 x 6075, and
// 6076 x 6076 past it), a screen of 4000 x 3000 around a frame of 100 x 100, and 500,000
// frames of one pixel (11 MB);
// a module of 60,000 icon groups all leading to one language directory of 60,000 entries, a
// module of 50,000 groups naming one 4 MB image, an icon file cut after its header, modules
// and an icon library naming more than their read budget; and, within every bound, an icon
// file of 60 solid 1024 x 1024 PNGs and a module of 200 groups each naming its own copy of one.
// Then: an icon file of four PNG images whose zlib streams each go on with a gigabyte of zeros,
// a module of 40 groups naming one such image, an icon file of a PNG with 200 text chunks of a
// megabyte of zeros each; a module of 2,000 groups each naming its own solid 1024 x 1024 PNG,
// as made and followed by a 2 GB hole; a module of 20,000 groups naming one small image
// followed by a 2 GB hole; gigabyte files (holes) that are no icon, asked for their own icon;
// and modules and an icon library whose 20,000 groups all lead to one directory of 65,535
// entries naming icons that are not there.
// Then images that fail late: an icon file of one icon of 1,000 1024 x 1024 PNGs whose
// last chunk is damaged (each a whole decode to refuse), and a module of 64 groups naming
// them all, each group from its own first image on; and modules of groups naming 480,000
// times one 1 x 1 PNG that fails late, and one of 48 x 48.
//
//   bench_hostile_files DIR           writes them
//   bench_hostile_files --list FILE   lists FILE's icons as the main window's scan does
//                                     (its definitions and list pictures, kept), and says
//                                     how many
//   bench_hostile_files --select FILE lists FILE, then selects its first icon as the main
//                                     window's preview does: the icon read again, its
//                                     preview lines with their pictures, kept, and the
//                                     preview bitmap of the copy and save commands
//   bench_hostile_files --own-icon FILE asks for FILE's own icon and its picture as File
//                                     Properties does
//   bench_hostile_files --stop-after SECONDS FILE lists FILE as --list does, on a thread
//                                     of its own, asks it to stop after SECONDS (the
//                                     window's Stop) and says how long it took to end then
//   bench_hostile_files --save FILE DIR lists FILE, then saves all its icons into DIR as
//                                     the window's Save 48x48 Bitmaps does (a size it
//                                     lacks is re-rendered), and says what it wrote
//   bench_hostile_files --save-stop SECONDS FILE DIR the same save, on a thread of its own,
//                                     stopped after SECONDS (the window going away), and
//                                     says how long it took to end then
//   bench_hostile_files --copy FILE   lists FILE, then copies its first icon as the window's
//                                     Copy 48x48 Icon does
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/core/ExtractThread.h"
#include "app/core/ListWork.h"
#include "app/core/Options.h"
#include "app/core/SaveIcons.h"
#include "app/core/ShareIcons.h"
#include "framework/core/FileIcons.h"
#include "iconlib/IconChoice.h"
#include "iconlib/IconPicture.h"
#include "iconlib/ModuleFormat.h"
#include "platform/ByteWriter.h"
#include "support/CodecMaker.h"
#include "support/IconMaker.h"

using namespace gstest;
namespace fs = std::filesystem;

namespace {

void put(const fs::path& dir, const std::string& name, const TBytes& data) {
    fs::create_directories(dir);
    writeFile((dir / name).string(), data);
}

// A 1024 x 1024 picture as PNG: 4 MB once decoded, some hundred kilobytes on disk.
ImageSpec largeImage() {
    ImageSpec spec = pngSpec(1024, 1024, 7);
    spec.width = spec.height = 0;  // the directory's 256
    return spec;
}

// `groups` icon groups, every one naming the same single image.
TBytes peSharedImage(int groups) {
    const ImageSpec image = largeImage();
    std::vector<PeResource> res{{gs::RT_ICON, 1, "", 0x0409, image.data}};
    const TBytes group = makeGroup({image}, {1});
    for (int g = 0; g < groups; ++g) res.push_back({gs::RT_GROUP_ICON, std::uint16_t(100 + g), "", 0x0409, group});
    return makePeModule(res);
}

TBytes neSharedImage(int groups) {
    const ImageSpec image = largeImage();
    std::vector<NeResource> res{{0x8003, 0x8001, image.data}};
    const TBytes group = makeGroup({image}, {1});
    for (int g = 0; g < groups; ++g) res.push_back({0x800E, std::uint16_t(0x8001 + g), group});
    return makeNeModule(res, {"HOSTILE"}, 9);
}

void patch32(TBytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}
std::uint32_t read32(const TBytes& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

// One icon whose image says 23170 x 23170 at 32 bits (2 GB of pixels), in a module whose
// resource section, and the image's resource, reach to the end of a 2 GB file that is all
// hole past its first kilobytes. Every size the reader checks against the file is honest.
void writeSparseModule(const fs::path& dir) {
    constexpr std::uint32_t kFileSize = 0x7FFF0000u;
    constexpr std::int32_t kSide = 23170;
    gs::TByteWriter dib;
    for (std::uint32_t v : {40u, std::uint32_t(kSide), std::uint32_t(2 * kSide)}) dib.U32(v);
    dib.U16(1);
    dib.U16(32);
    for (int i = 0; i < 6; ++i) dib.U32(0);
    ImageSpec image{dib.Take(), 0, 0, 0, 32};
    TBytes module = makePeModule({{gs::RT_ICON, 1, "", 0x0409, image.data},
                                 {gs::RT_GROUP_ICON, 1, "", 0x0409, makeGroup({image}, {1})}});
    // The builder lays out one section, .rsrc, at file offset 0x200 and address 0x1000; its
    // header follows the PE32 optional header, and the data entries hold (address, size).
    constexpr std::size_t kOptional = 0x40 + 24, kSection = kOptional + 224, kSectionFile = 0x200;
    constexpr std::uint32_t kSectionRva = 0x1000;
    const std::uint32_t sectionSize = kFileSize - std::uint32_t(kSectionFile);
    for (std::size_t at = kSectionFile; at + 8 <= module.size(); at += 4) {
        const std::uint32_t rva = read32(module, at), size = read32(module, at + 4);
        if (size != 40 || rva < kSectionRva || rva - kSectionRva + kSectionFile + 40 > module.size()) continue;
        if (read32(module, rva - kSectionRva + kSectionFile) != 40) continue;
        patch32(module, at + 4, kFileSize - (rva - kSectionRva + std::uint32_t(kSectionFile)));
        break;
    }
    patch32(module, kOptional + 56, kSectionRva + sectionSize);  // the image's size
    patch32(module, kOptional + 96 + 2 * 8 + 4, sectionSize);    // the resource directory's
    patch32(module, kSection + 8, sectionSize);
    patch32(module, kSection + 16, sectionSize);
    put(dir, "sparse.dll", module);
    if (truncate((dir / "sparse.dll").c_str(), off_t(kFileSize)) != 0) std::perror("truncate");
}

// 60 PNG images of 4096 x 4096 of one colour: 64 MB each once decoded, 60 KB each on disk.
TBytes icoOfLargePngs() {
    gs::TRaster picture(4096, 4096);
    picture.Fill(gs::makeArgb(40, 90, 160));
    ImageSpec png{makePngImage(picture), 0, 0, 0, 32};
    return makeIcoFile(std::vector<ImageSpec>(60, png));
}

// One colour over 1024 x 1024, the largest side decoded: 4 MB of pixels from 4 KB of PNG.
ImageSpec solidLargePng() {
    gs::TRaster picture(1024, 1024);
    picture.Fill(gs::makeArgb(160, 90, 40));
    return ImageSpec{makePngImage(picture), 0, 0, 0, 32};
}

// `groups` icon groups, each naming an image of its own, all of them the same solid picture:
// nothing is shared, every group's image is decoded.
TBytes peCopiedImage(int groups) {
    const ImageSpec image = solidLargePng();
    std::vector<PeResource> res;
    for (int g = 0; g < groups; ++g) {
        res.push_back({gs::RT_ICON, std::uint16_t(1 + g), "", 0x0409, image.data});
        res.push_back({gs::RT_GROUP_ICON, std::uint16_t(1000 + g), "", 0x0409, makeGroup({image}, {std::uint16_t(1 + g)})});
    }
    return makePeModule(res);
}

// `groups` icon groups naming one image. Of a 1024 x 1024 32-bit DIB (4 MB), each icon is
// within the file's size, all of them written out are thousands of times it.
TBytes peGroupsOfOneImage(const ImageSpec& image, int groups) {
    std::vector<PeResource> res{{gs::RT_ICON, 1, "", 0x0409, image.data}};
    const TBytes group = makeGroup({image}, {1});
    for (int g = 0; g < groups; ++g) res.push_back({gs::RT_GROUP_ICON, std::uint16_t(1 + g), "", 0x0409, group});
    return makePeModule(res);
}

// A 1 x 1 frame on a screen of 20000 x 20000.
TBytes gifOfHugeScreen() {
    return {'G', 'I', 'F', '8', '9', 'a', 0x20, 0x4E, 0x20, 0x4E, 0x80, 0, 0, 0, 0, 0, 255, 255, 255,
            0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B};
}

// A screen of `screenW` x `screenH` and one opaque frame of `width` x `height` in its corner,
// whose image data (a clear code, one pixel, the end code, then filler) just pays for it: its
// pixels stay the fill colour.
TBytes gifOfOneFrame(int screenW, int screenH, int width, int height) {
    gs::TByteWriter w;
    w.Chars("GIF89a");
    for (int v : {screenW, screenH}) w.U16(std::uint16_t(v));
    for (std::uint8_t b : {0x81, 0, 0}) w.U8(b);  // a global table of 4 colours
    for (int i = 0; i < 4; ++i) w.Bytes(gs::TBytes{std::uint8_t(i * 60), 90, 160});
    w.U8(0x2C);
    for (int v : {0, 0, width, height}) w.U16(std::uint16_t(v));
    w.Bytes(gs::TBytes{0, 2});
    const std::uint64_t pixels = std::uint64_t(width) * std::uint64_t(height);
    w.Bytes(gifSubBlocks({0x44, 0x01}, pixels > (1u << 22) ? std::size_t((pixels - (1u << 22)) / 2048 + 1) : 2));
    w.U8(0x3B);
    return w.Take();
}

// `frames` frames of one pixel, each behind its graphic control block.
TBytes gifOfTinyFrames(int frames) {
    gs::TByteWriter w;
    w.Chars("GIF89a");
    for (std::uint8_t b : {1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255}) w.U8(b);
    const gs::TBytes frame{0x21, 0xF9, 4, 0, 0, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0};
    for (int f = 0; f < frames; ++f) w.Bytes(frame);
    w.U8(0x3B);
    return w.Take();
}

// A PNG image of `side` whose zlib stream goes on with `zeroMiB` MiB of zeros past its rows.
ImageSpec longStreamPng(int side, std::uint32_t zeroMiB) {
    return ImageSpec{makeLongStreamPng(patternPicture(side, side, unsigned(side)), zeroMiB), side & 0xFF, side & 0xFF, 0, 32};
}

TBytes icoOfLongStreams() {
    std::vector<ImageSpec> images;
    for (int side : {16, 32, 48, 256}) images.push_back(longStreamPng(side, 1024));
    return makeIcoFile(images);
}

// A 32 x 32 PNG followed, before its end, by `chunks` zTXt chunks of a megabyte of zeros each.
TBytes icoOfTextChunks(int chunks) {
    const TBytes png = withPngChunks(makePngImage(patternPicture(32, 32, 9)), "zTXt", zeroTextChunk(1 << 20), chunks);
    return makeIcoFile({ImageSpec{png, 32, 32, 0, 32}});
}

// An icon file's header and directory alone: `count` entries of 4 MB each, 16 KB apart, all
// in what follows (a hole, once the file is made a gigabyte long).
TBytes icoHeaderOfOverlappingImages(int count) {
    gs::TByteWriter w;
    w.U16(0);
    w.U16(1);
    w.U16(std::uint16_t(count));
    const std::uint32_t start = 6 + 16 * std::uint32_t(count);
    for (int i = 0; i < count; ++i) {
        for (int b = 0; b < 4; ++b) w.U8(0);
        w.U16(1);
        w.U16(32);
        w.U32(4000000);
        w.U32(start + std::uint32_t(i) * 16384);
    }
    return w.Take();
}

// A wholly transparent 1024 x 1024 PNG whose last chunk is damaged: 4 KB that cost a whole
// decode to refuse.
ImageSpec lateFailingLargePng() {
    gs::TRaster picture(1024, 1024);
    picture.Fill(gs::makeArgb(0, 0, 0, 0));
    return ImageSpec{lateFailingPng(picture), 0, 0, 0, 32};
}

// `images` icon resources, each its own copy of that PNG, and `groups` groups naming them
// all, group g from image g on: no two groups are made of the same images in the same order.
TBytes peGroupsOfLateFailures(int groups, int images) {
    const ImageSpec image = lateFailingLargePng();
    std::vector<PeResource> res;
    for (int i = 0; i < images; ++i) res.push_back({gs::RT_ICON, std::uint16_t(1 + i), "", 0x0409, image.data});
    const std::vector<ImageSpec> specs(std::size_t(images), image);
    for (int g = 0; g < groups; ++g) {
        std::vector<std::uint16_t> ids;
        for (int i = 0; i < images; ++i) ids.push_back(std::uint16_t(1 + (g + i) % images));
        res.push_back({gs::RT_GROUP_ICON, std::uint16_t(5000 + g), "", 0x0409, makeGroup(specs, ids)});
    }
    return makePeModule(res);
}

// Groups naming, nearly 60,000 times each, one `side` x `side` PNG whose last chunk is
// damaged, as many entries in all as the read budget lets the file hold (the rest of it data
// no reader keeps): each try costs little, but a 1 x 1 one as much as a thousand pixels of a
// large picture do, and one of 48 x 48 is tried by every choice of an exact size.
TBytes peGroupsOfSmallLateFailures(int groups, int side) {
    gs::TRaster dot(side, side);
    dot.Fill(gs::makeArgb(0, 0, 0, 0));
    const ImageSpec image{lateFailingPng(dot), side, side, 0, 32};
    std::vector<PeResource> res{{gs::RT_ICON, 1, "", 0x0409, image.data}};
    std::size_t entries = 0;
    for (int g = 0; g < groups; ++g) {
        const std::size_t count = 60000 - std::size_t(g);  // no two groups alike
        entries += count;
        res.push_back({gs::RT_GROUP_ICON, std::uint16_t(100 + g), "", 0x0409,
                       makeGroup(std::vector<ImageSpec>(count, image), std::vector<std::uint16_t>(count, 1))});
    }
    constexpr std::uint16_t kRawData = 10;
    res.push_back({kRawData, 1, "", 0x0409, TBytes(entries * 20, 0x55)});
    return makePeModule(res);
}

// The file, then a hole that makes it `bytes` long.
void withHole(const fs::path& file, std::uint64_t bytes) {
    if (truncate(file.c_str(), off_t(bytes)) != 0) std::perror("truncate");
}

int ownIcon(const char* file) {
    try {
        const auto shown = gs::GetFileIconPicture(file, gs::kIconSize32);
        std::printf("%s\n", shown ? "an icon shown" : "no icon shown");
    } catch (const std::exception& e) {
        std::printf("no icon: %s\n", e.what());
    }
    return 0;
}

// What the window keeps of a listing: every definition with its two pictures.
struct KeepingSink : gs::IIconSink {
    gs::TIconBatch kept;
    std::string failure;
    void ResetIconList() override { kept.clear(); }
    int AddIcons(gs::TIconBatch batch) override {
        for (auto& def : batch) kept.push_back(std::move(def));
        return int(kept.size());
    }
    void FileFailed(const fs::path&, const std::string& error) override { failure = error; }
};

int listFile(const char* file, KeepingSink& sink) {
    gs::TExtractFromFileThread job(file, gs::TExtractSettings::FromOptions(gs::TKAVUOptions()));
    const gs::TJobEnd end = job.Execute(sink, {});
    std::printf("%zu icons listed%s%s\n", sink.kept.size(), sink.failure.empty() ? "" : "; failed: ",
                sink.failure.c_str());
    return end.Kind == gs::TJobEnd::TKind::Done ? 0 : 1;
}

// Runs `work` on a thread of its own and asks it to stop after `seconds`; false when it
// ended before, else the seconds it took to end once asked, in `took`.
bool stoppedAfter(double seconds, const std::function<void(std::stop_token)>& work, double& took) {
    using Clock = std::chrono::steady_clock;
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    Clock::time_point end;
    std::jthread worker([&](std::stop_token stop) {
        work(std::move(stop));
        const std::lock_guard hold(lock);
        end = Clock::now();
        done = true;
        ended.notify_all();
    });
    std::unique_lock hold(lock);
    if (ended.wait_for(hold, std::chrono::duration<double>(seconds), [&] { return done; })) return false;
    const Clock::time_point asked = Clock::now();
    worker.request_stop();
    ended.wait(hold, [&] { return done; });
    took = std::chrono::duration<double>(end - asked).count();
    return true;
}

int listThenStop(const char* file, double seconds) {
    KeepingSink sink;
    gs::TExtractFromFileThread job(file, gs::TExtractSettings::FromOptions(gs::TKAVUOptions()));
    double took = 0;
    if (!stoppedAfter(seconds, [&](std::stop_token stop) { job.Execute(sink, std::move(stop)); }, took)) {
        std::printf("%zu icons listed before the stop\n", sink.kept.size());
        return 0;
    }
    std::printf("%zu icons listed; ended %.3f s after the stop\n", sink.kept.size(), took);
    return 0;
}

// The window's answers to a save into its default folder: every file replaced, the result kept.
struct SaveAnswers : gs::ISaveQuestions {
    std::string result;
    std::optional<std::string> BrowseDestination(const std::string&) override { return std::nullopt; }
    std::optional<std::string> AskFileName(const gs::TSaveTarget&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    gs::TQBMessageResult AskReplace(const std::string&) override { return gs::TQBMessageResult::mrYesToAll; }
    void ShowResult(const std::string& message, gs::TQBMessageType) override { result = message; }
};

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// FILE listed, then all its icons saved into DIR as 48 x 48 bitmaps, stopped after
// `stopAfter` seconds when it is not negative.
int saveAll(const char* file, const char* dir, double stopAfter = -1) {
    KeepingSink sink;
    if (listFile(file, sink) != 0) return 1;
    std::vector<gs::TIconDef*> entries;
    for (auto& def : sink.kept) entries.push_back(def.get());
    gs::TKAVUOptions options;
    options.DefaultFolder = dir;
    fs::create_directories(dir);
    SaveAnswers answers;
    int saved = 0;
    auto save = [&](std::stop_token stop) {
        try {
            saved = gs::SaveSelected(gs::TBatchFormat::bfBMP, gs::TBatchIconSize::bs48, entries, options, answers, stop);
        } catch (const std::exception& e) {
            answers.result = e.what();
        }
    };
    const auto start = std::chrono::steady_clock::now();
    double took = 0;
    const bool stopped = stopAfter >= 0 ? stoppedAfter(stopAfter, save, took) : (save({}), false);
    for (char& c : answers.result)
        if (c == '\r') c = ' ';
    if (stopped) std::printf("%s; ended %.3f s after the stop\n", answers.result.c_str(), took);
    else std::printf("%d saved in %.2f s: %s\n", saved, secondsSince(start), answers.result.c_str());
    return 0;
}

int copyFirst(const char* file) {
    KeepingSink sink;
    if (listFile(file, sink) != 0 || sink.kept.empty()) return 1;
    const auto start = std::chrono::steady_clock::now();
    const auto bitmap = gs::ClipboardBitmap(sink.kept.front()->GetIcon(), gs::TBatchIconSize::bs48, true);
    std::printf("copied %d x %d in %.2f s\n", bitmap ? bitmap->Width() : 0, bitmap ? bitmap->Height() : 0,
                secondsSince(start));
    return 0;
}

int selectFirst(const char* file) {
    KeepingSink sink;
    if (listFile(file, sink) != 0 || sink.kept.empty()) return 1;
    const gs::TQBIcon& icon = sink.kept.front()->GetIcon();
    const std::vector<gs::TPreviewLine> lines = gs::PreviewLines(icon);
    std::size_t pixels = 0;
    for (const gs::TPreviewLine& line : lines) {
        if (line.Picture) pixels += line.Picture->colour.size();
        std::printf("%s%s\n", line.Text.c_str(), line.Picture ? "" : " (blank)");
    }
    const auto bitmap = gs::ClipboardBitmap(icon, gs::TBatchIconSize::bsAll, true);
    std::printf("%zu preview lines of %zu pixels; preview bitmap %d x %d\n", lines.size(), pixels,
                bitmap ? bitmap->Width() : 0, bitmap ? bitmap->Height() : 0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--list") {
        KeepingSink sink;
        return listFile(argv[2], sink);
    }
    if (argc == 3 && std::string(argv[1]) == "--select") return selectFirst(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--own-icon") return ownIcon(argv[2]);
    if (argc == 4 && std::string(argv[1]) == "--stop-after") return listThenStop(argv[3], std::atof(argv[2]));
    if (argc == 4 && std::string(argv[1]) == "--save") return saveAll(argv[2], argv[3]);
    if (argc == 5 && std::string(argv[1]) == "--save-stop") return saveAll(argv[3], argv[4], std::atof(argv[2]));
    if (argc == 3 && std::string(argv[1]) == "--copy") return copyFirst(argv[2]);
    if (argc != 2) {
        std::fprintf(stderr,
                     "usage: bench_hostile_files DIR | --list FILE | --select FILE | --own-icon FILE | "
                     "--stop-after SECONDS FILE | --save FILE DIR | --save-stop SECONDS FILE DIR | --copy FILE\n");
        return 2;
    }
    const fs::path root = argv[1];
    put(root / "pe-shared-200", "shared.dll", peSharedImage(200));
    put(root / "pe-shared-600", "shared.dll", peSharedImage(600));
    put(root / "ne-shared-200", "shared.icl", neSharedImage(200));
    put(root / "ne-shared-600", "shared.icl", neSharedImage(600));
    writeSparseModule(root / "sparse-2gb");
    put(root / "ico-60-png-4096", "large.ico", icoOfLargePngs());
    put(root / "ico-60-png-1024", "solid.ico", makeIcoFile(std::vector<ImageSpec>(60, solidLargePng())));
    put(root / "ico-600-png-1024", "solid.ico", makeIcoFile(std::vector<ImageSpec>(600, solidLargePng())));
    put(root / "pe-copies-200", "copies.dll", peCopiedImage(200));
    put(root / "gif-screen-20000", "screen.gif", gifOfHugeScreen());
    put(root / "ani-30000-frames", "long.ani", longAnimatedCursor(30000));
    put(root / "pe-shared-language", "languages.dll", makePeSharedLanguages(60000, 60000, dibSpec(32, 32), 8u << 20));
    put(root / "pe-50000-groups-4mb", "big.dll", peGroupsOfOneImage(dibSpec(1024, 32, 3), 50000));
    put(root / "ico-truncated", "cut.ico", TBytes{0, 0, 1, 0, 1, 0});
    put(root / "pe-over-budget", "over.dll", makeOverBudgetModule(false));
    put(root / "ne-over-budget", "over.exe", makeOverBudgetModule(true));
    put(root / "icl-over-budget", "over.icl", makeOverBudgetModule(true));
    put(root / "gif-comment-32-8192", "empty.gif", gifOfEmptyFrames(32, 8192, 1u << 20));
    put(root / "gif-ceiling-67-2048", "full.gif", gifOfEmptyFrames(67, 2048, 0, 4096));
    put(root / "gif-frame-5000", "large.gif", gifOfOneFrame(5000, 5000, 5000, 5000));
    put(root / "gif-frame-8000x3200", "large.gif", gifOfOneFrame(8000, 3200, 8000, 3200));
    put(root / "gif-frame-6075", "largest.gif", gifOfOneFrame(6075, 6075, 6075, 6075));
    put(root / "gif-frame-6076", "past.gif", gifOfOneFrame(6076, 6076, 6076, 6076));
    put(root / "gif-screen-4000x3000", "screen.gif", gifOfOneFrame(4000, 3000, 100, 100));
    put(root / "gif-500000-frames", "tiny.gif", gifOfTinyFrames(500000));
    put(root / "ico-4-png-long-stream", "long.ico", icoOfLongStreams());
    put(root / "pe-40-png-long-stream", "long.dll", peGroupsOfOneImage(longStreamPng(32, 1024), 40));
    put(root / "ico-png-text-chunks", "text.ico", icoOfTextChunks(200));
    put(root / "pe-copies-2000", "copies.dll", peCopiedImage(2000));
    put(root / "pe-copies-2000-hole", "copies.dll", peCopiedImage(2000));
    withHole(root / "pe-copies-2000-hole" / "copies.dll", std::uint64_t(2) << 30);
    put(root / "pe-20000-groups-hole", "groups.dll", peGroupsOfOneImage(dibSpec(32, 32, 5), 20000));
    withHole(root / "pe-20000-groups-hole" / "groups.dll", std::uint64_t(2) << 30);
    TBytes pngHead = makePngImage(patternPicture(32, 32, 2));
    put(root / "own-1gb-png-head", "picture.png", pngHead);
    withHole(root / "own-1gb-png-head" / "picture.png", std::uint64_t(1) << 30);
    put(root / "own-1gb-ico-entries", "many.ico", icoHeaderOfOverlappingImages(65535));
    withHole(root / "own-1gb-ico-entries" / "many.ico", std::uint64_t(1) << 30);
    put(root / "ico-1000-png-late", "late.ico", makeIcoFile(std::vector<ImageSpec>(1000, lateFailingLargePng())));
    put(root / "pe-64-groups-late", "late.dll", peGroupsOfLateFailures(64, 1000));
    put(root / "pe-tiny-late", "tiny.dll", peGroupsOfSmallLateFailures(8, 1));
    put(root / "pe-48-late", "exact.dll", peGroupsOfSmallLateFailures(8, 48));
    put(root / "own-1gb-zeros", "zeros.bin", {});
    withHole(root / "own-1gb-zeros" / "zeros.bin", std::uint64_t(1) << 30);
    const TBytes missing = groupOfMissingIcons(65535);
    put(root / "pe-shared-directory", "shared.dll", makeSharedGroupData(false, 20000, missing, dibSpec(32, 32)));
    put(root / "ne-shared-directory", "shared.exe", makeSharedGroupData(true, 20000, missing, dibSpec(32, 32)));
    put(root / "icl-shared-directory", "shared.icl", makeSharedGroupData(true, 20000, missing, dibSpec(32, 32)));
    return 0;
}
