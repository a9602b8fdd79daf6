// The compiled bodies of String: the builtin-namespace methods written in
// script, and the prototype functions, which first convert their receiver
// to a string so that they work on any value. The searching, slicing and
// regular-expression work is native (VmStringScriptMethods.cpp,
// StringClassNatives.cpp); the class initializer is in
// ClassInitializerBodies.cpp.
#include "CoreLibraryConstants.h"
#include "CoreLibraryGlue.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/CoreLibraryBodies.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/StringClass.h"
#include "vm/strings/VmString.h"

namespace Nerith::CoreLibraryAbc::Compiled {

namespace {

namespace Abc = Nerith::CoreLibraryAbc;
using VmString = Nerith::String;

// The String class object, whose private natives the bodies call directly
// (the script reaches them through the class in its scope).
StringClass* stringClass(CompiledFrame& frame) {
    return static_cast<StringClass*>(frame.toplevel()->builtinClass(kBuiltinClassString));
}

// String(value): null and undefined become their names.
VmString* textOf(CompiledFrame& frame, TaggedValue value) {
    return aotValueToString(frame.rec(), value);
}

// s + String(rest[0]) + String(rest[1]) + ...
VmString* concatenate(CompiledFrame& frame, VmString* s, TaggedValue* rest, std::uint32_t restCount) {
    for (std::uint32_t i = 0; i < restCount; ++i)
        s = aotConcatStrings(frame.rec(), s, textOf(frame, rest[i]));
    return s;
}

// split's limit: none (4294967295) when it == undefined, so for null too.
std::uint32_t splitLimit(CompiledFrame& frame, TaggedValue limit) {
    return aotEquals(frame.rec(), limit, kUndefinedValue) ? 0xFFFFFFFFu : aotToUint(limit);
}

// The receiver check of the prototype's toString and valueOf:
//     if (this === prototype) return "";
//     if (!(this is String)) Error.throwError(TypeError, 1004, name);
// True when the receiver is the prototype.
bool isPrototypeElseCheckString(CompiledFrame& frame, TaggedValue self, const char* name) {
    ScriptInstance* cls = stringClass(frame);
    if (aotStrictEquals(self, corelibrary::prototypeOf(frame, cls)))
        return true;
    if (!isStringValue(self)) {
        const TaggedValue errorClass = frame.getDefinition(Abc::Error::kName);
        frame.callProperty(Abc::Error::Static::Name::throwError, errorClass,
                           frame.getDefinition(Abc::TypeError::kName),
                           std::uint32_t(kErrorInvokeOnIncompatibleObject), frame.text(name));
    }
    return false;
}

}  // namespace

// public function String(value:* = "") { super(); }  (the class object makes the value)
TaggedValue String::constructor(VmString*, TaggedValue, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

// AS3 function concat(...args):String { var s:String = this; for each (a in args) s += String(a); return s; }
VmString* String::AS3_concat(VmString* self, TaggedValue* rest, std::uint32_t restCount, MethodEnv* env) {
    CompiledFrame frame(env);
    return concatenate(frame, self, rest, restCount);
}

// AS3 function match(p:* = undefined):Array { return _match(this, p); }
ScriptInstance* String::AS3_match(VmString* self, TaggedValue p, MethodEnv* env) {
    CompiledFrame frame(env);
    return stringClass(frame)->_match(self, p);
}

// AS3 function replace(p:* = undefined, repl:* = undefined):String { return _replace(this, p, repl); }
VmString* String::AS3_replace(VmString* self, TaggedValue p, TaggedValue repl, MethodEnv* env) {
    CompiledFrame frame(env);
    return stringClass(frame)->_replace(self, p, repl);
}

// AS3 function search(p:* = undefined):int { return _search(this, p); }
std::int32_t String::AS3_search(VmString* self, TaggedValue p, MethodEnv* env) {
    CompiledFrame frame(env);
    return stringClass(frame)->_search(self, p);
}

// AS3 function split(delim:* = undefined, limit:* = 4294967295):Array
//     { return _split(this, delim, limit == undefined ? 0xffffffff : uint(limit)); }
ScriptInstance* String::AS3_split(VmString* self, TaggedValue delim, TaggedValue limit, MethodEnv* env) {
    CompiledFrame frame(env);
    return stringClass(frame)->_split(self, delim, splitLimit(frame, limit));
}

// AS3 function toLocaleLowerCase():String { return this.toLowerCase(); }
VmString* String::AS3_toLocaleLowerCase(VmString* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return self->AS3_toLowerCase();
}

// AS3 function toLocaleUpperCase():String { return this.toUpperCase(); }
VmString* String::AS3_toLocaleUpperCase(VmString* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return self->AS3_toUpperCase();
}

// AS3 function toString():String { return this; }
VmString* String::AS3_toString(VmString* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return self;
}

// AS3 function valueOf():String { return this; }
VmString* String::AS3_valueOf(VmString* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return self;
}

// ---- Functions the class initializer makes ----

// String.fromCharCode = function (...charCodes):String {
//     if (charCodes.length == 1) return AS3::fromCharCode(charCodes[0]);
//     var s:String = ""; for each (c in charCodes) s += AS3::fromCharCode(c); return s;
// }
VmString* String::classInitializer_fromCharCode(TaggedValue, TaggedValue* rest, std::uint32_t restCount,
                                                MethodEnv* env) {
    CompiledFrame frame(env);
    StringClass* cls = stringClass(frame);
    if (restCount == 1)
        return cls->AS3_fromCharCode(rest, 1);
    VmString* s = frame.text("");
    for (std::uint32_t i = 0; i < restCount; ++i)
        s = aotConcatStrings(frame.rec(), s, cls->AS3_fromCharCode(&rest[i], 1));
    return s;
}

// prototype.indexOf = function (s:String = "undefined", i:Number = 0):int
//     { return String(this).AS3::indexOf(s, i); }  (and the same for each below)
std::int32_t String::classInitializer_indexOf(TaggedValue self, VmString* s, double i, MethodEnv* env) {
    CompiledFrame frame(env);
    return textOf(frame, self)->AS3_indexOf(s, i);
}

std::int32_t String::classInitializer_lastIndexOf(TaggedValue self, VmString* s, double i, MethodEnv* env) {
    CompiledFrame frame(env);
    return textOf(frame, self)->AS3_lastIndexOf(s, i);
}

VmString* String::classInitializer_charAt(TaggedValue self, double i, MethodEnv* env) {
    CompiledFrame frame(env);
    return textOf(frame, self)->AS3_charAt(i);
}

double String::classInitializer_charCodeAt(TaggedValue self, double i, MethodEnv* env) {
    CompiledFrame frame(env);
    return textOf(frame, self)->AS3_charCodeAt(i);
}

VmString* String::classInitializer_concat(TaggedValue self, TaggedValue* rest, std::uint32_t restCount,
                                          MethodEnv* env) {
    CompiledFrame frame(env);
    return concatenate(frame, textOf(frame, self), rest, restCount);
}

std::int32_t String::classInitializer_localeCompare(TaggedValue self, TaggedValue other, MethodEnv* env) {
    CompiledFrame frame(env);
    return textOf(frame, self)->AS3_localeCompare(other);
}

// prototype.match = function (p:* = undefined):Array { return _match(String(this), p); }
ScriptInstance* String::classInitializer_match(TaggedValue self, TaggedValue p, MethodEnv* env) {
    CompiledFrame frame(env);
    return stringClass(frame)->_match(textOf(frame, self), p);
}

VmString* String::classInitializer_replace(TaggedValue self, TaggedValue p, TaggedValue repl, MethodEnv* env) {
    CompiledFrame frame(env);
    return stringClass(frame)->_replace(textOf(frame, self), p, repl);
}

std::int32_t String::classInitializer_search(TaggedValue self, TaggedValue p, MethodEnv* env) {
    CompiledFrame frame(env);
    return stringClass(frame)->_search(textOf(frame, self), p);
}

VmString* String::classInitializer_slice(TaggedValue self, double start, double end, MethodEnv* env) {
    CompiledFrame frame(env);
    return textOf(frame, self)->AS3_slice(start, end);
}

ScriptInstance* String::classInitializer_split(TaggedValue self, TaggedValue delim, TaggedValue limit,
                                               MethodEnv* env) {
    CompiledFrame frame(env);
    return stringClass(frame)->_split(textOf(frame, self), delim, splitLimit(frame, limit));
}

VmString* String::classInitializer_substring(TaggedValue self, double start, double end, MethodEnv* env) {
    CompiledFrame frame(env);
    return textOf(frame, self)->AS3_substring(start, end);
}

VmString* String::classInitializer_substr(TaggedValue self, double start, double len, MethodEnv* env) {
    CompiledFrame frame(env);
    return textOf(frame, self)->AS3_substr(start, len);
}

VmString* String::classInitializer_toLowerCase(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    return textOf(frame, self)->AS3_toLowerCase();
}

VmString* String::classInitializer_toUpperCase(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    return textOf(frame, self)->AS3_toUpperCase();
}

// prototype.toString = function ():String {
//     if (this === prototype) return "";
//     if (!(this is String)) Error.throwError(TypeError, 1004, "String.prototype.toString");
//     return String(this);
// }
VmString* String::classInitializer_toString(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    if (isPrototypeElseCheckString(frame, self, "String.prototype.toString"))
        return frame.text("");
    return aotCoerceToString(frame.rec(), self);
}

// prototype.valueOf: the same check, then `this` unchanged.
VmString* String::classInitializer_valueOf(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    if (isPrototypeElseCheckString(frame, self, "String.prototype.valueOf"))
        return frame.text("");
    return stringOf(self);
}

}  // namespace Nerith::CoreLibraryAbc::Compiled
