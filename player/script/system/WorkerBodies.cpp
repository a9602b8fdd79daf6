// The compiled bodies of the worker classes: the constant classes
// WorkerState and MessageChannelState, the `current` instances made with
// their classes, and Worker's and MessageChannel's members that forward to
// their natives (which have no effect on this platform).
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/EnumerationClasses.h"
#include "player/script/events/ClassDefinition.h"
#include "player/script/system/WorkerObjects.h"
#include "vm/exec/CompiledBody.h"
#include "vm/objects/ClassClosure.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

namespace WorkerStatic = Abc::Worker::Static;
constexpr auto kCurrentWorker =
    Nerith::slotField<ScriptInstance*, WorkerClass>(WorkerStatic::kAnchor, WorkerStatic::Offset::_current);
namespace DomainStatic = Abc::WorkerDomain::Static;
constexpr auto kCurrentDomain =
    Nerith::slotField<ScriptInstance*, WorkerDomainClass>(DomainStatic::kAnchor, DomainStatic::Offset::_current);

// The one instance of an engine-only class, made with its class object.
ScriptInstance* newByEngine(ScriptInstance* classObject) {
    auto* cls = static_cast<Nerith::ClassClosure*>(classObject);
    TaggedValue argv[] = {cls->toValue()};
    return Nerith::scriptObjectOf(cls->constructWithCreator(cls->instanceCreator(), 0, argv));
}

}  // namespace

// ---- WorkerState and Worker ----

TaggedValue WorkerState::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue WorkerState::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::WorkerState::Static::Offset;
    return enumerations::storeConstants(
        self, env, {{Offset::NEW, "new"}, {Offset::RUNNING, "running"}, {Offset::TERMINATED, "terminated"}});
}

TaggedValue Worker::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue Worker::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    kCurrentWorker.set(self, newByEngine(self));
    return kUndefinedValue;
}

ScriptInstance* Worker::static_get_current(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kCurrentWorker.get(self);
}

// return internalGetState();
Nerith::String* Worker::get_state(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return static_cast<WorkerObject*>(self)->internalGetState();
}

TaggedValue Worker::setSharedProperty(ScriptInstance* self, Nerith::String* key, TaggedValue value, MethodEnv* env) {
    CompiledFrame frame(env);
    static_cast<WorkerObject*>(self)->internalSetSharedProperty(key, value);
    return kUndefinedValue;
}

TaggedValue Worker::getSharedProperty(ScriptInstance* self, Nerith::String* key, MethodEnv* env) {
    CompiledFrame frame(env);
    return static_cast<WorkerObject*>(self)->internalGetSharedProperty(key);
}

// Not EventDispatcher's registration: the worker service's.
TaggedValue Worker::addEventListener(ScriptInstance* self, Nerith::String* type, ScriptInstance* listener,
                                     bool useCapture, int32_t priority, bool useWeakReference, MethodEnv* env) {
    CompiledFrame frame(env);
    static_cast<WorkerObject*>(self)->internalAddEventListener(type, listener, useCapture, priority,
                                                               useWeakReference);
    return kUndefinedValue;
}

TaggedValue Worker::removeEventListener(ScriptInstance* self, Nerith::String* type, ScriptInstance* listener,
                                        bool useCapture, MethodEnv* env) {
    CompiledFrame frame(env);
    static_cast<WorkerObject*>(self)->internalRemoveEventListener(type, listener, useCapture);
    return kUndefinedValue;
}

TaggedValue Script_Worker::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    definePlayerClass(frame, global, Abc::WorkerState::kClassId, Abc::Script_Worker::Global::Name::WorkerState,
                      {Abc::Referenced::Object});
    definePlayerClass(frame, global, Abc::Worker::kClassId, Abc::Script_Worker::Global::Name::Worker,
                      {Abc::Referenced::Object, Abc::EventDispatcher::kName});
    return kUndefinedValue;
}

// ---- WorkerDomain ----

TaggedValue WorkerDomain::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue WorkerDomain::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    kCurrentDomain.set(self, newByEngine(self));
    return kUndefinedValue;
}

ScriptInstance* WorkerDomain::static_get_current(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kCurrentDomain.get(self);
}

TaggedValue Script_WorkerDomain::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::WorkerDomain::kClassId,
                                       Abc::Script_WorkerDomain::Global::Name::WorkerDomain,
                                       {Abc::Referenced::Object}, env);
}

// ---- MessageChannelState and MessageChannel ----

TaggedValue MessageChannelState::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue MessageChannelState::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::MessageChannelState::Static::Offset;
    return enumerations::storeConstants(
        self, env, {{Offset::OPEN, "open"}, {Offset::CLOSING, "closing"}, {Offset::CLOSED, "closed"}});
}

TaggedValue MessageChannel::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue MessageChannel::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue MessageChannel::addEventListener(ScriptInstance* self, Nerith::String* type, ScriptInstance* listener,
                                             bool useCapture, int32_t priority, bool useWeakReference,
                                             MethodEnv* env) {
    CompiledFrame frame(env);
    static_cast<MessageChannelObject*>(self)->internalAddEventListener(type, listener, useCapture, priority,
                                                                       useWeakReference);
    return kUndefinedValue;
}

// The caller's capture flag is not passed on.
TaggedValue MessageChannel::removeEventListener(ScriptInstance* self, Nerith::String* type,
                                                ScriptInstance* listener, bool, MethodEnv* env) {
    CompiledFrame frame(env);
    static_cast<MessageChannelObject*>(self)->internalRemoveEventListener(type, listener, false);
    return kUndefinedValue;
}

Nerith::String* MessageChannel::toString(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return frame.text("[object MessageChannel]");
}

TaggedValue Script_MessageChannel::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    definePlayerClass(frame, global, Abc::MessageChannelState::kClassId,
                      Abc::Script_MessageChannel::Global::Name::MessageChannelState, {Abc::Referenced::Object});
    definePlayerClass(frame, global, Abc::MessageChannel::kClassId,
                      Abc::Script_MessageChannel::Global::Name::MessageChannel,
                      {Abc::Referenced::Object, Abc::EventDispatcher::kName});
    return kUndefinedValue;
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
