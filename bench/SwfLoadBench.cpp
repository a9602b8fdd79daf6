// Loading a 1 MB zlib-compressed SWF: the bytes fed to a content in 64 KB
// chunks (the header road: the header checked, the body inflated straight
// into the content's buffer, the FileAttributes tag, the frame count),
// beside inflating the same body with zlib directly into a buffer of the
// same size. The ratio is what the header road costs over the codec.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "content/ScriptPlayer.h"
#include "memory/GC.h"
#include "memory/GCEntryGuard.h"
#include "memory/GCHeap.h"
#include "memory/HeapEntryFrame.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/player/CTPlayer.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"

namespace {

constexpr size_t kChunk = 64 * 1024;
constexpr int kFrames = 64;
constexpr size_t kFrameData = (1 << 20) / kFrames;

// A 1 MB file of 64 frames, each with a binary data tag of text-like bytes
// that compress about as well as a game's shapes and scripts do.
const std::vector<uint8_t>& compressedSwf() {
    static const std::vector<uint8_t> file = [] {
        SwfGen::SwfTimelineWriter timeline;
        timeline.fileAttributes(0);
        uint32_t seed = 12345;
        for (int frame = 0; frame < kFrames; frame++) {
            std::vector<uint8_t> data(kFrameData);
            for (uint8_t& byte : data) {
                seed = seed * 1103515245u + 12345u;
                byte = uint8_t('a' + (seed >> 16) % 16);
            }
            timeline.defineBinaryData(uint16_t(frame + 1), data);
            timeline.showFrame();
        }
        timeline.end();
        SwfGen::SwfHeader header;
        header.frameCount = kFrames;
        return SwfGen::writeSwfFile(header, timeline.tags(), SwfGen::SwfCompression::Zlib);
    }();
    return file;
}

uint32_t declaredLength(const std::vector<uint8_t>& file) {
    return uint32_t(file[4]) | uint32_t(file[5]) << 8 | uint32_t(file[6]) << 16 | uint32_t(file[7]) << 24;
}

void BM_SwfHeaderRoadZlib(benchmark::State& state) {
    const std::vector<uint8_t>& file = compressedSwf();
    TXgc::GCHeap::initEntryLock();
    TXgc::GCHeap::init(TXgc::PageHeapSettings());
    CTGlobals globals;
    TXgc::runInHeapEntryFrame([&] {
        auto* gc = new TXgc::GC(TXgc::GCHeap::instance(), TXgc::CollectorSettings());
        {
            TXgc::GCEntryGuard guard(gc, false);
            CTPlayer* player = new CTPlayer(&globals, gc);
            for (auto _ : state) {
                ScriptPlayer* content = ScriptPlayer::create(player);
                for (size_t at = 0; at < file.size(); at += kChunk) {
                    const size_t n = std::min(kChunk, file.size() - at);
                    content->parseSwfHeader(file.data() + at, int32_t(n), nullptr, at + n < file.size());
                }
                if (content->framesLoaded() != ScriptPlayer::kAllFramesLoaded)
                    state.SkipWithError("the file did not load");
                delete content;
            }
            player->closeGuarded();
        }
        delete gc;
    });
    TXgc::GCHeap::destroy();
    state.SetBytesProcessed(int64_t(state.iterations()) * declaredLength(file));
}
BENCHMARK(BM_SwfHeaderRoadZlib)->Unit(benchmark::kMillisecond);

void BM_ZlibInflateDirect(benchmark::State& state) {
    const std::vector<uint8_t>& file = compressedSwf();
    const uint32_t length = declaredLength(file);
    for (auto _ : state) {
        std::vector<uint8_t> out(length + 1);
        z_stream stream{};
        inflateInit(&stream);
        stream.next_out = out.data() + 8;
        stream.avail_out = length - 8;
        int result = Z_OK;
        for (size_t at = 8; at < file.size() && result == Z_OK; at += kChunk) {
            stream.next_in = const_cast<Bytef*>(file.data() + at);
            stream.avail_in = uInt(std::min(kChunk, file.size() - at));
            result = inflate(&stream, Z_NO_FLUSH);
        }
        inflateEnd(&stream);
        if (result != Z_STREAM_END)
            state.SkipWithError("the body did not inflate");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * length);
}
BENCHMARK(BM_ZlibInflateDirect)->Unit(benchmark::kMillisecond);

}  // namespace
