// The compiled bodies of the error classes: the constructors the VM runs
// whenever it raises an error by id, the class initializers that name each
// class's prototype, Error's prototype toString, errorID and throwError.
#include "CoreLibraryConstants.h"
#include "CoreLibraryGlue.h"
#include "vm/types/BuiltinTraits.h"
#include "vm/core/Toplevel.h"
#include "vm/strings/VmString.h"
#include "vm/library/CoreLibraryBodies.h"
#include "vm/library/errors/ErrorObject.h"
#include "vm/library/objects/ObjectClass.h"

namespace Nerith::CoreLibraryAbc::Compiled {

namespace {

namespace Abc = Nerith::CoreLibraryAbc;
namespace ErrorSlots = Abc::Error::Instance;
namespace ThrowErrorSlots = Abc::Error::Activation::static_throwError;

constexpr auto kMessage =
    slotField<TaggedValue, ErrorObject>(ErrorSlots::kAnchor, ErrorSlots::Offset::message);
constexpr auto kName = slotField<TaggedValue, ErrorObject>(ErrorSlots::kAnchor, ErrorSlots::Offset::name);
constexpr auto kErrorId =
    slotField<std::int32_t, ErrorObject>(ErrorSlots::kAnchor, ErrorSlots::Offset::_errorID);
constexpr auto kRest = slotField<ScriptInstance*>(ThrowErrorSlots::kAnchor, ThrowErrorSlots::Offset::rest);

// The `name` of the prototype of the class whose constructor runs: the class
// object is the innermost scope of an instance method.
TaggedValue prototypeName(CompiledFrame& frame) {
    ClassClosure* cls = corelibrary::classOfValue(frame, frame.capturedScope(0));
    return corelibrary::getPublic(frame, corelibrary::prototypeOf(frame, cls), "name");
}

// The constructor of a top-level subclass:
//     public function RangeError(message:* = "", id:* = 0)
//         { super(message, id); this.name = prototype.name; }
TaggedValue constructSubclass(ScriptInstance* self, TaggedValue message, TaggedValue id, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, message, id);
    kName.set(self, prototypeName(frame));
    return kUndefinedValue;
}

// The class initializer of a top-level subclass (`lengthName` names its
// `length`): length = 1; prototype.name = "RangeError".
TaggedValue nameSubclassPrototype(ScriptInstance* self, uint32_t lengthName, const char* name,
                                  MethodEnv* env) {
    CompiledFrame frame(env);
    frame.initProperty(lengthName, self->toValue(), int32_t(1));
    corelibrary::setPublic(frame, corelibrary::prototypeOf(frame, self), "name",
                           stringValue(frame.text(name)));
    return kUndefinedValue;
}

// The constructors of the zarvo.errors classes only pass their arguments on:
//     public function IOError(message:String = "", id:int = 0) { super(message, id); }
TaggedValue constructPackageError(ScriptInstance* self, Nerith::String* message, std::int32_t id,
                                  MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, message, id);
    return kUndefinedValue;
}

// Script addition of two values, one of which is known to be a string.
Nerith::String* concatenate(CompiledFrame& frame, TaggedValue left, TaggedValue right) {
    return aotConcatStrings(frame.rec(), aotValueToString(frame.rec(), aotToPrimitive(left)),
                            aotValueToString(frame.rec(), aotToPrimitive(right)));
}

}  // namespace

// public function Error(message:* = "", id:* = 0)
//     { super(); this.message = message; _errorID = id; this.name = prototype.name; }
TaggedValue Error::constructor(ScriptInstance* self, TaggedValue message, TaggedValue id, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kMessage.set(self, message);
    kErrorId.set(self, aotToInt(id));
    kName.set(self, prototypeName(frame));
    return kUndefinedValue;
}

// `length` = 1; the prototype is named and gets a
// toString that for-in does not list.
TaggedValue Error::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.initProperty(Abc::Error::Static::Name::length, self->toValue(), int32_t(1));
    const TaggedValue prototype = corelibrary::prototypeOf(frame, self);
    corelibrary::setPublic(frame, prototype, "name", stringValue(frame.text("Error")));
    corelibrary::setPublic(frame, prototype, "message", stringValue(frame.text("Error")));
    corelibrary::installFunctions(frame, self, prototype,
                                  {{Abc::Error::Method::classInitializer_toString, "toString"}});
    corelibrary::objectClass(frame)->_setPropertyIsEnumerable(prototype, frame.text("toString"), false);
    return kUndefinedValue;
}

// function toString():String {
//     var e:Error = this as Error;   (a coercion)
//     return e.message === "" ? e.name : e.name + ": " + e.message;
// }
Nerith::String* Error::classInitializer_toString(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.toplevel()->coerceToClassType(self, frame.core()->builtinTraits().errorType);
    if (isNullOrUndefined(self))
        aotThrowNullOrUndefined(env, self);
    ScriptInstance* error = scriptObjectOf(self);
    const TaggedValue message = kMessage.get(error);
    if (aotStrictEquals(message, stringValue(frame.text(""))))
        return aotCoerceToString(frame.rec(), kName.get(error));
    Nerith::String* head = concatenate(frame, kName.get(error), stringValue(frame.text(": ")));
    return concatenate(frame, stringValue(head), message);
}

// public function get errorID():int { return _errorID; }
std::int32_t Error::get_errorID(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kErrorId.get(self);
}

// public static function throwError(type:Class, index:uint, ...rest):void {
//     function f(match:*, pos:*, string:*):* { ... }
//     var message:String = Error.getErrorMessage(index);
//     var pattern:RegExp = new RegExp("%[0-9]", "g");
//     throw new type(message.replace(pattern, f), index);
// }
TaggedValue Error::static_throwError(ScriptInstance* self, ScriptInstance* type, std::uint32_t index,
                                     TaggedValue* rest, std::uint32_t restCount, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* activation = aotNewActivation(env);
    constexpr auto kType =
        slotField<ScriptInstance*>(ThrowErrorSlots::kAnchor, ThrowErrorSlots::Offset::type);
    constexpr auto kIndex =
        slotField<std::uint32_t>(ThrowErrorSlots::kAnchor, ThrowErrorSlots::Offset::index);
    constexpr auto kF = slotField<ScriptInstance*>(ThrowErrorSlots::kAnchor, ThrowErrorSlots::Offset::f);
    kType.set(activation, type);
    kIndex.set(activation, index);
    kRest.set(activation, aotNewArrayForEnv(env, rest, restCount));
    ScopeStack<2> scopes;
    scopes.push(self);
    scopes.push(activation);
    kF.set(activation, newFunction(frame, Abc::Error::Method::static_throwError_f, scopes));

    const TaggedValue errorClass = frame.getDefinition(Abc::Error::kName);
    const TaggedValue message =
        frame.callProperty(Abc::Error::Static::Name::getErrorMessage, errorClass, frame.value(index));
    const TaggedValue pattern =
        frame.construct(frame.getDefinition(Abc::RegExp::kName), frame.text("%[0-9]"), frame.text("g"));
    if (isNullOrUndefined(message))
        aotThrowNullOrUndefined(env, message);
    const TaggedValue text = frame.callProperty(Abc::String::Instance::Name::AS3_replace, message, pattern,
                                                kF.get(activation)->toValue());
    frame.throwValue(frame.construct(frame.value(kType.get(activation)), text, frame.value(index)));
}

// function f(match:*, pos:*, string:*):* {
//     var n:int = "123456".indexOf(match.charAt(1));
//     return n >= 0 && rest.length > n ? rest[n] : "";
// }
TaggedValue Error::static_throwError_f(TaggedValue, TaggedValue match, TaggedValue, TaggedValue,
                                       MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* activation = scriptObjectOf(frame.capturedScope(0));
    const TaggedValue digit = frame.callProperty(Abc::String::Instance::Name::AS3_charAt, match, 1);
    Nerith::String* text = aotCoerceToString(frame.rec(), digit);
    if (text != nullptr && text->length() == 1) {
        const auto unit = text->charAt(0);
        if (unit >= '1' && unit <= '6') {
            const std::int32_t n = std::int32_t(unit - '1');
            const TaggedValue restArray = frame.value(kRest.get(activation));
            const TaggedValue length = corelibrary::getPublic(frame, restArray, "length");
            if (aotToNumber(length) > double(n))
                return frame.getIndex(restArray, n);
        }
    }
    return stringValue(frame.text(""));
}

// The top-level subclasses.
#define NERITH_ERROR_SUBCLASS(Class)                                                          \
    TaggedValue Class::constructor(ScriptInstance* self, TaggedValue message, TaggedValue id, \
                                   MethodEnv* env) {                                          \
        return constructSubclass(self, message, id, env);                                     \
    }                                                                                         \
    TaggedValue Class::classInitializer(ScriptInstance* self, MethodEnv* env) {               \
        return nameSubclassPrototype(self, Abc::Class::Static::Name::length, #Class, env);    \
    }
NERITH_ERROR_SUBCLASS(DefinitionError)
NERITH_ERROR_SUBCLASS(EvalError)
NERITH_ERROR_SUBCLASS(RangeError)
NERITH_ERROR_SUBCLASS(ReferenceError)
NERITH_ERROR_SUBCLASS(SecurityError)
NERITH_ERROR_SUBCLASS(SyntaxError)
NERITH_ERROR_SUBCLASS(TypeError)
NERITH_ERROR_SUBCLASS(URIError)
NERITH_ERROR_SUBCLASS(VerifyError)
NERITH_ERROR_SUBCLASS(UninitializedError)
NERITH_ERROR_SUBCLASS(ArgumentError)
#undef NERITH_ERROR_SUBCLASS

// The classes of zarvo.errors leave their prototypes empty.
#define NERITH_PACKAGE_ERROR(Class)                                                                \
    TaggedValue Class::constructor(ScriptInstance* self, Nerith::String* message, std::int32_t id, \
                                   MethodEnv* env) {                                               \
        return constructPackageError(self, message, id, env);                                      \
    }                                                                                              \
    TaggedValue Class::classInitializer(ScriptInstance*, MethodEnv* env) {                         \
        CompiledFrame frame(env);                                                                  \
        return kUndefinedValue;                                                                    \
    }
NERITH_PACKAGE_ERROR(IOError)
NERITH_PACKAGE_ERROR(EOFError)
NERITH_PACKAGE_ERROR(MemoryError)
NERITH_PACKAGE_ERROR(IllegalOperationError)
#undef NERITH_PACKAGE_ERROR

}  // namespace Nerith::CoreLibraryAbc::Compiled
