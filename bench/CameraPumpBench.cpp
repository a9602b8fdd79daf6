// One pass of the camera's frame pump with a new 1280 x 720 frame and two
// Videos attached, raw (the frame copied into the shared bitmap) and with
// loopback (the frame encoded as Sorenson and decoded again). The capture
// thread runs on a virtual clock moved between passes, outside the timing;
// CPU time per frame, no peer.
#include <benchmark/benchmark.h>

#include <vector>

#include "PlayerBenchSupport.h"
#include "content/ScriptPlayer.h"
#include "display/SObject.h"
#include "media/camera/CameraInstance.h"
#include "media/camera/CameraInstanceManager.h"
#include "media/camera/CoreCamera.h"
#include "media/camera/IOSPlatformCamera.h"
#include "media/camera/PlatformCameraManager.h"
#include "media/video/VideoRecord.h"
#include "platform/ios/system/PlatformClock.h"
#include "platform/ioskit/VirtualClock.h"
#include "tools/swfgen/SwfDisplayTags.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"

namespace {

std::vector<uint8_t> twoLargeVideos() {
    SwfGen::SwfTimelineWriter timeline;
    for (uint16_t depth = 1; depth <= 2; depth++) {
        timeline.defineVideoStream(depth, 1, 1280, 720, 6);
        timeline.placeObject2(SwfGen::PlaceRecord{.depth = depth, .characterId = depth, .x = 0, .y = 0, .name = ""});
    }
    timeline.showFrame();
    timeline.end();
    SwfGen::SwfHeader header;
    header.frameCount = 1;
    return SwfGen::writeSwfFile(header, timeline.tags(), SwfGen::SwfCompression::None);
}

void pumpFrames(benchmark::State& state, bool loopback) {
    ioskit::VirtualClock clock{getStartupTimestamp() + 1000000};
    ioskit::Clock* previous = ioskit::installClock(&clock);
    const std::vector<uint8_t> file = twoLargeVideos();
    benchsupport::withPlayer([&](CTPlayer& player) {
        ScriptPlayer* root = player.rootPlayer();
        root->parseSwfHeader(file.data(), int32_t(file.size()), nullptr, false);
        root->advanceFrame(1, false);
        SObject* first = root->rootNode()->firstChild();
        PlatformCameraManager cameras;
        CameraInstanceManager manager(&player, &cameras);
        CameraInstance* instance = manager.getCamera(nullptr, nullptr);
        instance->camera()->setMode(1280, 720, 30, true);
        instance->camera()->setQuality(0, 80);
        instance->camera()->setLoopback(loopback);
        VideoRecord a, b;
        a.attachSource(instance, first, false);
        b.attachSource(instance, first->nextSibling(), false);
        manager.pumpAll();
        auto* platform = static_cast<IOSPlatformCamera*>(instance->camera()->platformCamera());
        int64_t shown = 0;
        for (auto _ : state) {
            state.PauseTiming();
            clock.advanceMilliseconds(34);
            if (platform->session() != nullptr)
                platform->session()->settle();
            state.ResumeTiming();
            shown += manager.pumpAll() ? 1 : 0;
        }
        state.counters["shown"] = benchmark::Counter(double(shown), benchmark::Counter::kAvgIterations);
        a.detachSource();
        b.detachSource();
    });
    ioskit::installClock(previous);
}

void BM_CameraPumpRaw(benchmark::State& state) { pumpFrames(state, false); }
void BM_CameraPumpLoopback(benchmark::State& state) { pumpFrames(state, true); }

BENCHMARK(BM_CameraPumpRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CameraPumpLoopback)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
