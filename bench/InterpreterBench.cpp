// The interpreter beside compiled code on the same methods: a loop of
// integer arithmetic, calls of a package function, property reads and
// writes on an object, and string building. Each workload is a function of
// an assembled block run by the interpreter, and the same steps written as a
// compiled body writes them (CompiledFrame over the same environment and
// names, native integers where the compiled code would keep them). Both run
// in every iteration; the counters give the time of each and their ratio
// (no goal: this is the number to watch).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "bench/CoreLibraryBenchSupport.h"
#include "tools/abcasm/BlockAssembler.h"
#include "vm/abc/AbcParser.h"
#include "vm/abc/NativeBindingInstaller.h"
#include "vm/abc/PoolBytes.h"
#include "vm/abc/PoolNameTable.h"
#include "vm/abc/PoolObject.h"
#include "vm/core/CodeContext.h"
#include "vm/core/CompatibilityFlags.h"
#include "vm/core/Domain.h"
#include "vm/core/DomainEnv.h"
#include "vm/exec/CompiledBodyFrame.h"
#include "vm/exec/MethodEnv.h"
#include "vm/exec/PoolEnv.h"
#include "vm/exec/TryFrame.h"
#include "vm/names/ApiVersions.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/values/ValueOperators.h"

namespace {

using namespace Nerith;
using AbcAsm::BlockAssembler;
using AbcAsm::BodyAssembler;
using AbcAsm::BodyLimits;
using AbcAsm::Label;
using Nerith::bench::withCoreLibrary;

constexpr int32_t kCount = 10000;
const BodyLimits kLimits{.maxStack = 6, .localCount = 5, .initScopeDepth = 0, .maxScopeDepth = 2};

struct Workload {
    // Writes the interpreted function "run"(n) into the block.
    std::function<void(BlockAssembler&)> write;
    // The compiled steps over the main script's environment.
    std::function<TaggedValue(CompiledFrame&, BlockAssembler&, TaggedValue global)> compiled;
};

// A counted loop around `step`: for (i = 0; i < n; i++) step; returns local 2.
void loop(BodyAssembler& c, const std::function<void(BodyAssembler&)>& step) {
    const Label top = c.newLabel(), done = c.newLabel();
    c.op(Opcode::getlocal0).op(Opcode::pushscope).pushByte(0).op(Opcode::setlocal3);
    c.place(top).op(Opcode::label).op(Opcode::getlocal3).op(Opcode::getlocal1).branch(Opcode::ifge, done);
    step(c);
    c.op(Opcode::inclocal_i, 3).branch(Opcode::jump, top);
    c.place(done).op(Opcode::getlocal2).op(Opcode::returnvalue);
}

AbcGen::AbcMethod intParameter(BlockAssembler& block) {
    AbcGen::AbcMethod method;
    method.parameterTypes = {block.publicName("int")};
    return method;
}

void runWorkload(benchmark::State& state, const Workload& workload) {
    BlockAssembler block;
    workload.write(block);
    const std::vector<uint8_t> bytes = block.bytes();
    withCoreLibrary([&](AvmCore& core, Toplevel* toplevel) {
        tryCatch(
            &core, TryFrame::kCatchAll,
            [&] {
                DomainEnv* domainEnv = DomainEnv::create(&core, Domain::create(&core, core.builtinDomain()),
                                                         toplevel->builtinEnvironment()->poolEnv()->domainEnv());
                CodeContext* context = CodeContext::create(
                    core.gc(), domainEnv, core.createCompatibilityFlags(kBuiltinCompatibilityVersion));
                NativeBindingInstaller installer(&core, nullptr, nullptr, 0, 0);
                PoolObject* pool = core.parseAbcBlockNotifying(
                    core.parseEnvironment(toplevel, domainEnv->domain(), kApiVersionNewest),
                    PoolBytes::wrapStatic(core.gc(), bytes.data(), uint32_t(bytes.size())), &installer);
                ScriptEnvironment* main = core.bindPoolScripts(toplevel, PoolEnv::create(pool, domainEnv, context));
                const TaggedValue global = main->initGlobal()->toValue();
                const Multiname* run = &pool->buildNameTable()->at(block.publicName("run"));
                double interpreted = 0, compiled = 0;
                for (auto _ : state) {
                    TaggedValue argv[2] = {global, core.intToValue(kCount)};
                    const auto t0 = std::chrono::steady_clock::now();
                    benchmark::DoNotOptimize(toplevel->callPropertyWithBinding(
                        global, run, 1, argv, toplevel->dispatchTableOfValue(global)));
                    const auto t1 = std::chrono::steady_clock::now();
                    CompiledFrame frame(main);
                    benchmark::DoNotOptimize(workload.compiled(frame, block, global));
                    const auto t2 = std::chrono::steady_clock::now();
                    interpreted += std::chrono::duration<double, std::micro>(t1 - t0).count();
                    compiled += std::chrono::duration<double, std::micro>(t2 - t1).count();
                }
                const double n = double(state.iterations());
                state.counters["interpreted_us"] = interpreted / n;
                state.counters["compiled_us"] = compiled / n;
                state.counters["ratio"] = compiled > 0 ? interpreted / compiled : 0;
            },
            [&](Exception*) { state.SkipWithError("the workload raised a script error"); });
    });
}

void IntegerLoop(benchmark::State& state) {
    runWorkload(state, Workload{
                           [](BlockAssembler& block) {
                               BodyAssembler c;
                               c.pushByte(0).op(Opcode::setlocal2);
                               loop(c, [](BodyAssembler& s) {
                                   s.op(Opcode::getlocal2).op(Opcode::getlocal3).pushByte(2);
                                   s.op(Opcode::multiply_i).op(Opcode::add_i).op(Opcode::setlocal2);
                               });
                               block.function("run", intParameter(block), c, kLimits);
                           },
                           [](CompiledFrame& frame, BlockAssembler&, TaggedValue) {
                               int32_t sum = 0;
                               for (int32_t i = 0; i < kCount; i++) {
                                   sum = int32_t(uint32_t(sum) + uint32_t(i) * 2);
                                   frame.checkInterrupt();
                               }
                               return frame.value(sum);
                           }});
}

void PackageCalls(benchmark::State& state) {
    runWorkload(state, Workload{
                           [](BlockAssembler& block) {
                               BodyAssembler inc, c;
                               inc.op(Opcode::getlocal1).op(Opcode::increment_i).op(Opcode::returnvalue);
                               AbcGen::AbcMethod signature = intParameter(block);
                               signature.returnType = block.publicName("int");
                               block.function("inc", signature, inc, kLimits);
                               const uint32_t name = block.publicName("inc");
                               c.pushByte(0).op(Opcode::setlocal2);
                               loop(c, [name](BodyAssembler& s) {
                                   s.op(Opcode::findpropstrict, name).op(Opcode::getlocal2);
                                   s.op(Opcode::callproperty, name, 1).op(Opcode::convert_i).op(Opcode::setlocal2);
                               });
                               block.function("run", intParameter(block), c, kLimits);
                           },
                           [](CompiledFrame& frame, BlockAssembler& block, TaggedValue global) {
                               const uint32_t name = block.publicName("inc");
                               int32_t value = 0;
                               for (int32_t i = 0; i < kCount; i++) {
                                   value = frame.core()->valueToInt32(frame.callProperty(name, global, value));
                                   frame.checkInterrupt();
                               }
                               return frame.value(value);
                           }});
}

void PropertyReadsAndWrites(benchmark::State& state) {
    runWorkload(state, Workload{
                           [](BlockAssembler& block) {
                               BodyAssembler c;
                               const uint32_t x = block.publicName("x");
                               c.op(Opcode::pushstring, block.stringIndex("x")).pushByte(0);
                               c.op(Opcode::newobject, 1).op(Opcode::setlocal2);
                               loop(c, [x](BodyAssembler& s) {
                                   s.op(Opcode::getlocal2).op(Opcode::getlocal2).op(Opcode::getproperty, x);
                                   s.op(Opcode::increment).op(Opcode::setproperty, x);
                               });
                               block.function("run", intParameter(block), c, kLimits);
                           },
                           [](CompiledFrame& frame, BlockAssembler& block, TaggedValue) {
                               const uint32_t x = block.publicName("x");
                               TaggedValue pair[2] = {stringValue(frame.text("x")), frame.value(0)};
                               const TaggedValue object = frame.env()->newObject(pair, 1)->toValue();
                               for (int32_t i = 0; i < kCount; i++) {
                                   const double value = frame.core()->valueToNumber(frame.getProperty(x, object));
                                   frame.setProperty(x, object, value + 1);
                                   frame.checkInterrupt();
                               }
                               return object;
                           }});
}

void StringBuilding(benchmark::State& state) {
    runWorkload(state, Workload{
                           [](BlockAssembler& block) {
                               BodyAssembler c;
                               const uint32_t a = block.stringIndex("a");
                               c.op(Opcode::pushstring, block.stringIndex("")).op(Opcode::setlocal2);
                               loop(c, [a](BodyAssembler& s) {
                                   s.op(Opcode::getlocal2).op(Opcode::pushstring, a).op(Opcode::add);
                                   s.op(Opcode::setlocal2);
                               });
                               block.function("run", intParameter(block), c, kLimits);
                           },
                           [](CompiledFrame& frame, BlockAssembler&, TaggedValue) {
                               TaggedValue text = stringValue(frame.text(""));
                               const TaggedValue a = stringValue(frame.text("a"));
                               for (int32_t i = 0; i < kCount; i++) {
                                   text = addValues(frame.core(), text, a);
                                   frame.checkInterrupt();
                               }
                               return text;
                           }});
}

BENCHMARK(IntegerLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(PackageCalls)->Unit(benchmark::kMicrosecond);
BENCHMARK(PropertyReadsAndWrites)->Unit(benchmark::kMicrosecond);
BENCHMARK(StringBuilding)->Unit(benchmark::kMicrosecond);

}  // namespace
