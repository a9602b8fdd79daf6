// The compiled bodies of AVM1Movie: the bridge's script side. It is whole,
// though on this platform the transport is never available, so call and
// addCallback end in 2014 and the transport never enters _callAS3.
#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "display/AVM1MovieObject.h"
#include "memory/GCStackMemory.h"
#include "player/script/ClassBodies.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
namespace Names = Abc::AVM1Movie::Instance::Name;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

constexpr int32_t kErrorCallbackNotRegistered = 2133;
constexpr uint32_t kAmf0 = 0;

AVM1MovieObject* movieOf(ScriptInstance* self) {
    return static_cast<AVM1MovieObject*>(self);
}

void requireTransport(ScriptInstance* self) {
    if (!movieOf(self)->get__interopAvailable())
        PlayerToplevel::of(self)->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError,
                                                          kErrorFeatureNotAvailable);
}

// A value that must be a Function, null or undefined (TypeError 1034).
TaggedValue asFunction(Nerith::Toplevel* toplevel, TaggedValue value) {
    toplevel->coerceToClassType(value, toplevel->builtinClass(Nerith::kBuiltinClassFunction)->instanceTraits());
    return value;
}

}  // namespace

// callbackTable = {}; super(); _setCallAS3(_callAS3);
TaggedValue AVM1Movie::constructor(ScriptInstance* self, MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    frame.setProperty(Names::callbackTable, self, frame.toplevel()->objectClass()->constructNoArguments());
    frame.constructSuper(self);
    const TaggedValue entry = asFunction(frame.toplevel(), frame.getProperty(Names::_callAS3, self));
    movieOf(self)->_setCallAS3(Nerith::isNullOrUndefined(entry) ? nullptr : Nerith::scriptObjectOf(entry));
    return Nerith::kUndefinedValue;
}

TaggedValue AVM1Movie::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

// var args:Array = rest; (2014 without a transport); the array goes as one
// AMF0 value; a reply left in the bytes is read back, else null.
TaggedValue AVM1Movie::call(ScriptInstance* self, Nerith::String* functionName, TaggedValue* rest,
                            uint32_t restCount, MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    Nerith::Toplevel* toplevel = frame.toplevel();
    Nerith::ArrayObject* args = Nerith::ArrayClass::ofToplevel(toplevel)->newArrayFromValues(rest, restCount);
    requireTransport(self);
    auto* bytes = static_cast<Nerith::ByteArrayObject*>(
        toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId)->constructNoArguments());
    bytes->dataStream().setObjectEncoding(kAmf0);
    bytes->writeObject(args->toValue());
    movieOf(self)->_callAS2(functionName, bytes);
    if (bytes->get_length() != 0)
        return bytes->readObject();
    return Nerith::kNullObjectValue;
}

// (2014 without a transport) callbackTable[functionName] = closure;
TaggedValue AVM1Movie::addCallback(ScriptInstance* self, Nerith::String* functionName, ScriptInstance* closure,
                                   MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    requireTransport(self);
    const TaggedValue table = frame.getProperty(Names::callbackTable, self);
    frame.toplevel()->setPublicProperty(table, functionName,
                                        closure != nullptr ? closure->toValue() : Nerith::kNullObjectValue);
    return Nerith::kUndefinedValue;
}

// var closure:Function = callbackTable[functionName]; (2133 when none)
// var args:Array = data.readObject(); the reply replaces the request.
TaggedValue AVM1Movie::_callAS3(ScriptInstance* self, Nerith::String* functionName, ScriptInstance* data,
                                MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    auto* toplevel = static_cast<PlayerToplevel*>(frame.toplevel());
    const TaggedValue table = frame.getProperty(Names::callbackTable, self);
    const TaggedValue closure = asFunction(toplevel, toplevel->getPublicProperty(table, functionName));
    if (Nerith::isNullOrUndefined(closure))
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassError, kErrorCallbackNotRegistered,
                                          {functionName});
    if (data == nullptr)
        toplevel->throwTypeError(Nerith::kErrorNullObjectReference);
    auto* bytes = static_cast<Nerith::ByteArrayObject*>(data);
    const TaggedValue request = bytes->readObject();
    toplevel->coerceToClassType(request, Nerith::ArrayClass::ofToplevel(toplevel)->instanceTraits());
    auto* args = Nerith::isNullOrUndefined(request)
                     ? nullptr
                     : static_cast<Nerith::ArrayObject*>(Nerith::scriptObjectOf(request));
    const uint32_t count = args != nullptr ? args->getLength() : 0;
    // closure.apply(null, args): the arguments on the collector's stack
    // memory, however many the transport sent.
    TXgc::GCAllocaScope room(self->gc(), (size_t(count) + 1) * sizeof(TaggedValue));
    TaggedValue* argv = room.as<TaggedValue>();
    argv[0] = Nerith::kNullObjectValue;
    for (uint32_t i = 0; i < count; i++)
        argv[i + 1] = args->getIndexedProperty(i);
    const TaggedValue result = toplevel->callValue(closure, count, argv);
    bytes->set_position(0);
    bytes->set_length(0);
    bytes->writeObject(result);
    return Nerith::kUndefinedValue;
}

TaggedValue Script_AVM1Movie::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::AVM1Movie::kClassId, Abc::Script_AVM1Movie::Global::Name::AVM1Movie,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName, Abc::DisplayObject::kName},
                                       env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
