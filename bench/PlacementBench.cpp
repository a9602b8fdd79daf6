// A first frame that places many objects: a SWF whose one frame places a
// shape at every depth from 1 to N (1,024 to 65,535) under the document
// class (BenchMain), taken by a new player until its first frame has run
// (the placements, the document class and the script objects of every
// child), then one frame step and one frame drawn through a headless view.
// The time per placement should not grow with N: placement is linear.
// The shapes lie apart, one pixel each, or (the piles) as 10 × 10 pixel
// squares at a hundred places along a diagonal, N / 100 on top of each
// other and each overlapping the nine before it, as a scene of many
// sprites over one another draws. Last, as the runner shows such a scene
// on the phone's screen: squares of 40 or 100 pixels (the second argument)
// scattered over a 768 × 1024 stage drawn into a 640 × 1136 view, scaled
// by 5/6 at the player's 2× anti-aliasing, so that no edge lies on a
// whole pixel and each pixel lies under many squares (on average N / 490
// or N / 80 of them).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "ContentBenchGlue.h"
#include "FreshHeapBenchSupport.h"
#include "content/ScriptPlayer.h"
#include "content/SwfTagCodes.h"
#include "display/DisplayList.h"
#include "display/PlaceInfo.h"
#include "display/SObject.h"
#include "net/SecurityContextTable.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/view/View.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tools/swfgen/SwfDisplayTags.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"
#include "vm/abc/AotAbcStub.h"

namespace {

using Clock = std::chrono::steady_clock;

const Nerith::AotAbcDescriptor* const kBlocks[] = {&BenchBlocks::Content::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kBlockTable{kBlocks, 1};

enum class Layout { Apart, Piles, Scattered };

struct LayoutSizes {
    int32_t stageWidth, stageHeight;  // pixels
    int32_t viewWidth, viewHeight;
};

LayoutSizes sizesOf(Layout layout) {
    if (layout == Layout::Scattered)
        return {768, 1024, 640, 1136};
    return {400, 300, 400, 300};
}

// A square at every depth 1..count: 20 × 20 twips laid out in rows, or
// 200 × 200 twips in piles, on a 400 × 300 pixel stage; or squares of
// `side` twips scattered by a fixed walk over a 768 × 1024 stage.
std::vector<uint8_t> placementSwf(int32_t count, Layout layout, int32_t side) {
    const LayoutSizes sizes = sizesOf(layout);
    const auto stub = Nerith::AotAbcStub{0, BenchBlocks::Content::aotAbcDescriptor.identifier}.toBytes();
    SwfGen::SwfTimelineWriter timeline;
    timeline.fileAttributes(ScriptPlayer::kAttributeScript3);
    timeline.doAbc({stub.begin(), stub.end()});
    uint32_t seed = 12345;
    const auto next = [&seed](int32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return int32_t((seed >> 8) % uint32_t(below));
    };
    timeline.defineTag(1, SwfTag::kDefineShape3,
                       SwfGen::roundRectShapeBody(1, SwfGen::RoundRect{{0, side, 0, side}, 0xFF3080C0}));
    timeline.symbolClass({{0, "BenchMain"}});
    for (int32_t depth = 1; depth <= count; depth++) {
        SwfGen::SwfBuffer place;
        place.ui8(PlaceInfo::kHasCharacter | PlaceInfo::kHasMatrix);
        place.ui16(uint32_t(depth));
        place.ui16(1);
        MATRIX m;
        if (layout == Layout::Apart) {
            m.setTranslation((depth % 400) * 20, (depth / 400 % 300) * 20, MatrixForm::Fixed);
        } else if (layout == Layout::Piles) {
            m.setTranslation((depth % 100) * 20, (depth % 100) * 20, MatrixForm::Fixed);
        } else {
            const int32_t x = next(sizes.stageWidth * 20 - side);
            m.setTranslation(x, next(sizes.stageHeight * 20 - side), MatrixForm::Fixed);
        }
        place.matrix(m);
        timeline.tag(SwfTag::kPlaceObject2, place);
    }
    timeline.showFrame();
    timeline.end();
    SwfGen::SwfHeader header;
    header.frameSize = {0, sizes.stageWidth * 20, 0, sizes.stageHeight * 20};
    return SwfGen::writeSwfFile(header, timeline.tags(), SwfGen::SwfCompression::None);
}

void firstFrameOf(benchmark::State& state, Layout layout) {
    const int32_t count = int32_t(state.range(0));
    const int32_t side = layout == Layout::Apart   ? 20
                         : layout == Layout::Piles ? 200
                                                   : int32_t(state.range(1)) * 20;
    const std::vector<uint8_t> file = placementSwf(count, layout, side);
    CTGlobals globals;
    benchsupport::onFreshHeap(state, [&](TXgc::GC* gc) {
        CTPlayer* player = new CTPlayer(&globals, gc);
        PlayerScript::PlayerAvmCore* core = PlayerScript::PlayerAvmCore::create(player, false);
        core->setCompiledBlocks(&kBlockTable);
        ScriptPlayer* host = ScriptPlayer::create(player);
        host->setSecurityContext(player->securityContexts().getApplicationContext(player->gc()));
        core->getToplevelForScriptPlayer(host);
        const LayoutSizes sizes = sizesOf(layout);
        display_testing::HeadlessViewClient client(sizes.viewWidth, sizes.viewHeight);
        coreplayer::View view(player->displayList(), &client);
        view.updateLayout(0);

        const Clock::time_point start = Clock::now();
        ScriptPlayer* root = player->rootPlayer();
        root->parseSwfHeader(file.data(), int32_t(file.size()), nullptr, false);
        root->checkLoadedFrames();
        if (layout == Layout::Scattered) {
            // As the runner's view shows the stage on the phone's screen:
            // the whole stage, at the player's anti-aliasing.
            DisplayList& list = *player->displayList();
            list.setCamera({0, sizes.stageWidth * 20, 0, sizes.stageHeight * 20},
                           {0, sizes.viewWidth, 0, sizes.viewHeight}, 1, StageCamera::kShowAll);
        }
        if (player->idle(0) == 1)
            player->advanceFrame();
        player->displayList()->render();
        const Clock::duration measured = Clock::now() - start;

        SObject* last = root->rootNode() != nullptr ? root->rootNode()->firstChild() : nullptr;
        int32_t placed = 0;
        for (; last != nullptr && last->nextSibling() != nullptr; last = last->nextSibling())
            placed++;
        if (last == nullptr || placed + 1 != count || last->depth() != count || last->scriptObject() == nullptr)
            state.SkipWithError("the first frame did not place every shape");
        core->setCompiledBlocks(nullptr);
        player->closeGuarded();
        return measured;
    });
    // Seconds per placement (printed with an SI prefix: 15u is 15 µs).
    state.counters["per_placement"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FirstFramePlacements(benchmark::State& state) {
    firstFrameOf(state, Layout::Apart);
}
void BM_FirstFramePiles(benchmark::State& state) {
    firstFrameOf(state, Layout::Piles);
}
void BM_FirstFrameScaledScatter(benchmark::State& state) {
    firstFrameOf(state, Layout::Scattered);
}
// Depths are 16-bit: 65,535 placements fill them all.
BENCHMARK(BM_FirstFramePlacements)
    ->Arg(1024)
    ->Arg(4096)
    ->Arg(16384)
    ->Arg(32768)
    ->Arg(65535)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFramePiles)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFrameScaledScatter)
    ->ArgsProduct({{4000, 8000, 16000}, {40, 100}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
