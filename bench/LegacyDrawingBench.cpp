// Legacy drawing calls into a clip each frame: 1,000 drawing commands
// (filled stars of lines and curves) made as legacy script makes them,
// through the drawing class's dispatcher with their arguments as legacy
// values, then the frame update into a 512 x 512 view at 4x
// anti-aliasing. Beside it cairo builds and fills the same paths into an
// image surface of the same size (its default anti-aliasing).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "StarSceneSupport.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/PlaceInfo.h"
#include "display/SObject.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/natives/NativeDispatchers.h"
#include "bench/PlayerBenchSupport.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/view/View.h"
#include "tests/display/support/HeadlessViewClient.h"

namespace {

using display_testing::HeadlessViewClient;

constexpr int32_t kSide = benchsupport::kStarSceneSide;
using benchsupport::SceneCommand;

// The drawing class's method indices.
enum LegacyDrawingCall : intptr_t {
    kLegacyFill = 1,
    kLegacyMove = 3,
    kLegacyLine = 4,
    kLegacyCurve = 5,
    kLegacyEnd = 7
};

void BM_LegacyDrawnClipFrame(benchmark::State& state) {
    const std::vector<SceneCommand> commands = benchsupport::starSceneCommands();
    benchsupport::withPlayer([&](CTPlayer& player) {
        DisplayList& list = *player.displayList();
        list.setBackgroundColor(0xFFFFFF, -1);
        list.setStageRect({0, kSide * 20, 0, kSide * 20});
        list.setCamera({0, kSide * 20, 0, kSide * 20}, {0, kSide, 0, kSide}, 2, StageCamera::kShowAll);
        HeadlessViewClient client(kSide, kSide);
        coreplayer::View view(&list, &client);
        ScriptPlayer* content = ScriptPlayer::create(&player);
        content->setSwfVersion(8);
        PlaceInfo info;
        info.flags = PlaceInfo::kHasCharacter | PlaceInfo::kHasMatrix;
        info.character = SCharacter::create(content, 1, SCharacter::kSprite, 39);
        info.depth = 1;
        SObject* clip = list.placeObject(list.root(), info);
        clip->setThread(content);
        content->setRootNode(clip);
        ScriptAtom self;
        self.setMovieClip(content);
        // The arguments as legacy values, made once and kept on this stack
        // (which the collector scans): at most four per command.
        constexpr size_t kMaxArguments = 4000;
        ScriptAtom values[kMaxArguments];
        size_t used = 0;
        for (const SceneCommand& c : commands) {
            const double numbers[4] = {c.kind == SceneCommand::kCurve ? c.cx : c.x,
                                       c.kind == SceneCommand::kCurve ? c.cy : c.y, c.x, c.y};
            if (c.kind == SceneCommand::kFill) {
                values[used++] = ScriptAtom::integer(int32_t(c.rgb));
                values[used++] = ScriptAtom::integer(100);
            } else if (c.kind != SceneCommand::kEnd) {
                const int count = c.kind == SceneCommand::kCurve ? 4 : 2;
                for (int i = 0; i < count; i++)
                    values[used++].setDouble(&player, numbers[i]);
            }
        }
        for (auto _ : state) {
            NativeCallInfo call{};
            call.player = &player;
            call.thisAtom = self;
            call.methodIndex = 8;
            DrawingNatives::dispatch(&call);
            size_t next = 0;
            for (const SceneCommand& c : commands) {
                call.result = ScriptAtom::undefined();
                call.argv = values + next;
                switch (c.kind) {
                    case SceneCommand::kFill:
                        call.methodIndex = kLegacyFill;
                        call.argc = 2;
                        break;
                    case SceneCommand::kMove:
                        call.methodIndex = kLegacyMove;
                        call.argc = 2;
                        break;
                    case SceneCommand::kLine:
                        call.methodIndex = kLegacyLine;
                        call.argc = 2;
                        break;
                    case SceneCommand::kCurve:
                        call.methodIndex = kLegacyCurve;
                        call.argc = 4;
                        break;
                    case SceneCommand::kEnd:
                        call.methodIndex = kLegacyEnd;
                        call.argc = 0;
                        break;
                }
                next += size_t(call.argc);
                DrawingNatives::dispatch(&call);
            }
            list.render();
            list.clearPresentRects();
        }
        state.counters["calls"] = double(commands.size());
        // A star's centre is painted: the frames drew the drawing.
        if (client.lastContext == nullptr || client.lastContext->pixels().pixel32(40, 40) == 0xFFFFFFFFu)
            state.SkipWithError("the drawing was not painted");
    });
}
BENCHMARK(BM_LegacyDrawnClipFrame)->Unit(benchmark::kMillisecond);

void BM_CairoSamePaths(benchmark::State& state) {
    benchsupport::paintStarSceneWithCairo(state);
}
BENCHMARK(BM_CairoSamePaths)->Unit(benchmark::kMillisecond);

}  // namespace
