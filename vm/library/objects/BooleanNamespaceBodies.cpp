// The compiled bodies of Boolean and Namespace: their class initializers,
// builtin-namespace methods and the prototype functions the initializers
// install.
// Both kinds of value are tagged values, not objects, so the constructors
// only run Object's (which does nothing).
#include "CoreLibraryConstants.h"
#include "CoreLibraryGlue.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/CoreLibraryBodies.h"
#include "vm/library/objects/NamespaceClass.h"
#include "vm/names/Namespace.h"
#include "vm/objects/BooleanClass.h"

namespace Nerith::CoreLibraryAbc::Compiled {

namespace {

// The prototype of the class whose class initializer made the running
// function (its innermost captured scope).
bool isPrototype(CompiledFrame& frame, TaggedValue self) {
    ClassClosure* cls = corelibrary::classOfValue(frame, frame.capturedScope(0));
    return aotStrictEquals(self, corelibrary::prototypeOf(frame, cls));
}

Nerith::String* booleanText(CompiledFrame& frame, bool value) {
    return frame.text(value ? "true" : "false");
}

// `if (!(this is Boolean)) Error.throwError(TypeError, 1004, name)`.
void checkBoolean(CompiledFrame& frame, TaggedValue self, const char* name) {
    if (!isBooleanValue(self)) {
        frame.toplevel()->throwTypeError(kErrorInvokeOnIncompatibleObject, frame.text(name));
    }
}

// `Namespace(this)`: TypeError 1034 for anything but a namespace, 1009 for
// null and undefined.
Nerith::Namespace* namespaceOfThis(CompiledFrame& frame, TaggedValue self) {
    Nerith::Namespace* ns = aotCoerceToNamespace(frame.rec(), self);
    if (ns == nullptr) {
        frame.toplevel()->throwTypeError(kErrorNullObjectReference);
    }
    return ns;
}

}  // namespace

// ---- Boolean ----

// Sets `length`, then the prototype's two functions.
TaggedValue Boolean::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Statics = CoreLibraryAbc::Boolean::Static;
    slotField<int32_t, BooleanClass>(Statics::kAnchor, Statics::Offset::length).set(self, 1);
    namespace Method = CoreLibraryAbc::Boolean::Method;
    corelibrary::installPrototypeFunctions(frame, self,
                                           {
                                               {Method::classInitializer_toString, "toString"},
                                               {Method::classInitializer_valueOf, "valueOf"},
                                           });
    return kUndefinedValue;
}

TaggedValue Boolean::constructor(bool, TaggedValue, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

Nerith::String* Boolean::classInitializer_toString(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    if (isPrototype(frame, self)) {
        return booleanText(frame, false);
    }
    checkBoolean(frame, self, "Boolean.prototype.toString");
    return booleanText(frame, aotToBoolean(self));
}

TaggedValue Boolean::classInitializer_valueOf(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    if (isPrototype(frame, self)) {
        return kFalseValue;
    }
    checkBoolean(frame, self, "Boolean.prototype.valueOf");
    return self;
}

Nerith::String* Boolean::AS3_toString(bool self, MethodEnv* env) {
    CompiledFrame frame(env);
    return booleanText(frame, self);
}

bool Boolean::AS3_valueOf(bool self, MethodEnv* env) {
    CompiledFrame frame(env);
    return self;
}

// ---- Namespace ----

// Sets `length` (untyped, 2), then the prototype's two functions.
TaggedValue Namespace::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Statics = CoreLibraryAbc::Namespace::Static;
    slotField<TaggedValue, NamespaceClass>(Statics::kAnchor, Statics::Offset::length)
        .set(self, integerValue(2));
    namespace Method = CoreLibraryAbc::Namespace::Method;
    corelibrary::installPrototypeFunctions(frame, self,
                                           {
                                               {Method::classInitializer_valueOf, "valueOf"},
                                               {Method::classInitializer_toString, "toString"},
                                           });
    return kUndefinedValue;
}

TaggedValue Namespace::constructor(Nerith::Namespace*, TaggedValue, TaggedValue, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

Nerith::String* Namespace::classInitializer_valueOf(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    if (isPrototype(frame, self)) {
        return frame.text("");
    }
    return namespaceOfThis(frame, self)->uri();
}

// A namespace's text is its URI.
Nerith::String* Namespace::classInitializer_toString(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    if (isPrototype(frame, self)) {
        return frame.text("");
    }
    return namespaceOfThis(frame, self)->uri();
}

Nerith::String* Namespace::AS3_valueOf(Nerith::Namespace* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return self->uri();
}

Nerith::String* Namespace::AS3_toString(Nerith::Namespace* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return self->uri();
}

}  // namespace Nerith::CoreLibraryAbc::Compiled
