// Compiled bodies of EventBench.as.
#include "EventBenchConstants.h"
#include "EventBenchGlue.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CompiledBody.h"

namespace BenchBlocks::Events::Compiled {

namespace {

namespace Block = BenchBlocks::Events;
namespace CounterSlots = Block::Counter::Instance;
constexpr auto kCount = Nerith::slotField<std::int32_t>(CounterSlots::kAnchor, CounterSlots::Offset::count);

}  // namespace

Nerith::TaggedValue Counter::constructor(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    frame.constructSuper(self);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue Counter::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue Counter::onEvent(Nerith::ScriptInstance* self, Nerith::ScriptInstance*,
                                     Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    kCount.set(self, kCount.get(self) + 1);
    return Nerith::kUndefinedValue;
}

// The script defines Counter over Object.
Nerith::TaggedValue Script_EventBench::scriptInitializer(Nerith::ScriptInstance* global,
                                                         Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    Nerith::ScopeStack<2> scopes;
    scopes.push(global);
    Nerith::ClassClosure* object = frame.toplevel()->objectClass();
    scopes.push(object);
    Nerith::ClassClosure* counter = Nerith::newClass(frame, Block::Counter::kClassId, scopes, object);
    frame.initProperty(Block::Script_EventBench::Global::Name::Counter, global->toValue(), counter);
    return Nerith::kUndefinedValue;
}

}  // namespace BenchBlocks::Events::Compiled
