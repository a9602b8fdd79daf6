// The compiled bodies of Array: the constructor, the builtin-namespace
// methods that forward to the generic natives (ArrayClassNatives.cpp), the
// generic join, the private length store and the twenty functions the class
// initializer puts on the prototype. The natives are the class's own
// methods, which the script reaches through the class object in its scope:
// the bodies call them directly on the toplevel's Array class.
#include <cmath>

#include "CoreLibraryConstants.h"
#include "CoreLibraryGlue.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/CoreLibraryBodies.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayJoin.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/types/BuiltinTraits.h"

namespace Nerith::CoreLibraryAbc::Compiled {

namespace {

namespace Abc = Nerith::CoreLibraryAbc;


namespace Statics = Abc::Array::Static;
constexpr auto kCaseInsensitive =
    slotField<uint32_t, ArrayClass>(Statics::kAnchor, Statics::Offset::CASEINSENSITIVE);
constexpr auto kDescending = slotField<uint32_t, ArrayClass>(Statics::kAnchor, Statics::Offset::DESCENDING);
constexpr auto kUniqueSort = slotField<uint32_t, ArrayClass>(Statics::kAnchor, Statics::Offset::UNIQUESORT);
constexpr auto kReturnIndexedArray =
    slotField<uint32_t, ArrayClass>(Statics::kAnchor, Statics::Offset::RETURNINDEXEDARRAY);
constexpr auto kNumeric = slotField<uint32_t, ArrayClass>(Statics::kAnchor, Statics::Offset::NUMERIC);
constexpr auto kLength = slotField<int32_t, ArrayClass>(Statics::kAnchor, Statics::Offset::length);

ArrayClass* arrayClass(CompiledFrame& frame) {
    return ArrayClass::ofToplevel(frame.toplevel());
}

// The rest arguments as the Array the script's rest parameter is.
ScriptInstance* restArray(CompiledFrame& frame, TaggedValue* rest, uint32_t restCount) {
    return arrayClass(frame)->newArrayFromValues(rest, restCount);
}

// `value as Array` where the script coerces: TypeError 1034 for any other
// object or primitive (null and undefined pass).
void coerceToArray(CompiledFrame& frame, TaggedValue value) {
    frame.toplevel()->coerceToClassType(value, frame.core()->builtinTraits().arrayType);
}

// uint(o.length) of any receiver (TypeError 1009/1010 for null and
// undefined).
uint32_t lengthOf(CompiledFrame& frame, TaggedValue o) {
    if (isNullOrUndefined(o))
        aotThrowNullOrUndefined(frame.env(), o);
    if (isObjectValue(o))
        return scriptObjectOf(o)->getLengthValue();
    return aotToUint(corelibrary::getPublic(frame, o, "length"));
}

// RangeError 2108 when `count` more elements would take a length past
// 2^32 - 1: raised before anything is stored.
void checkGrowth(CompiledFrame& frame, uint32_t length, uint32_t count) {
    const uint64_t newLength = uint64_t(length) + count;
    if (newLength > ArrayClass::kMaxLength)
        frame.toplevel()->throwRangeError(kErrorInvalidArrayLength,
                                          frame.core()->numberToText(double(newLength)));
}

}  // namespace

// public function Array(...args) {
//     super();
//     var n:uint = args.length;
//     if (n == 1 && args[0] is Number) {
//         var d:Number = args[0]; var u:uint = d;
//         if (u != d) Error.throwError(RangeError, 1005, d);
//         length = u;
//     } else {
//         length = n;
//         for (var i:int = 0; i < n; i++) this[i] = args[i];
//     }
// }
TaggedValue Array::constructor(ScriptInstance* self, TaggedValue* rest, std::uint32_t restCount,
                               MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    if (restCount == 1 && isNumberValue(rest[0])) {
        const double d = aotToNumber(rest[0]);
        const uint32_t u = aotToUint(rest[0]);
        if (double(u) != d)
            frame.toplevel()->throwErrorOfClass(Abc::RangeError::kClassId, kErrorArrayIndexNotInteger,
                                                frame.core()->numberToText(d));
        self->setLengthValue(u);
        return kUndefinedValue;
    }
    self->setLengthValue(restCount);
    for (uint32_t i = 0; i < restCount; i++)
        self->setIndexedProperty(i, rest[i]);
    return kUndefinedValue;
}

// private static function _join(o:*, sep:*):String (see ArrayJoin.h)
Nerith::String* Array::static__join(ScriptInstance*, TaggedValue o, TaggedValue sep, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::String* separator = sep == kUndefinedValue ? frame.text(",") : frame.core()->valueToString(sep);
    return joinElements(frame, o, lengthOf(frame, o), separator);
}

// private function _set_length(newLength:*, newLengthUint:uint):void {
//     if (newLength is uint) length = newLength;
//     else if (bugzilla(661330)) Error.throwError(RangeError, 2108, newLength);
//     else length = newLengthUint;
// }
// The store is the array's own (the length native's), not the public
// setter, which a derived class may override to come back here.
TaggedValue Array::_set_length(ScriptInstance* self, TaggedValue newLength, std::uint32_t newLengthUint,
                               MethodEnv* env) {
    CompiledFrame frame(env);
    ArrayObject* array = self->asArrayObject();
    const double number = isNumberValue(newLength) ? aotToNumber(newLength) : NAN;
    if (number >= 0 && number <= 4294967295.0 && number == std::floor(number)) {
        array->setLength(uint32_t(number));
    } else if (frame.toplevel()->bugzilla(661330)) {
        frame.toplevel()->throwErrorOfClass(Abc::RangeError::kClassId, kErrorInvalidArrayLength,
                                            frame.core()->valueToString(newLength));
    } else {
        array->setLength(newLengthUint);
    }
    return kUndefinedValue;
}

// The six constants are stored; the prototype gets the generic list
// functions, none of them enumerable.
TaggedValue Array::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Method = Abc::Array::Method;
    kCaseInsensitive.set(self, 1);
    kDescending.set(self, 2);
    kUniqueSort.set(self, 4);
    kReturnIndexedArray.set(self, 8);
    kNumeric.set(self, 16);
    kLength.set(self, 1);
    corelibrary::installPrototypeFunctions(frame, self,
                                           {
                                               {Method::classInitializer_join, "join"},
                                               {Method::classInitializer_pop, "pop"},
                                               {Method::classInitializer_toString, "toString"},
                                               {Method::classInitializer_toLocaleString, "toLocaleString"},
                                               {Method::classInitializer_push, "push"},
                                               {Method::classInitializer_reverse, "reverse"},
                                               {Method::classInitializer_concat, "concat"},
                                               {Method::classInitializer_shift, "shift"},
                                               {Method::classInitializer_slice, "slice"},
                                               {Method::classInitializer_unshift, "unshift"},
                                               {Method::classInitializer_splice, "splice"},
                                               {Method::classInitializer_sort, "sort"},
                                               {Method::classInitializer_sortOn, "sortOn"},
                                               {Method::classInitializer_indexOf, "indexOf"},
                                               {Method::classInitializer_lastIndexOf, "lastIndexOf"},
                                               {Method::classInitializer_every, "every"},
                                               {Method::classInitializer_filter, "filter"},
                                               {Method::classInitializer_forEach, "forEach"},
                                               {Method::classInitializer_map, "map"},
                                               {Method::classInitializer_some, "some"},
                                           });
    return kUndefinedValue;
}

// ---- Builtin-namespace methods ----

// AS3 function join(sep:* = undefined):String { return _join(this, sep); }
Nerith::String* Array::AS3_join(ScriptInstance* self, TaggedValue sep, MethodEnv* env) {
    CompiledFrame frame(env);
    return static__join(arrayClass(frame), self->toValue(), sep, env);
}

// AS3 function reverse():Array { return _reverse(this) as Array; } (coerced)
ScriptInstance* Array::AS3_reverse(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue result = arrayClass(frame)->_reverse(self->toValue());
    coerceToArray(frame, result);
    return isObjectValue(result) ? scriptObjectOf(result) : nullptr;
}

// AS3 function concat(...args):Array { return _concat(this, args); }
ScriptInstance* Array::AS3_concat(ScriptInstance* self, TaggedValue* rest, std::uint32_t restCount,
                                  MethodEnv* env) {
    CompiledFrame frame(env);
    return arrayClass(frame)->_concat(self->toValue(), restArray(frame, rest, restCount));
}

// AS3 function shift():* { return _shift(this); }
TaggedValue Array::AS3_shift(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return arrayClass(frame)->_shift(self->toValue());
}

// AS3 function slice(A:* = 0, B:* = 4294967295):Array { return _slice(this, Number(A), Number(B)); }
ScriptInstance* Array::AS3_slice(ScriptInstance* self, TaggedValue A, TaggedValue B, MethodEnv* env) {
    CompiledFrame frame(env);
    return arrayClass(frame)->_slice(self->toValue(), aotToNumber(A), aotToNumber(B));
}

// AS3 function splice(...args):* { return args.length == 0 ? undefined : _splice(this, args); }
TaggedValue Array::AS3_splice(ScriptInstance* self, TaggedValue* rest, std::uint32_t restCount,
                              MethodEnv* env) {
    CompiledFrame frame(env);
    if (restCount == 0)
        return kUndefinedValue;
    return frame.value(arrayClass(frame)->_splice(self->toValue(), restArray(frame, rest, restCount)));
}

// AS3 function sort(...args):* { return _sort(this, args); }
TaggedValue Array::AS3_sort(ScriptInstance* self, TaggedValue* rest, std::uint32_t restCount,
                            MethodEnv* env) {
    CompiledFrame frame(env);
    return arrayClass(frame)->_sort(self->toValue(), restArray(frame, rest, restCount));
}

// AS3 function sortOn(names:*, options:* = 0, ...ignored):* { return _sortOn(this, names, options); }
TaggedValue Array::AS3_sortOn(ScriptInstance* self, TaggedValue names, TaggedValue options, TaggedValue*,
                              std::uint32_t, MethodEnv* env) {
    CompiledFrame frame(env);
    return arrayClass(frame)->_sortOn(self->toValue(), names, options);
}

// AS3 function indexOf(searchElement:*, fromIndex:* = 0):int { return _indexOf(this, searchElement,
// int(fromIndex)); }
std::int32_t Array::AS3_indexOf(ScriptInstance* self, TaggedValue searchElement, TaggedValue fromIndex,
                                MethodEnv* env) {
    CompiledFrame frame(env);
    return arrayClass(frame)->_indexOf(self->toValue(), searchElement, aotToInt(fromIndex));
}

// AS3 function lastIndexOf(searchElement:*, fromIndex:* = 2147483647):int
std::int32_t Array::AS3_lastIndexOf(ScriptInstance* self, TaggedValue searchElement, TaggedValue fromIndex,
                                    MethodEnv* env) {
    CompiledFrame frame(env);
    return arrayClass(frame)->_lastIndexOf(self->toValue(), searchElement, aotToInt(fromIndex));
}

// AS3 function every(callback:Function, thisObject:* = null):Boolean { return _every(this, callback,
// thisObject); }
bool Array::AS3_every(ScriptInstance* self, ScriptInstance* callback, TaggedValue thisObject,
                      MethodEnv* env) {
    CompiledFrame frame(env);
    return arrayClass(frame)->_every(self->toValue(), callback, thisObject);
}

ScriptInstance* Array::AS3_filter(ScriptInstance* self, ScriptInstance* callback, TaggedValue thisObject,
                                  MethodEnv* env) {
    CompiledFrame frame(env);
    return arrayClass(frame)->_filter(self->toValue(), callback, thisObject);
}

TaggedValue Array::AS3_forEach(ScriptInstance* self, ScriptInstance* callback, TaggedValue thisObject,
                               MethodEnv* env) {
    CompiledFrame frame(env);
    arrayClass(frame)->_forEach(self->toValue(), callback, thisObject);
    return kUndefinedValue;
}

ScriptInstance* Array::AS3_map(ScriptInstance* self, ScriptInstance* callback, TaggedValue thisObject,
                               MethodEnv* env) {
    CompiledFrame frame(env);
    return arrayClass(frame)->_map(self->toValue(), callback, thisObject);
}

bool Array::AS3_some(ScriptInstance* self, ScriptInstance* callback, TaggedValue thisObject, MethodEnv* env) {
    CompiledFrame frame(env);
    return arrayClass(frame)->_some(self->toValue(), callback, thisObject);
}

// ---- The prototype functions (any receiver) ----

// function join(sep:* = undefined):String { return _join(this, sep); }
Nerith::String* Array::classInitializer_join(TaggedValue self, TaggedValue sep, MethodEnv* env) {
    CompiledFrame frame(env);
    return static__join(arrayClass(frame), self, sep, env);
}

// function pop():* { return _pop(this); }
TaggedValue Array::classInitializer_pop(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    return arrayClass(frame)->_pop(self);
}

// function toString():String { var a:Array = this; return _join(a, ","); }
Nerith::String* Array::classInitializer_toString(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    coerceToArray(frame, self);
    return static__join(arrayClass(frame), self, stringValue(frame.text(",")), env);
}

// function toLocaleString():String {
//     var a:Array = this; var out:String = ""; var n:uint = a.length;
//     for (var i:uint = 0; i < n; i++) {
//         var x:* = a[i];
//         if (x != null) out = out + x.toLocaleString();
//         if (i + 1 < n) out = out + ",";
//     }
//     return out;
// }
Nerith::String* Array::classInitializer_toLocaleString(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    coerceToArray(frame, self);
    return joinLocaleElements(frame, self, lengthOf(frame, self));
}

// function push(...args):uint {
//     var n:uint = uint(this.length); var c:uint = args.length;
//     for (var i:uint = 0; i < c; i++) this[n + i] = args[i];
//     this.length = n + c; return n + c;
// }
// The new length is checked before any store: an index past 2^32 - 1 would
// wrap around onto the first elements.
std::uint32_t Array::classInitializer_push(TaggedValue self, TaggedValue* rest, std::uint32_t restCount,
                                           MethodEnv* env) {
    CompiledFrame frame(env);
    const uint32_t n = lengthOf(frame, self);
    checkGrowth(frame, n, restCount);
    for (uint32_t i = 0; i < restCount; i++)
        aotSetUintIndex(frame.rec(), n + i, self, rest[i]);
    corelibrary::setPublic(frame, self, "length", frame.value(n + restCount));
    return n + restCount;
}

// function reverse():* { return _reverse(this); }
TaggedValue Array::classInitializer_reverse(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    return arrayClass(frame)->_reverse(self);
}

// function concat(...args):Array { return _concat(this, args); }
ScriptInstance* Array::classInitializer_concat(TaggedValue self, TaggedValue* rest, std::uint32_t restCount,
                                               MethodEnv* env) {
    CompiledFrame frame(env);
    return arrayClass(frame)->_concat(self, restArray(frame, rest, restCount));
}

// function shift():* { return _shift(this); }
TaggedValue Array::classInitializer_shift(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    return arrayClass(frame)->_shift(self);
}

// function slice(A:* = 0, B:* = 4294967295):Array { return _slice(this, Number(A), Number(B)); }
ScriptInstance* Array::classInitializer_slice(TaggedValue self, TaggedValue A, TaggedValue B,
                                              MethodEnv* env) {
    CompiledFrame frame(env);
    return arrayClass(frame)->_slice(self, aotToNumber(A), aotToNumber(B));
}

// function unshift(...args):uint {
//     if (this is Array) return _unshift(this, args);
//     var len:uint = uint(this.length); var c:uint = args.length;
//     for (var k:uint = len - 1; k != 0xFFFFFFFF; k--)
//         if (k in this) this[k + c] = this[k]; else delete this[k + c];
//     for (var i:uint = 0; i < c; i++) this[i] = args[i];
//     this.length = len + c; return len + c;
// }
std::uint32_t Array::classInitializer_unshift(TaggedValue self, TaggedValue* rest, std::uint32_t restCount,
                                              MethodEnv* env) {
    CompiledFrame frame(env);
    ArrayClass* cls = arrayClass(frame);
    ScriptInstance* args = restArray(frame, rest, restCount);
    if (isObjectValue(self) && scriptObjectOf(self)->asArrayObject() != nullptr)
        return cls->_unshift(self, args);
    if (!isObjectValue(self)) {
        // A primitive has no elements to move: its first store fails as the
        // script's own store would.
        const uint32_t length = lengthOf(frame, self);
        checkGrowth(frame, length, restCount);
        for (uint32_t i = 0; i < restCount; i++)
            aotSetUintIndex(frame.rec(), i, self, rest[i]);
        corelibrary::setPublic(frame, self, "length", frame.value(length + restCount));
        return length + restCount;
    }
    return cls->unshiftGeneric(scriptObjectOf(self), args, restCount);
}

// function splice(...args):* { return args.length == 0 ? undefined : _splice(this, args); }
TaggedValue Array::classInitializer_splice(TaggedValue self, TaggedValue* rest, std::uint32_t restCount,
                                           MethodEnv* env) {
    CompiledFrame frame(env);
    if (restCount == 0)
        return kUndefinedValue;
    return frame.value(arrayClass(frame)->_splice(self, restArray(frame, rest, restCount)));
}

// function sort(...args):* { return _sort(this, args); }
TaggedValue Array::classInitializer_sort(TaggedValue self, TaggedValue* rest, std::uint32_t restCount,
                                         MethodEnv* env) {
    CompiledFrame frame(env);
    return arrayClass(frame)->_sort(self, restArray(frame, rest, restCount));
}

// function sortOn(names:*, options:* = 0, ...ignored):* { return _sortOn(this, names, options); }
TaggedValue Array::classInitializer_sortOn(TaggedValue self, TaggedValue names, TaggedValue options,
                                           TaggedValue*, std::uint32_t, MethodEnv* env) {
    CompiledFrame frame(env);
    return arrayClass(frame)->_sortOn(self, names, options);
}

// function indexOf(searchElement:*, fromIndex:* = 0):int { return _indexOf(this, searchElement,
// int(fromIndex)); }
std::int32_t Array::classInitializer_indexOf(TaggedValue self, TaggedValue searchElement,
                                             TaggedValue fromIndex, MethodEnv* env) {
    CompiledFrame frame(env);
    return arrayClass(frame)->_indexOf(self, searchElement, aotToInt(fromIndex));
}

std::int32_t Array::classInitializer_lastIndexOf(TaggedValue self, TaggedValue searchElement,
                                                 TaggedValue fromIndex, MethodEnv* env) {
    CompiledFrame frame(env);
    return arrayClass(frame)->_lastIndexOf(self, searchElement, aotToInt(fromIndex));
}

// function every(callback:Function, thisObject:* = null):Boolean { return _every(this, callback, thisObject);
// }
bool Array::classInitializer_every(TaggedValue self, ScriptInstance* callback, TaggedValue thisObject,
                                   MethodEnv* env) {
    CompiledFrame frame(env);
    return arrayClass(frame)->_every(self, callback, thisObject);
}

ScriptInstance* Array::classInitializer_filter(TaggedValue self, ScriptInstance* callback,
                                               TaggedValue thisObject, MethodEnv* env) {
    CompiledFrame frame(env);
    return arrayClass(frame)->_filter(self, callback, thisObject);
}

TaggedValue Array::classInitializer_forEach(TaggedValue self, ScriptInstance* callback,
                                            TaggedValue thisObject, MethodEnv* env) {
    CompiledFrame frame(env);
    arrayClass(frame)->_forEach(self, callback, thisObject);
    return kUndefinedValue;
}

ScriptInstance* Array::classInitializer_map(TaggedValue self, ScriptInstance* callback,
                                            TaggedValue thisObject, MethodEnv* env) {
    CompiledFrame frame(env);
    return arrayClass(frame)->_map(self, callback, thisObject);
}

bool Array::classInitializer_some(TaggedValue self, ScriptInstance* callback, TaggedValue thisObject,
                                  MethodEnv* env) {
    CompiledFrame frame(env);
    return arrayClass(frame)->_some(self, callback, thisObject);
}

}  // namespace Nerith::CoreLibraryAbc::Compiled
