// One frame step of the tweening library with 1,000 running FullTweens of x
// and y, each on a target of its own: the enter-frame broadcast to the
// library's frame source, the two root timelines' render passes and 2,000
// property writes. The game's frame goal is 2 ms of CPU time on the phone;
// the figure here is the host's. Each frame is 1/60 s after the last on
// the virtual clock.
#include <benchmark/benchmark.h>

#include "vm/abc/AotAbcDescriptor.h"

#include "PlayerContentBenchSupport.h"
#include "TweenLibraryConstants.h"
#include "TweenLibraryGlue.h"
#include "platform/ioskit/VirtualClock.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "vm/abc/AotAbcDescriptor.h"
#include "vm/abc/PoolNameTable.h"
#include "vm/abc/PoolObject.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"

namespace {

namespace Library = Tweening::TweenLibraryAbc;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

constexpr uint32_t kTweens = 1000;
// Long enough that no tween ends while the benchmark runs.
constexpr double kDurationSeconds = 36000;

const Nerith::AotAbcDescriptor* const kBlockDescriptors[] = {&Library::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kBlocks{kBlockDescriptors, 1};

ScriptInstance* newObject(PlayerScript::PlayerToplevel* toplevel) {
    Nerith::ClassClosure* cls = toplevel->objectClass();
    TaggedValue argv[] = {cls->toValue()};
    return Nerith::scriptObjectOf(cls->construct(0, argv));
}

// Each step is a frame of 60 Hz later on the virtual clock, so every tween
// renders a new time.
void BM_FrameStepOfThousandFullTweens(benchmark::State& state) {
    ioskit::VirtualClock clock;
    ioskit::Clock* previous = ioskit::installClock(&clock);
    benchsupport::withBenchContent(
        kBlocks, Library::aotAbcDescriptor, [&](benchsupport::BenchContent& loaded) {
            PlayerScript::PlayerAvmCore* core = loaded.core;
            PlayerScript::PlayerToplevel* toplevel = loaded.toplevel;
            Nerith::CallFrameScope frame(core, loaded.context);
            const TaggedValue global = loaded.global->toValue();
            const TaggedValue fullTween =
                toplevel->getProperty(global,
                                      &Library::aotAbcDescriptor.pool->buildNameTable()->at(
                                          Library::Script_FullTween::Global::Name::FullTween),
                                      toplevel->dispatchTableOfValue(global));
            const TaggedValue to = toplevel->getPublicProperty(fullTween, core->internCString("to"));
            // The targets stay reachable through the library's per-target list.
            Nerith::String* x = core->internCString("x");
            Nerith::String* y = core->internCString("y");
            for (uint32_t i = 0; i < kTweens; i++) {
                ScriptInstance* target = newObject(toplevel);
                toplevel->setPublicProperty(target->toValue(), x, core->intToValue(0));
                toplevel->setPublicProperty(target->toValue(), y, core->intToValue(0));
                ScriptInstance* vars = newObject(toplevel);
                toplevel->setPublicProperty(vars->toValue(), x, core->intToValue(100));
                toplevel->setPublicProperty(vars->toValue(), y, core->intToValue(200));
                TaggedValue argv[] = {fullTween, target->toValue(), core->doubleToValue(kDurationSeconds),
                                      vars->toValue()};
                toplevel->callValue(to, 3, argv);
            }
            DisplayList* stage = loaded.player->displayList();
            core->dispatchEnterFrame(stage);  // every tween prepares its channels
            for (auto _ : state) {
                state.PauseTiming();
                clock.advanceMicroseconds(16667);
                state.ResumeTiming();
                core->dispatchEnterFrame(stage);
            }
            state.SetItemsProcessed(int64_t(state.iterations()) * kTweens);
        });
    ioskit::installClock(previous);
}
BENCHMARK(BM_FrameStepOfThousandFullTweens)->Unit(benchmark::kMicrosecond);

}  // namespace
