// Start-up of the application runtime, from QORRuntime::start to the first
// frame of an empty root, against the budget of 150 ms from start to first
// frame. On the system clock the time includes the pacing: the display
// link's first refresh and the root's first frame period. On a virtual
// clock whose sleeps pass at once, only the work is left: the runtime's
// set-up (heap, collector, player, script core with both class libraries,
// the application's context and toplevel) and the first frame steps. The
// runtime's tear-down is outside the timing.
#include <benchmark/benchmark.h>

#include <chrono>

#include "content/ScriptPlayer.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ios/system/PlatformClock.h"
#include "platform/ioskit/Clock.h"
#include "platform/ioskit/RunLoop.h"
#include "platform/ioskit/VirtualClock.h"
#include "player/runtime/QORRuntime.h"

namespace {

using Clock = std::chrono::steady_clock;

// The time from start to the first frame of an empty root at `fps`.
Clock::duration startToFirstFrame(double fps) {
    const Clock::time_point start = Clock::now();
    QORRuntime* runtime = QORRuntime::instance();
    runtime->start(u"/bundle", u"/bundle/Main.swf", false, false, nullptr);
    CTPlayer* player = runtime->player();
    ScriptPlayer* root = player->rootPlayer();
    root->setFrameRate(fps);
    root->becomePlayable();
    while (player->framesAdvanced() == 0)
        ioskit::mainRunLoop().runForMilliseconds(1);
    const Clock::duration measured = Clock::now() - start;
    QORRuntime::runExitCallback();
    return measured;
}

void BM_StartToFirstFrame(benchmark::State& state) {
    const double fps = double(state.range(0));
    for (auto _ : state)
        state.SetIterationTime(std::chrono::duration<double>(startToFirstFrame(fps)).count());
}
BENCHMARK(BM_StartToFirstFrame)->Arg(24)->Arg(60)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StartToFirstFrameWorkOnly(benchmark::State& state) {
    const double fps = double(state.range(0));
    ioskit::VirtualClock clock{getStartupTimestamp()};
    clock.setSleepsAdvanceTime(true);
    ioskit::Clock* previous = ioskit::installClock(&clock);
    for (auto _ : state)
        state.SetIterationTime(std::chrono::duration<double>(startToFirstFrame(fps)).count());
    ioskit::installClock(previous);
}
BENCHMARK(BM_StartToFirstFrameWorkOnly)->Arg(24)->Arg(60)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
