// The compiled bodies of RegExp: the constructor (the class object takes
// the pattern and the flags), test, and the prototype functions. The class
// initializer is in ClassInitializerBodies.cpp.
#include "CoreLibraryConstants.h"
#include "CoreLibraryGlue.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/library/CoreLibraryBodies.h"
#include "vm/library/text/RegExpClass.h"
#include "vm/types/BuiltinTraits.h"

namespace Nerith::CoreLibraryAbc::Compiled {

namespace {

namespace Abc = Nerith::CoreLibraryAbc;
using VmString = Nerith::String;

// `this as RegExp` by coercion (TypeError 1034), then a null check.
RegExpObject* regExpReceiver(CompiledFrame& frame, TaggedValue self) {
    frame.toplevel()->coerceToClassType(self, frame.core()->builtinTraits().regexpType);
    if (isNullOrUndefined(self))
        aotThrowNullOrUndefined(frame.env(), self);
    return static_cast<RegExpObject*>(scriptObjectOf(self));
}

}  // namespace

// public function RegExp(pattern:* = undefined, options:* = undefined) { super(); }
TaggedValue RegExp::constructor(ScriptInstance* self, TaggedValue, TaggedValue, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    return kUndefinedValue;
}

// AS3 function test(s:String = ""):Boolean { return this.AS3::exec(s) != null; }
bool RegExp::AS3_test(ScriptInstance* self, VmString* s, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue result = frame.callProperty(Abc::RegExp::Instance::Name::AS3_exec, self->toValue(), s);
    return !aotEquals(frame.rec(), result, kNullObjectValue);
}

// prototype.toString = function ():String {
//     var r:RegExp = this;
//     return "/" + r.source + "/" + (r.global ? "g" : "") + (r.ignoreCase ? "i" : "")
//         + (r.multiline ? "m" : "") + (r.dotall ? "s" : "") + (r.extended ? "x" : "");
// }
VmString* RegExp::classInitializer_toString(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    RegExpObject* r = regExpReceiver(frame, self);
    VmString* text = aotConcatStrings(frame.rec(), frame.text("/"), r->get_source());
    text = aotConcatStrings(frame.rec(), text, frame.text("/"));
    const struct {
        bool set;
        const char* letter;
    } flags[] = {
        {r->get_global(), "g"},   {r->get_ignoreCase(), "i"}, {r->get_multiline(), "m"},
        {r->get_dotall(), "s"},   {r->get_extended(), "x"},
    };
    for (const auto& flag : flags) {
        if (flag.set)
            text = aotConcatStrings(frame.rec(), text, frame.text(flag.letter));
    }
    return text;
}

// prototype.exec = function (s:* = ""):* { return (this as RegExp).AS3::exec(String(s)); }
TaggedValue RegExp::classInitializer_exec(TaggedValue self, TaggedValue s, MethodEnv* env) {
    CompiledFrame frame(env);
    RegExpObject* r = regExpReceiver(frame, self);
    return frame.callProperty(Abc::RegExp::Instance::Name::AS3_exec, r->toValue(),
                              aotValueToString(frame.rec(), s));
}

// prototype.test = function (s:* = ""):Boolean { return (this as RegExp).AS3::test(String(s)); }
bool RegExp::classInitializer_test(TaggedValue self, TaggedValue s, MethodEnv* env) {
    CompiledFrame frame(env);
    RegExpObject* r = regExpReceiver(frame, self);
    return aotToBoolean(frame.callProperty(Abc::RegExp::Instance::Name::AS3_test, r->toValue(),
                                           aotValueToString(frame.rec(), s)));
}

}  // namespace Nerith::CoreLibraryAbc::Compiled
