// One event sent to 1,000 listeners beside 1,000 direct calls of the same
// listeners: what the dispatcher adds to the calls themselves (the listener
// lists, their snapshot, the phase bookkeeping and one event object).
//
// The listeners are method closures of 1,000 compiled content objects
// (bench/blocks/events), registered on one plain EventDispatcher by content
// code of the application's domain. The script time-out is armed, as it is
// whenever the player runs script.
#include <benchmark/benchmark.h>

#include "EventBenchConstants.h"
#include "EventBenchGlue.h"
#include "PlayerContentBenchSupport.h"
#include "PlayerLibraryConstants.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/events/EventDispatcherObject.h"
#include "vm/abc/PoolNameTable.h"
#include "vm/abc/PoolObject.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/exec/MethodEnv.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"

namespace {

namespace Block = BenchBlocks::Events;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;
using PlayerScript::PlayerAvmCore;
using PlayerScript::PlayerToplevel;

constexpr uint32_t kListeners = 1000;

const Nerith::AotAbcDescriptor* const kBlockDescriptors[] = {&Block::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kBlocks{kBlockDescriptors, 1};

// What the benchmarks run on: the dispatcher, an event for the direct
// calls, and the listeners (in an Array, which holds them counted).
struct Scene {
    PlayerAvmCore* core;
    PlayerToplevel* toplevel;
    PlayerScript::EventDispatcherObject* dispatcher;
    ScriptInstance* event;
    Nerith::ArrayObject* listeners;
    Nerith::String* type;
};

// body(scene) with a player, its core, the block loaded as content of the
// application's domain and the listeners registered by that content's code.
template <class Body>
void withListeners(Body&& body) {
    benchsupport::withBenchContent(kBlocks, Block::aotAbcDescriptor, [&](benchsupport::BenchContent& loaded) {
        PlayerAvmCore* core = loaded.core;
        PlayerToplevel* toplevel = loaded.toplevel;
        auto* context = loaded.context;
        ScriptInstance* global = loaded.global;
        Scene scene{core, toplevel, nullptr, nullptr, nullptr, core->internCString("tick")};
        {
            Nerith::CallFrameScope frame(core, context);
            Nerith::ClassClosure* dispatcherClass =
                toplevel->playerClass(PlayerScript::PlayerLibraryAbc::EventDispatcher::kClassId);
            TaggedValue noArguments[] = {dispatcherClass->toValue()};
            scene.dispatcher = static_cast<PlayerScript::EventDispatcherObject*>(
                Nerith::scriptObjectOf(dispatcherClass->construct(0, noArguments)));
            Nerith::ClassClosure* eventClass =
                toplevel->playerClass(PlayerScript::PlayerLibraryAbc::Event::kClassId);
            TaggedValue eventArguments[] = {eventClass->toValue(), Nerith::stringValue(scene.type)};
            scene.event = Nerith::scriptObjectOf(eventClass->construct(1, eventArguments));
            Nerith::ClassClosure* arrayClass = toplevel->builtinClass(Nerith::kBuiltinClassArray);
            TaggedValue arrayArguments[] = {arrayClass->toValue()};
            scene.listeners =
                Nerith::scriptObjectOf(arrayClass->construct(0, arrayArguments))->asArrayObject();

            const Nerith::Multiname* counterName = &Block::aotAbcDescriptor.pool->buildNameTable()->at(
                Block::Script_EventBench::Global::Name::Counter);
            const TaggedValue counterClass =
                toplevel->getProperty(global->toValue(), counterName, global->dispatchTable());
            Nerith::String* onEvent = core->internCString("onEvent");
            for (uint32_t i = 0; i < kListeners; i++) {
                TaggedValue counterArguments[] = {counterClass};
                const TaggedValue counter = toplevel->constructValue(counterClass, 0, counterArguments);
                const TaggedValue listener = toplevel->getPublicProperty(counter, onEvent);
                scene.listeners->push(&listener, 1);
                scene.dispatcher->addEventListener(scene.type, Nerith::scriptObjectOf(listener), false, 0,
                                                   false);
            }
        }
        core->armScriptTimeout();
        body(scene);
        core->disarmScriptTimeout();
    });
}

void BM_EventToThousandListeners(benchmark::State& state) {
    withListeners([&](Scene& scene) {
        for (auto _ : state)
            benchmark::DoNotOptimize(
                PlayerScript::dispatchSimpleEvent(scene.dispatcher, scene.type, false, false));
    });
    state.SetItemsProcessed(int64_t(state.iterations()) * kListeners);
}
BENCHMARK(BM_EventToThousandListeners)->Unit(benchmark::kMicrosecond);

void BM_ThousandDirectCalls(benchmark::State& state) {
    withListeners([&](Scene& scene) {
        const TaggedValue receiver = scene.toplevel->builtinEnvironment()->global()->toValue();
        for (auto _ : state) {
            for (uint32_t i = 0; i < kListeners; i++) {
                TaggedValue argv[] = {receiver, scene.event->toValue()};
                benchmark::DoNotOptimize(
                    scene.toplevel->callValue(scene.listeners->getIndexedProperty(i), 1, argv));
            }
        }
    });
    state.SetItemsProcessed(int64_t(state.iterations()) * kListeners);
}
BENCHMARK(BM_ThousandDirectCalls)->Unit(benchmark::kMicrosecond);

}  // namespace
