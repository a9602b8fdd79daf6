// The compiled bodies of Function and MethodClosure: the prototype functions
// Function's class initializer installs, the empty function that serves as
// the prototype of functions and method closures, and MethodClosure's
// read-only prototype.
#include "CoreLibraryConstants.h"
#include "CoreLibraryGlue.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/CompiledBodyForms.h"
#include "vm/library/CoreLibraryBodies.h"
#include "vm/objects/FunctionObject.h"
#include "vm/types/BuiltinTraits.h"

namespace Nerith::CoreLibraryAbc::Compiled {

namespace {

namespace Abc = Nerith::CoreLibraryAbc;

// `this as Function` where the body then calls through it: TypeError 1034
// for a value of another type, 1009/1010 for null and undefined.
FunctionObject* thisFunction(CompiledFrame& frame, TaggedValue self) {
    frame.toplevel()->coerceToClassType(self, frame.core()->builtinTraits().functionType);
    if (isNullOrUndefined(self))
        aotThrowNullOrUndefined(frame.env(), self);
    return static_cast<FunctionObject*>(scriptObjectOf(self));
}

}  // namespace

NERITH_SUPER_ONLY_CONSTRUCTOR(Function)

// `length` is its declared constant; the prototype gets toString (also as
// toLocaleString), call and apply, none of them enumerable.
TaggedValue Function::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Method = Abc::Function::Method;
    corelibrary::installPrototypeFunctions(
        frame, self,
        {
            {Method::classInitializer_toString, "toString", "toLocaleString"},
            {Method::classInitializer_call, "call"},
            {Method::classInitializer_apply, "apply"},
        });
    return kUndefinedValue;
}

// function toString():String { return "function Function() {}"; }
Nerith::String* Function::classInitializer_toString(TaggedValue, MethodEnv* env) {
    CompiledFrame frame(env);
    return frame.text("function Function() {}");
}

// function call(thisArg:* = undefined, ...args):* { return Function(this).AS3::apply(thisArg, args); }
TaggedValue Function::classInitializer_call(TaggedValue self, TaggedValue thisArg, TaggedValue* rest,
                                            std::uint32_t restCount, MethodEnv* env) {
    CompiledFrame frame(env);
    // Calling with the rest values is applying them as an array.
    return thisFunction(frame, self)->AS3_call(thisArg, rest, restCount);
}

// function apply(thisArg:* = undefined, argArray:* = undefined):* { return Function(this).AS3::apply(thisArg,
// argArray); }
TaggedValue Function::classInitializer_apply(TaggedValue self, TaggedValue thisArg, TaggedValue argArray,
                                             MethodEnv* env) {
    CompiledFrame frame(env);
    return thisFunction(frame, self)->AS3_apply(thisArg, argArray);
}

// private static function createEmptyFunction():Function { return function () {}; }
// (the function closes over the method's activation).
ScriptInstance* Function::static_createEmptyFunction(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* activation = aotNewActivation(env);
    ScopeStack<2> scopes;
    scopes.push(self);
    scopes.push(activation);
    return newFunction(frame, Abc::Function::Method::static_createEmptyFunction_function1, scopes);
}

// function ():void {}
TaggedValue Function::static_createEmptyFunction_function1(TaggedValue, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

NERITH_SUPER_ONLY_CONSTRUCTOR(MethodClosure)

NERITH_NOTHING_TO_SET_UP(MethodClosure)

// override public function get prototype():* { return null; }
TaggedValue MethodClosure::get_prototype(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kNullObjectValue;
}

// override public function set prototype(p:*):void
//     { Error.throwError(ReferenceError, 1074, "prototype", "MethodClosure"); }
// The error is raised by the toplevel directly: the same error, without the
// message templating that Error.throwError does in script.
TaggedValue MethodClosure::set_prototype(ScriptInstance*, TaggedValue, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.toplevel()->throwErrorOfClass(Abc::ReferenceError::kClassId, kErrorWriteToReadOnlyProperty,
                                        frame.text("prototype"), frame.text("MethodClosure"));
}

}  // namespace Nerith::CoreLibraryAbc::Compiled
