// Compiled bodies of ExtensionsTest.as.
#include "ExtensionTestsConstants.h"
#include "ExtensionTestsGlue.h"
#include "tests/player/script/blocks/TestBlockBodies.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/VmString.h"

namespace ExtensionTests::Compiled {

namespace {

namespace Block = ExtensionTests;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;
using testblocks::defineOneClassByNames;
using testblocks::initializeNothing;
using testblocks::pushText;

namespace LogSlots = Block::StatusLog::Instance;
constexpr auto kEntries = Nerith::slotField<ScriptInstance*>(LogSlots::kAnchor, LogSlots::Offset::entries);
namespace EventLogSlots = Block::EventLog::Instance;
constexpr auto kEventEntries =
    Nerith::slotField<ScriptInstance*>(EventLogSlots::kAnchor, EventLogSlots::Offset::entries);

Nerith::String* publicText(CompiledFrame& frame, ScriptInstance* object, const char* name) {
    return Nerith::aotValueToString(frame.rec(),
                                    frame.toplevel()->getPublicProperty(object->toValue(), frame.text(name)));
}

}  // namespace

TaggedValue StatusLog::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kEntries.set(self, Nerith::aotNewArrayForEnv(env, nullptr, 0));
    return kUndefinedValue;
}

TaggedValue StatusLog::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue StatusLog::record(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::String* entry = publicText(frame, event, "type");
    entry = Nerith::aotConcatStrings(frame.rec(), entry, frame.text(" "));
    entry = Nerith::aotConcatStrings(frame.rec(), entry, publicText(frame, event, "code"));
    entry = Nerith::aotConcatStrings(frame.rec(), entry, frame.text("/"));
    entry = Nerith::aotConcatStrings(frame.rec(), entry, publicText(frame, event, "level"));
    pushText(kEntries.get(self), entry);
    return kUndefinedValue;
}

TaggedValue EventLog::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kEventEntries.set(self, Nerith::aotNewArrayForEnv(env, nullptr, 0));
    return kUndefinedValue;
}

TaggedValue EventLog::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue EventLog::record(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    pushText(kEventEntries.get(self), Nerith::aotValueToString(frame.rec(), event->toValue()));
    return kUndefinedValue;
}

TaggedValue Script_ExtensionsTest::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    testblocks::defineClassByNames(frame, global, Block::StatusLog::kClassId,
                                   Block::Script_ExtensionsTest::Global::Name::StatusLog, {});
    testblocks::defineClassByNames(frame, global, Block::EventLog::kClassId,
                                   Block::Script_ExtensionsTest::Global::Name::EventLog, {});
    return kUndefinedValue;
}

}  // namespace ExtensionTests::Compiled
