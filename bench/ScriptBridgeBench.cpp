// Deep conversions of a 10,000-member graph between script values and the
// legacy object model, each way, beside the core library's AMF3 write and
// read of the same graph: the conversions copy what the codec serialises,
// so the codec is their yardstick. The graph is one object of 100 objects
// of 100 members each, numbers and strings in turn.
#include <benchmark/benchmark.h>

#include <string>

#include "ApplicationPlayerBenchSupport.h"
#include "CoreLibraryConstants.h"
#include "legacy/ScriptAtom.h"
#include "legacy/ScriptObject.h"
#include "memory/GC.h"
#include "memory/GCEntryGuard.h"
#include "memory/HeapEntryFrame.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/system/ScriptAtomConversions.h"
#include "vm/core/AvmCore.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/ClassClosure.h"

namespace {

constexpr int kBranches = 100;
constexpr int kLeavesPerBranch = 100;

struct BridgeScene : benchsupport::ApplicationPlayerScene {
    BridgeScene() {
        TXgc::runInHeapEntryFrame([this] {
            TXgc::GCEntryGuard guard(gc, false);
            core = PlayerScript::PlayerAvmCore::create(player, false);
            toplevel = PlayerScript::PlayerToplevel::create(core);
        });
    }

    PlayerScript::PlayerAvmCore* core = nullptr;
    PlayerScript::PlayerToplevel* toplevel = nullptr;
};

// The graph, its legacy copy and its AMF3 bytes; made inside a benchmark's
// heap entry and held in its frame, where the collector's stack scan keeps
// them.
struct Graph {
    Nerith::ScriptInstance* graph;
    ScriptObject* legacyGraph;
    Nerith::ByteArrayObject* bytes;
};

Graph makeGraph(BridgeScene& scene) {
    PlayerScript::PlayerAvmCore* core = scene.core;
    PlayerScript::PlayerToplevel* toplevel = scene.toplevel;
    Nerith::ScriptInstance* graph = toplevel->objectClass()->constructNoArguments();
    for (int branch = 0; branch < kBranches; branch++) {
        Nerith::ScriptInstance* child = toplevel->objectClass()->constructNoArguments();
        for (int leaf = 0; leaf < kLeavesPerBranch; leaf++) {
            const std::string name = "m" + std::to_string(leaf);
            const Nerith::TaggedValue value =
                leaf % 2 == 0 ? core->doubleToValue(leaf * 1.25)
                              : Nerith::stringValue(core->newStringUTF8(("text " + std::to_string(leaf)).c_str()));
            toplevel->setPublicProperty(child->toValue(), core->internStringUTF8(name.c_str()), value);
        }
        toplevel->setPublicProperty(graph->toValue(), core->internStringUTF8(("b" + std::to_string(branch)).c_str()),
                                    child->toValue());
    }
    ScriptAtom atom;
    PlayerScript::atomToScriptAtomDeep(&atom, toplevel, graph->toValue());
    auto* bytes = static_cast<Nerith::ByteArrayObject*>(
        toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId)->constructNoArguments());
    bytes->writeObject(graph->toValue());
    return {graph, atom.objectValue(), bytes};
}

BridgeScene& scene() {
    static BridgeScene* shared = new BridgeScene();
    return *shared;
}

template <class Work>
void runInScene(Work&& work) {
    BridgeScene& bridge = scene();
    TXgc::runInHeapEntryFrame([&] {
        TXgc::GCEntryGuard guard(bridge.gc, false);
        volatile Graph held = makeGraph(bridge);
        work(bridge, const_cast<Graph&>(held));
    });
}

void BM_DeepToLegacy(benchmark::State& state) {
    runInScene([&](BridgeScene& bridge, Graph& graph) {
        for (auto _ : state) {
            ScriptAtom atom;
            PlayerScript::atomToScriptAtomDeep(&atom, bridge.toplevel, graph.graph->toValue());
            benchmark::DoNotOptimize(atom);
        }
    });
}
BENCHMARK(BM_DeepToLegacy)->Unit(benchmark::kMicrosecond);

void BM_DeepToScript(benchmark::State& state) {
    runInScene([&](BridgeScene& bridge, Graph& graph) {
        for (auto _ : state)
            benchmark::DoNotOptimize(
                PlayerScript::scriptAtomToAtomDeep(bridge.toplevel, ScriptAtom::ofObject(graph.legacyGraph)));
    });
}
BENCHMARK(BM_DeepToScript)->Unit(benchmark::kMicrosecond);

void BM_Amf3Write(benchmark::State& state) {
    runInScene([&](BridgeScene&, Graph& graph) {
        for (auto _ : state) {
            graph.bytes->set_length(0);
            graph.bytes->set_position(0);
            graph.bytes->writeObject(graph.graph->toValue());
        }
    });
}
BENCHMARK(BM_Amf3Write)->Unit(benchmark::kMicrosecond);

void BM_Amf3Read(benchmark::State& state) {
    runInScene([&](BridgeScene&, Graph& graph) {
        for (auto _ : state) {
            graph.bytes->set_position(0);
            benchmark::DoNotOptimize(graph.bytes->readObject());
        }
    });
}
BENCHMARK(BM_Amf3Read)->Unit(benchmark::kMicrosecond);

}  // namespace
