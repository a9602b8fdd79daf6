// The AMF3 codec on a saved-game-sized graph: an Array of 10,000 plain
// objects, each with a number, a string from a small set (string references)
// and a link to the previous object (object references), written with
// writeObject and read back with readObject. Items are objects, so the
// counters give objects per second. The graph is made once on a core over
// the core library; only the encoding or decoding is timed.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/CoreLibraryBenchSupport.h"
#include "vm/core/Toplevel.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/VmString.h"

namespace {

using namespace Nerith;
using Nerith::bench::withCoreLibrary;

constexpr uint32_t kObjects = 10000;

ByteArrayObject* newByteArray(Toplevel* toplevel) {
    return static_cast<ByteArrayObject*>(
        toplevel->builtinClass(CoreLibraryAbc::ByteArray::kClassId)->constructNoArguments());
}

// The graph described above.
ArrayObject* makeGraph(AvmCore& core, Toplevel* toplevel) {
    ArrayObject* list = ArrayClass::ofToplevel(toplevel)->newArray(kObjects);
    const char* const kinds[] = {"tile", "merge", "spawn", "score"};
    const TaggedValue value = stringValue(core.internCString("value"));
    const TaggedValue kind = stringValue(core.internCString("kind"));
    const TaggedValue previous = stringValue(core.internCString("previous"));
    TaggedValue last = kNullObjectValue;
    for (uint32_t i = 0; i < kObjects; i++) {
        ScriptInstance* object = toplevel->objectClass()->constructNoArguments();
        object->setNamedProperty(value, integerValue(int32_t(i * 2)));
        object->setNamedProperty(kind, stringValue(core.internCString(kinds[i % 4])));
        object->setNamedProperty(previous, last);
        last = object->toValue();
        const TaggedValue element = last;
        list->push(&element, 1);
    }
    return list;
}

// body(core, toplevel, graph) on a new core over the core library.
template <class Body>
void withGraph(benchmark::State& state, Body&& body) {
    withCoreLibrary([&](AvmCore& core, Toplevel* toplevel) { body(core, toplevel, makeGraph(core, toplevel)); });
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjects);
}

void Amf3Encode(benchmark::State& state) {
    withGraph(state, [&](AvmCore&, Toplevel* toplevel, ArrayObject* graph) {
        for (auto _ : state) {
            ByteArrayObject* bytes = newByteArray(toplevel);
            bytes->writeObject(graph->toValue());
            benchmark::DoNotOptimize(bytes->store().length());
        }
    });
}
BENCHMARK(Amf3Encode)->Unit(benchmark::kMillisecond);

void Amf3Decode(benchmark::State& state) {
    withGraph(state, [&](AvmCore&, Toplevel* toplevel, ArrayObject* graph) {
        ByteArrayObject* bytes = newByteArray(toplevel);
        bytes->writeObject(graph->toValue());
        state.counters["bytes"] = double(bytes->store().length());
        for (auto _ : state) {
            bytes->store().setPosition(0);
            benchmark::DoNotOptimize(bytes->readObject());
        }
    });
}
BENCHMARK(Amf3Decode)->Unit(benchmark::kMillisecond);

}  // namespace
