// The compiled bodies of the script classes whose service this platform
// does not offer: LocalConnection (its methods do nothing), DNSResolver
// (every lookup answers "error" 2014) and the resource records a lookup
// would give (plain data).
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/events/EventDispatcherObject.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

constexpr int32_t kErrorLookupUnavailable = 2014;

namespace LocalConnectionSlots = Abc::LocalConnection::Instance;
constexpr auto kLocalConnectionClient = Nerith::slotField<TaggedValue, EventDispatcherObject>(
    LocalConnectionSlots::kAnchor, LocalConnectionSlots::Offset::stubProperties);

namespace ResourceRecordSlots = Abc::ResourceRecord::Instance;
constexpr auto kRecordName =
    Nerith::slotField<Nerith::String*>(ResourceRecordSlots::kAnchor, ResourceRecordSlots::Offset::name);
constexpr auto kARecordAddress = Nerith::slotField<Nerith::String*>(Abc::ARecord::Instance::kAnchor,
                                                                    Abc::ARecord::Instance::Offset::address);
constexpr auto kAAAARecordAddress = Nerith::slotField<Nerith::String*>(
    Abc::AAAARecord::Instance::kAnchor, Abc::AAAARecord::Instance::Offset::address);
constexpr auto kMXExchange = Nerith::slotField<Nerith::String*>(Abc::MXRecord::Instance::kAnchor,
                                                                Abc::MXRecord::Instance::Offset::exchange);
constexpr auto kPTRName = Nerith::slotField<Nerith::String*>(Abc::PTRRecord::Instance::kAnchor,
                                                             Abc::PTRRecord::Instance::Offset::ptrdName);
constexpr auto kSRVTarget = Nerith::slotField<Nerith::String*>(Abc::SRVRecord::Instance::kAnchor,
                                                               Abc::SRVRecord::Instance::Offset::target);

// The record's own text property empty, then its base's constructor.
template <class Field>
TaggedValue constructResourceRecord(ScriptInstance* self, MethodEnv* env, const Field& text) {
    CompiledFrame frame(env);
    text.set(self, frame.core()->emptyString());
    frame.constructSuper(self);
    return kUndefinedValue;
}

}  // namespace

// ---- LocalConnection ----

// stubProperties = null; super(); client = null.
TaggedValue LocalConnection::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    kLocalConnectionClient.set(self, Nerith::kNullObjectValue);
    frame.constructSuper(self);
    return kUndefinedValue;
}

bool LocalConnection::static_get_isSupported(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return false;
}

TaggedValue LocalConnection::connect(ScriptInstance*, Nerith::String*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

TaggedValue LocalConnection::close(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

TaggedValue LocalConnection::send(ScriptInstance*, Nerith::String*, Nerith::String*, TaggedValue*, uint32_t,
                                  MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

TaggedValue LocalConnection::allowDomain(ScriptInstance*, TaggedValue*, uint32_t, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

TaggedValue LocalConnection::allowInsecureDomain(ScriptInstance*, TaggedValue*, uint32_t, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

Nerith::String* LocalConnection::get_domain(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return nullptr;
}

TaggedValue LocalConnection::get_client(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue client = kLocalConnectionClient.get(self);
    return client == kUndefinedValue ? Nerith::kNullObjectValue : client;
}

TaggedValue LocalConnection::set_client(ScriptInstance* self, TaggedValue value, MethodEnv* env) {
    CompiledFrame frame(env);
    kLocalConnectionClient.set(self, value);
    return kUndefinedValue;
}

bool LocalConnection::get_isPerUser(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return false;
}

TaggedValue LocalConnection::set_isPerUser(ScriptInstance*, bool, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

TaggedValue LocalConnection::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_LocalConnection::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::LocalConnection::kClassId,
                                       Abc::Script_LocalConnection::Global::Name::LocalConnection,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

// ---- DNSResolver ----

TaggedValue DNSResolver::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    return kUndefinedValue;
}

bool DNSResolver::static_get_isSupported(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return false;
}

// dispatchEvent(new ErrorEvent("error", false, false, message of 2014, 2014)),
// whatever was asked.
TaggedValue DNSResolver::lookup(ScriptInstance* self, Nerith::String*, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* resolver = static_cast<EventDispatcherObject*>(self);
    dispatchErrorEventWithId(resolver, frame.core()->internCString("error"), false, false,
                             kErrorLookupUnavailable);
    return kUndefinedValue;
}

TaggedValue DNSResolver::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_DNSResolver::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::DNSResolver::kClassId,
                                       Abc::Script_DNSResolver::Global::Name::DNSResolver,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

// ---- Resource records ----

TaggedValue ResourceRecord::constructor(ScriptInstance* self, MethodEnv* env) {
    return constructResourceRecord(self, env, kRecordName);
}
TaggedValue ResourceRecord::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}
TaggedValue Script_ResourceRecord::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::ResourceRecord::kClassId,
                                       Abc::Script_ResourceRecord::Global::Name::ResourceRecord,
                                       {Abc::Referenced::Object}, env);
}

#define RECORD_BODIES(Class, field)                                                                     \
    TaggedValue Class::constructor(ScriptInstance* self, MethodEnv* env) {                              \
        return constructResourceRecord(self, env, field);                                               \
    }                                                                                                   \
    TaggedValue Class::classInitializer(ScriptInstance*, MethodEnv* env) {                              \
        return classbodies::initializeNothing(env);                                                     \
    }                                                                                                   \
    TaggedValue Script_##Class::scriptInitializer(ScriptInstance* global, MethodEnv* env) {             \
        return classbodies::defineOneClass(global, Abc::Class::kClassId,                                \
                                           Abc::Script_##Class::Global::Name::Class,                    \
                                           {Abc::Referenced::Object, Abc::ResourceRecord::kName}, env); \
    }

RECORD_BODIES(ARecord, kARecordAddress)
RECORD_BODIES(AAAARecord, kAAAARecordAddress)
RECORD_BODIES(MXRecord, kMXExchange)
RECORD_BODIES(PTRRecord, kPTRName)
RECORD_BODIES(SRVRecord, kSRVTarget)

#undef RECORD_BODIES

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
