// Start to first frame: a new player and its script core take a SWF (a
// DoABC stub of a compiled-in block, SymbolClass {0, "BenchMain"}, one
// frame), and the document class is constructed as the root of the first
// frame, which has run its frame events. The budget is 150 ms; beside it,
// the same player made and closed without content.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "ContentBenchGlue.h"
#include "FreshHeapBenchSupport.h"
#include "content/ScriptPlayer.h"
#include "display/SObject.h"
#include "memory/GC.h"
#include "net/SecurityContextTable.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"
#include "vm/abc/AotAbcStub.h"

namespace {

using Clock = std::chrono::steady_clock;

const Nerith::AotAbcDescriptor* const kBlocks[] = {&BenchBlocks::Content::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kBlockTable{kBlocks, 1};

std::vector<uint8_t> benchSwf(SwfGen::SwfCompression compression) {
    const auto stub = Nerith::AotAbcStub{0, BenchBlocks::Content::aotAbcDescriptor.identifier}.toBytes();
    SwfGen::SwfTimelineWriter timeline;
    timeline.fileAttributes(ScriptPlayer::kAttributeScript3);
    timeline.doAbc({stub.begin(), stub.end()});
    timeline.symbolClass({{0, "BenchMain"}});
    timeline.showFrame();
    timeline.end();
    SwfGen::SwfHeader header;
    header.frameRate = 60 << 8;
    return SwfGen::writeSwfFile(header, timeline.tags(), compression);
}

// body(player) once per iteration on a fresh heap; the time from before the
// player is made until body returns.
template <class Body>
void timedPlayer(benchmark::State& state, Body&& body) {
    CTGlobals globals;
    benchsupport::onFreshHeap(state, [&](TXgc::GC* gc) {
        const Clock::time_point start = Clock::now();
        CTPlayer* player = new CTPlayer(&globals, gc);
        body(*player);
        const Clock::duration measured = Clock::now() - start;
        player->closeGuarded();
        return measured;
    });
}

void BM_StartToFirstFrame(benchmark::State& state) {
    const std::vector<uint8_t> file = benchSwf(SwfGen::SwfCompression(state.range(0)));
    timedPlayer(state, [&](CTPlayer& player) {
        PlayerScript::PlayerAvmCore* core = PlayerScript::PlayerAvmCore::create(&player, false);
        core->setCompiledBlocks(&kBlockTable);
        // The host gives the application's domain its toplevel first.
        ScriptPlayer* host = ScriptPlayer::create(&player);
        host->setSecurityContext(player.securityContexts().getApplicationContext(player.gc()));
        core->getToplevelForScriptPlayer(host);
        ScriptPlayer* root = player.rootPlayer();
        root->parseSwfHeader(file.data(), int32_t(file.size()), nullptr, false);
        root->checkLoadedFrames();
        if (!root->isRootStarted() || root->rootNode()->scriptObject() == nullptr)
            state.SkipWithError("the first frame did not run");
        core->setCompiledBlocks(nullptr);
    });
    state.counters["budget_ms"] = 150;
}
BENCHMARK(BM_StartToFirstFrame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PlayerWithoutContent(benchmark::State& state) {
    timedPlayer(state, [](CTPlayer& player) { PlayerScript::PlayerAvmCore::create(&player, false); });
}
BENCHMARK(BM_PlayerWithoutContent)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
