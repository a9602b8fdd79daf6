// What the compiled bodies of XML and XMLList share: the prototype
// functions' receiver check, their forwarding to the builtin-namespace
// natives, the builtin-namespace namespace() over _namespace, and the
// prototype's own answers for hasOwnProperty and propertyIsEnumerable.
// Both classes are final, so a builtin-namespace method can only be the
// native itself and the forwarding calls it directly.
#pragma once

#include <type_traits>

#include "vm/core/Toplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/types/BuiltinTraits.h"

namespace Nerith::xmlbodies {

// `this as C` for a prototype function of C: TypeError 1034 for a value of
// another type, 1009/1010 for null and undefined (nothing to call on).
template <class Object>
Object* receiver(CompiledFrame& frame, TaggedValue self, Traits* BuiltinTraits::*type) {
    frame.toplevel()->coerceToClassType(self, frame.core()->builtinTraits().*type);
    if (isNullOrUndefined(self))
        aotThrowNullOrUndefined(frame.env(), self);
    return static_cast<Object*>(scriptObjectOf(self));
}

// return (this as C).AS3::name(args...); a void method answers undefined.
template <class Object, class R, class... P, class... A>
auto forward(MethodEnv* env, TaggedValue self, Traits* BuiltinTraits::*type, R (Object::*native)(P...),
             A... args) {
    CompiledFrame frame(env);
    Object* object = receiver<Object>(frame, self, type);
    if constexpr (std::is_void_v<R>) {
        (object->*native)(args...);
        return kUndefinedValue;
    } else {
        return (object->*native)(args...);
    }
}

// AS3 function namespace(prefix:* = null):* {
//     return arguments.length == 0 ? _namespace(null, 0) : _namespace(prefix, 1); }
// The count tells the native a missing prefix from a given null.
template <class Object>
TaggedValue namespaceOf(Object* object, TaggedValue prefix, uint32_t argumentCount) {
    if (argumentCount == 0)
        return object->_namespace(kNullObjectValue, 0);
    return object->_namespace(prefix, 1);
}

// prototype.namespace = function (prefix:* = null):* {
//     return (this as C).AS3::namespace.apply(this, arguments); }
// The builtin-namespace method gets the same argument count.
template <class Object>
TaggedValue forwardNamespace(MethodEnv* env, TaggedValue self, Traits* BuiltinTraits::*type,
                             TaggedValue prefix, uint32_t argumentCount) {
    CompiledFrame frame(env);
    return namespaceOf(receiver<Object>(frame, self, type), prefix, argumentCount);
}

// prototype.hasOwnProperty = function (P:* = undefined):Boolean {
//     if (this === C.prototype) return this.AS3::hasOwnProperty(P);   // Object's
//     return (this as C).AS3::hasOwnProperty(P); }
// and the same for propertyIsEnumerable: the prototype is a plain object
// and answers for itself.
template <class Object>
bool askOwnProperty(MethodEnv* env, TaggedValue self, uint32_t classId, Traits* BuiltinTraits::*type,
                    uint32_t objectMethodName, bool (Object::*native)(TaggedValue), TaggedValue P) {
    CompiledFrame frame(env);
    ScriptInstance* prototype = frame.toplevel()->builtinClass(classId)->prototype();
    if (prototype != nullptr && isObjectValue(self) && scriptObjectOf(self) == prototype)
        return aotToBoolean(frame.callProperty(objectMethodName, self, P));
    return (receiver<Object>(frame, self, type)->*native)(P);
}

// prototype.toString = function ():String {
//     if (this === C.prototype) return "";
//     return (this as C).AS3::toString(); }
template <class Object>
String* prototypeToString(MethodEnv* env, TaggedValue self, uint32_t classId, Traits* BuiltinTraits::*type) {
    CompiledFrame frame(env);
    ScriptInstance* prototype = frame.toplevel()->builtinClass(classId)->prototype();
    if (prototype != nullptr && isObjectValue(self) && scriptObjectOf(self) == prototype)
        return frame.core()->emptyString();
    return receiver<Object>(frame, self, type)->AS3_toString();
}

// AS3 function toJSON(k:String):* { return this.toJSON(k); }
// The public toJSON, so by default the prototype's, or what a script put
// in its place.
TaggedValue callPublicToJSON(MethodEnv* env, ScriptInstance* self, String* key);

}  // namespace Nerith::xmlbodies
