// The compiled bodies of Object and Class: the builtin-namespace methods
// every object has, the prototype functions that _init installs once the
// core classes exist, and the constructors and class initializers.
#include "CoreLibraryConstants.h"
#include "CoreLibraryGlue.h"
#include "vm/library/CompiledBodyForms.h"
#include "vm/library/CoreLibraryBodies.h"
#include "vm/library/objects/ObjectClass.h"

namespace Nerith::CoreLibraryAbc::Compiled {

namespace {

namespace Abc = Nerith::CoreLibraryAbc;
using corelibrary::objectClass;

}  // namespace

// public function Object() {}
TaggedValue Object::constructor(TaggedValue, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

// `length` is its declared constant.
NERITH_NOTHING_TO_SET_UP(Object)

// AS3 function isPrototypeOf(V:* = undefined):Boolean { return _isPrototypeOf(this, V); }
bool Object::AS3_isPrototypeOf(TaggedValue self, TaggedValue V, MethodEnv* env) {
    CompiledFrame frame(env);
    return objectClass(frame)->_isPrototypeOf(self, V);
}

// AS3 function hasOwnProperty(V:* = undefined):Boolean { return _hasOwnProperty(this, String(V)); }
// (null and undefined become the null string, not "undefined").
bool Object::AS3_hasOwnProperty(TaggedValue self, TaggedValue V, MethodEnv* env) {
    CompiledFrame frame(env);
    return objectClass(frame)->_hasOwnProperty(self, aotCoerceToString(frame.rec(), V));
}

// AS3 function propertyIsEnumerable(V:* = undefined):Boolean
bool Object::AS3_propertyIsEnumerable(TaggedValue self, TaggedValue V, MethodEnv* env) {
    CompiledFrame frame(env);
    return objectClass(frame)->_propertyIsEnumerable(self, aotCoerceToString(frame.rec(), V));
}

// protected static final function _dontEnumPrototype(proto:Object):void
//     { for (var name:String in proto) _setPropertyIsEnumerable(proto, name, false); }
TaggedValue Object::static__dontEnumPrototype(ScriptInstance*, TaggedValue proto, MethodEnv* env) {
    CompiledFrame frame(env);
    corelibrary::dontEnumPrototype(frame, proto);
    return kUndefinedValue;
}

// private static final function init():void {}
TaggedValue Object::static_init(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

// Installs Object's prototype functions over an activation scope, then
// makes them non-enumerable.
TaggedValue Object::static__init(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* activation = aotNewActivation(env);
    ScopeStack<2> scopes;
    scopes.push(self);
    scopes.push(activation);
    namespace Method = Abc::Object::Method;
    const TaggedValue prototype = corelibrary::prototypeOf(frame, self);
    corelibrary::installFunctions(
        frame, scopes, prototype,
        {
            {Method::static__init_hasOwnProperty, "hasOwnProperty"},
            {Method::static__init_propertyIsEnumerable, "propertyIsEnumerable"},
            {Method::static__init_setPropertyIsEnumerable, "setPropertyIsEnumerable"},
            {Method::static__init_isPrototypeOf, "isPrototypeOf"},
            {Method::static__init_toString, "toString", "toLocaleString"},
            {Method::static__init_valueOf, "valueOf"},
        });
    corelibrary::dontEnumPrototype(frame, prototype);
    return kUndefinedValue;
}

// The prototype functions defer to the AS3 methods of `this`, found through
// its own type, so they work on primitives too.
// function hasOwnProperty(V:* = undefined):Boolean { return this.AS3::hasOwnProperty(V); }
bool Object::static__init_hasOwnProperty(TaggedValue self, TaggedValue V, MethodEnv* env) {
    CompiledFrame frame(env);
    return aotToBoolean(frame.callProperty(Abc::Object::Instance::Name::AS3_hasOwnProperty, self, V));
}

// function propertyIsEnumerable(V:* = undefined):Boolean { return this.AS3::propertyIsEnumerable(V); }
bool Object::static__init_propertyIsEnumerable(TaggedValue self, TaggedValue V, MethodEnv* env) {
    CompiledFrame frame(env);
    return aotToBoolean(frame.callProperty(Abc::Object::Instance::Name::AS3_propertyIsEnumerable, self, V));
}

// function setPropertyIsEnumerable(name:String, enumerable:Boolean):void
//     { _setPropertyIsEnumerable(this, name, enumerable); }
TaggedValue Object::static__init_setPropertyIsEnumerable(TaggedValue self, Nerith::String* name,
                                                         bool enumerable, MethodEnv* env) {
    CompiledFrame frame(env);
    objectClass(frame)->_setPropertyIsEnumerable(self, name, enumerable);
    return kUndefinedValue;
}

// function isPrototypeOf(V:* = undefined):Boolean { return this.AS3::isPrototypeOf(V); }
bool Object::static__init_isPrototypeOf(TaggedValue self, TaggedValue V, MethodEnv* env) {
    CompiledFrame frame(env);
    return aotToBoolean(frame.callProperty(Abc::Object::Instance::Name::AS3_isPrototypeOf, self, V));
}

// function toString():String { return _toString(this); }
Nerith::String* Object::static__init_toString(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    return objectClass(frame)->_toString(self);
}

// function valueOf():* { return this; }
TaggedValue Object::static__init_valueOf(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    return self;
}

NERITH_SUPER_ONLY_CONSTRUCTOR(Class)

// `length` is its declared constant.
NERITH_NOTHING_TO_SET_UP(Class)

}  // namespace Nerith::CoreLibraryAbc::Compiled
