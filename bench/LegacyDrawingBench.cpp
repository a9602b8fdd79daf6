// Legacy drawing calls into a clip each frame: 1,000 drawing commands
// (filled stars of lines and curves) made as legacy script makes them,
// through the drawing class's dispatcher with their arguments as legacy
// values, then the frame update into a 512 x 512 view at 4x
// anti-aliasing. Beside it cairo builds and fills the same paths into an
// image surface of the same size (its default anti-aliasing).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <vector>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/PlaceInfo.h"
#include "display/SObject.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/natives/NativeDispatchers.h"
#include "memory/GC.h"
#include "memory/GCEntryGuard.h"
#include "memory/GCHeap.h"
#include "memory/HeapEntryFrame.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/view/View.h"
#include "tests/display/support/HeadlessViewClient.h"

namespace {

using display_testing::HeadlessViewClient;

constexpr int32_t kSide = 512;

// One command of the scene, in pixels.
struct SceneCommand {
    enum Kind { kFill, kMove, kLine, kCurve, kEnd } kind;
    double x = 0, y = 0, cx = 0, cy = 0;
    uint32_t rgb = 0;
};

// 100 stars of 4 lines and 4 curves each, each filled: 1,000 commands with
// their fills, moves and ends.
std::vector<SceneCommand> sceneCommands() {
    std::vector<SceneCommand> out;
    for (int i = 0; i < 100; i++) {
        const double cx = 40 + (i % 10) * 48, cy = 40 + (i / 10) * 48, r = 22;
        out.push_back({SceneCommand::kFill, 0, 0, 0, 0, 0x204060u + uint32_t(i) * 0x020305u});
        out.push_back({SceneCommand::kMove, cx + r, cy});
        for (int k = 1; k <= 8; k++) {
            const double angle = k * M_PI / 4;
            const double x = cx + r * std::cos(angle), y = cy + r * std::sin(angle);
            if (k % 2 == 0) {
                out.push_back({SceneCommand::kLine, x, y});
            } else {
                const double mid = angle - M_PI / 8;
                out.push_back(
                    {SceneCommand::kCurve, x, y, cx + r * 0.4 * std::cos(mid), cy + r * 0.4 * std::sin(mid)});
            }
        }
        out.push_back({SceneCommand::kEnd});
    }
    return out;
}

template <class Body>
void withDrawingPlayer(Body&& body) {
    TXgc::GCHeap::initEntryLock();
    TXgc::GCHeap::init(TXgc::PageHeapSettings());
    TXgc::runInHeapEntryFrame([&] {
        auto* gc = new TXgc::GC(TXgc::GCHeap::instance(), TXgc::CollectorSettings());
        {
            TXgc::GCEntryGuard guard(gc, false);
            CTGlobals globals;
            CTPlayer* player = new CTPlayer(&globals, gc);
            body(*player);
            player->closeGuarded();
        }
        delete gc;
    });
    TXgc::GCHeap::destroy();
}

// The drawing class's method indices.
enum LegacyDrawingCall : intptr_t {
    kLegacyFill = 1,
    kLegacyMove = 3,
    kLegacyLine = 4,
    kLegacyCurve = 5,
    kLegacyEnd = 7
};

void BM_LegacyDrawnClipFrame(benchmark::State& state) {
    const std::vector<SceneCommand> commands = sceneCommands();
    withDrawingPlayer([&](CTPlayer& player) {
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
    const std::vector<SceneCommand> commands = sceneCommands();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide);
    cairo_t* cr = cairo_create(surface);
    for (auto _ : state) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        double penX = 0, penY = 0;
        for (const SceneCommand& c : commands) {
            switch (c.kind) {
                case SceneCommand::kFill:
                    cairo_set_source_rgb(cr, ((c.rgb >> 16) & 255) / 255.0, ((c.rgb >> 8) & 255) / 255.0,
                                         (c.rgb & 255) / 255.0);
                    break;
                case SceneCommand::kMove:
                    cairo_move_to(cr, c.x, c.y);
                    break;
                case SceneCommand::kLine:
                    cairo_line_to(cr, c.x, c.y);
                    break;
                case SceneCommand::kCurve:
                    // The quadratic as the cubic with the same curve.
                    cairo_curve_to(cr, penX + 2.0 / 3 * (c.cx - penX), penY + 2.0 / 3 * (c.cy - penY),
                                   c.x + 2.0 / 3 * (c.cx - c.x), c.y + 2.0 / 3 * (c.cy - c.y), c.x, c.y);
                    break;
                case SceneCommand::kEnd:
                    cairo_fill(cr);
                    break;
            }
            if (c.kind == SceneCommand::kMove || c.kind == SceneCommand::kLine ||
                c.kind == SceneCommand::kCurve) {
                penX = c.x;
                penY = c.y;
            }
        }
        cairo_surface_flush(surface);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_CairoSamePaths)->Unit(benchmark::kMillisecond);

}  // namespace
