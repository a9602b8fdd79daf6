// A drawn sprite redrawn each frame: 1,000 drawing commands (filled shapes
// of lines and curves) recorded into its drawing, then the frame update
// into a 512 × 512 view at 4× anti-aliasing, which replays the drawing into
// edges and fills and paints them. Beside it cairo builds and fills the same
// paths into an image surface of the same size (its default anti-aliasing).
// The commands are recorded through the drawing's own calls, the ones the
// Graphics natives make after converting their arguments.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "StarSceneSupport.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/PlaceInfo.h"
#include "display/SObject.h"
#include "display/edges/DrawingCommandBuffer.h"
#include "bench/PlayerBenchSupport.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/view/View.h"
#include "tests/display/support/HeadlessViewClient.h"

namespace {

using display_testing::HeadlessViewClient;

constexpr int32_t kSide = benchsupport::kStarSceneSide;
using benchsupport::SceneCommand;

int32_t twips(double pixels) {
    return int32_t(std::lrint(pixels * 20));
}

void BM_DrawnSpriteFrame(benchmark::State& state) {
    const std::vector<SceneCommand> commands = benchsupport::starSceneCommands();
    benchsupport::withPlayer([&](CTPlayer& player) {
        DisplayList& list = *player.displayList();
        list.setBackgroundColor(0xFFFFFF, -1);
        list.setStageRect({0, kSide * 20, 0, kSide * 20});
        list.setCamera({0, kSide * 20, 0, kSide * 20}, {0, kSide, 0, kSide}, 2, StageCamera::kShowAll);
        HeadlessViewClient client(kSide, kSide);
        coreplayer::View view(&list, &client);
        ScriptPlayer* content = ScriptPlayer::create(&player);
        content->setSwfVersion(13);
        content->setScriptVersion3(true);
        PlaceInfo info;
        info.flags = PlaceInfo::kHasCharacter | PlaceInfo::kHasMatrix;
        info.character = SCharacter::create(content, 1, SCharacter::kSprite, 39);
        info.depth = 1;
        SObject* sprite = list.placeObject(list.root(), info);
        sprite->setThread(content);
        for (auto _ : state) {
            DrawingCommandBuffer& d = sprite->ensureGraphics();
            d.clear(sprite);
            for (const SceneCommand& c : commands) {
                switch (c.kind) {
                    case SceneCommand::kFill:
                        d.beginFill(c.rgb, 100, false);
                        break;
                    case SceneCommand::kMove:
                        d.moveTo(twips(c.x), twips(c.y), 0);
                        break;
                    case SceneCommand::kLine:
                        d.lineTo(twips(c.x), twips(c.y), 1);
                        break;
                    case SceneCommand::kCurve:
                        d.curveTo(twips(c.cx), twips(c.cy), twips(c.x), twips(c.y));
                        break;
                    case SceneCommand::kEnd:
                        d.endFill();
                        break;
                }
            }
            list.render();
            list.clearPresentRects();
        }
        state.counters["commands"] = double(commands.size());
        // A star's centre is painted: the frames drew the drawing.
        if (client.lastContext == nullptr || client.lastContext->pixels().pixel32(40, 40) == 0xFFFFFFFFu)
            state.SkipWithError("the drawing was not painted");
    });
}
BENCHMARK(BM_DrawnSpriteFrame)->Unit(benchmark::kMillisecond);

void BM_CairoSamePaths(benchmark::State& state) {
    benchsupport::paintStarSceneWithCairo(state);
}
BENCHMARK(BM_CairoSamePaths)->Unit(benchmark::kMillisecond);

}  // namespace
