// The compiled bodies of the four Vector specialisations: argument clamping,
// slicing, splicing and concatenation on the native range primitive
// (_spliceHelper), the searches, join and the string forms, castToThisType
// and the nineteen prototype functions. The script is the same for the four
// classes but for the element type, so each body is written once, over the
// vector object type, and each class's functions forward to it (the table
// at the end). A Vector.<T> of a class T runs Vector$object's.
#include <cmath>

#include "CoreLibraryConstants.h"
#include "CoreLibraryGlue.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/CoreLibraryBodies.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayJoin.h"
#include "vm/library/collections/VectorClass.h"
#include "vm/library/collections/VectorObject.h"
#include "vm/types/BuiltinTraits.h"
#include "vm/values/ValueOperators.h"

namespace Nerith::CoreLibraryAbc::Compiled {

namespace {

using VmString = Nerith::String;

// The search value of indexOf and lastIndexOf as the prototype functions
// convert it, and the comparison of the searches.
template <class Element>
struct Search;
template <>
struct Search<TaggedValue> {
    static TaggedValue convert(TaggedValue value) {
        return value == kUndefinedValue ? kNullObjectValue : value;
    }
    static bool equal(AvmCore* core, TaggedValue element, TaggedValue value) {
        return strictEqualsValues(core, ObjectVectorKind::box(core, element), value) == kTrueValue;
    }
};
template <>
struct Search<int32_t> {
    static int32_t convert(TaggedValue value) { return aotToInt(value); }
    static bool equal(AvmCore*, int32_t element, int32_t value) { return element == value; }
};
template <>
struct Search<uint32_t> {
    static uint32_t convert(TaggedValue value) { return aotToUint(value); }
    static bool equal(AvmCore*, uint32_t element, uint32_t value) { return element == value; }
};
template <>
struct Search<double> {
    static double convert(TaggedValue value) { return aotToNumber(value); }
    // NaN is never found; 0 and -0 match.
    static bool equal(AvmCore*, double element, double value) { return element == value; }
};

template <class Object>
struct Bodies {
    using Element = typename Object::Element;

    static Object* self(ScriptInstance* receiver) { return static_cast<Object*>(receiver); }
    static TypedVectorClass* classOf(ScriptInstance* receiver) { return self(receiver)->vectorClass(); }

    // castToThisType: `value as V`, null passing; TypeError 1034 for
    // anything else that is no V.
    static Object* cast(CompiledFrame& frame, TaggedValue classValue, TaggedValue value) {
        ClassClosure* cls = corelibrary::classOfValue(frame, classValue);
        frame.toplevel()->coerceToClassType(value, cls->instanceTraits());
        return isObjectValue(value) ? static_cast<Object*>(scriptObjectOf(value)) : nullptr;
    }
    // The prototype functions' receiver, cast by the class they close over;
    // a null one has no properties (TypeError 1009).
    static Object* receiver(CompiledFrame& frame, TaggedValue value) {
        Object* vector = cast(frame, frame.capturedScope(0), value);
        if (vector == nullptr)
            aotThrowNullReference(frame.env());
        return vector;
    }
    // `thisObject is Object ? thisObject : null`
    static TaggedValue thisFilter(TaggedValue thisObject) {
        return isNullOrUndefined(thisObject) ? kNullObjectValue : thisObject;
    }
    static ScriptInstance* asFunction(CompiledFrame& frame, TaggedValue callback) {
        frame.toplevel()->coerceToClassType(callback, frame.core()->builtinTraits().functionType);
        return isObjectValue(callback) ? scriptObjectOf(callback) : nullptr;
    }
    static ScriptInstance* restArray(CompiledFrame& frame, TaggedValue* rest, uint32_t restCount) {
        return ArrayClass::ofToplevel(frame.toplevel())->newArrayFromValues(rest, restCount);
    }
    static Object* newThisType(Object* vector) { return static_cast<Object*>(vector->newThisType()); }

    // private function clamp(val:Number, len:uint):uint
    static uint32_t clamp(double value, uint32_t length) {
        if (value < 0) {
            value += length;
            return value < 0 ? 0 : uint32_t(value);
        }
        if (value > length)
            return length;
        if (std::isnan(value))
            return 0;
        return uint32_t(value);
    }

    static TaggedValue constructor(ScriptInstance* receiver, MethodEnv* env) {
        CompiledFrame frame(env);
        frame.constructSuper(receiver);
        return kUndefinedValue;
    }

    static VmString* join(ScriptInstance* receiver, VmString* separator, MethodEnv* env) {
        CompiledFrame frame(env);
        return joinElements(frame, receiver->toValue(), self(receiver)->getLength(), separator, true);
    }
    static VmString* toString(ScriptInstance* receiver, MethodEnv* env) {
        CompiledFrame frame(env);
        return joinElements(frame, receiver->toValue(), self(receiver)->getLength(), frame.text(","), true);
    }
    static VmString* toLocaleString(ScriptInstance* receiver, MethodEnv* env) {
        CompiledFrame frame(env);
        return joinLocaleElements(frame, receiver->toValue(), self(receiver)->getLength());
    }

    // The receiver's elements, then each item's after them (or, without the
    // fix of bug 504525, each at the receiver's end, so the items come out
    // in reverse order).
    static TaggedValue concat(ScriptInstance* receiver, ScriptInstance* items, MethodEnv* env) {
        CompiledFrame frame(env);
        Object* vector = self(receiver);
        Object* result = newThisType(vector);
        result->_spliceHelper(0, vector->getLength(), 0, receiver->toValue(), 0);
        const bool appendAtEnd = frame.toplevel()->bugzilla(504525);
        const uint32_t count = items != nullptr ? items->getLengthValue() : 0;
        for (uint32_t i = 0; i < count; i++) {
            Object* item = cast(frame, classOf(receiver)->toValue(), items->getIndexedProperty(i));
            if (item == nullptr)
                aotThrowNullReference(env);
            const uint32_t at = appendAtEnd ? result->getLength() : vector->getLength();
            result->_spliceHelper(at, item->getLength(), 0, item->toValue(), 0);
        }
        return result->toValue();
    }

    static TaggedValue slice(ScriptInstance* receiver, double start, double end, MethodEnv* env) {
        CompiledFrame frame(env);
        Object* vector = self(receiver);
        const uint32_t first = clamp(start, vector->getLength());
        uint32_t limit = clamp(end, vector->getLength());
        if (limit < first)
            limit = first;
        Object* result = newThisType(vector);
        result->_spliceHelper(0, limit - first, 0, receiver->toValue(), first);
        return result->toValue();
    }

    // The removed elements are copied before the receiver changes, so a
    // fixed receiver's error leaves it as it was.
    static TaggedValue splice(ScriptInstance* receiver, TaggedValue start, TaggedValue deleteCount,
                              ScriptInstance* items, MethodEnv* env) {
        CompiledFrame frame(env);
        Object* vector = self(receiver);
        const uint32_t from = clamp(aotToNumber(start), vector->getLength());
        const uint32_t count = clamp(aotToNumber(deleteCount), vector->getLength() - from);
        Object* result = newThisType(vector);
        result->_spliceHelper(0, count, 0, receiver->toValue(), from);
        if (items == nullptr)
            aotThrowNullReference(env);
        vector->_spliceHelper(from, items->getLengthValue(), count, items->toValue(), 0);
        return result->toValue();
    }

    static double indexOf(ScriptInstance* receiver, Element value, double from, MethodEnv* env) {
        CompiledFrame frame(env);
        Object* vector = self(receiver);
        const uint32_t end = vector->getLength();
        for (uint32_t i = clamp(from, end); i < end && i < vector->getLength(); i++) {
            if (Search<Element>::equal(frame.core(), vector->elementAt(i), value))
                return i;
        }
        return -1;
    }
    static double lastIndexOf(ScriptInstance* receiver, Element value, double from, MethodEnv* env) {
        CompiledFrame frame(env);
        Object* vector = self(receiver);
        int64_t i = clamp(from, vector->getLength());
        if (i == int64_t(vector->getLength()))
            i--;
        for (; i >= 0; i--) {
            if (uint64_t(i) < vector->getLength() &&
                Search<Element>::equal(frame.core(), vector->elementAt(uint32_t(i)), value))
                return double(i);
        }
        return -1;
    }

    static bool every(ScriptInstance* receiver, ScriptInstance* callback, TaggedValue thisObject,
                      MethodEnv* env) {
        CompiledFrame frame(env);
        return classOf(receiver)->_every(receiver->toValue(), callback, thisFilter(thisObject));
    }
    static TaggedValue forEach(ScriptInstance* receiver, ScriptInstance* callback, TaggedValue thisObject,
                               MethodEnv* env) {
        CompiledFrame frame(env);
        classOf(receiver)->_forEach(receiver->toValue(), callback, thisFilter(thisObject));
        return kUndefinedValue;
    }
    static bool some(ScriptInstance* receiver, TaggedValue callback, TaggedValue thisObject, MethodEnv* env) {
        CompiledFrame frame(env);
        return classOf(receiver)->_some(receiver->toValue(), asFunction(frame, callback),
                                        thisFilter(thisObject));
    }
    // Without the fix of bug 574600 the builtin-namespace map answers
    // undefined.
    static TaggedValue map(ScriptInstance* receiver, ScriptInstance* callback, TaggedValue thisObject,
                           MethodEnv* env) {
        CompiledFrame frame(env);
        const TaggedValue result = self(receiver)->_map(callback, thisFilter(thisObject));
        return frame.toplevel()->bugzilla(574600) ? result : kUndefinedValue;
    }
    static ScriptInstance* filter(ScriptInstance* receiver, ScriptInstance* callback, TaggedValue thisObject,
                                  MethodEnv* env) {
        CompiledFrame frame(env);
        return scriptObjectOf(self(receiver)->_filter(callback, thisObject));
    }
    static ScriptInstance* reverse(ScriptInstance* receiver, MethodEnv* env) {
        CompiledFrame frame(env);
        self(receiver)->_reverse();
        return receiver;
    }
    static ScriptInstance* sort(ScriptInstance* receiver, TaggedValue comparefn, MethodEnv* env) {
        CompiledFrame frame(env);
        classOf(receiver)->_sort(receiver->toValue(), restArray(frame, &comparefn, 1));
        return receiver;
    }
    static ScriptInstance* concatRest(ScriptInstance* receiver, TaggedValue* rest, uint32_t restCount,
                                      MethodEnv* env) {
        CompiledFrame frame(env);
        return scriptObjectOf(concat(receiver, restArray(frame, rest, restCount), env));
    }
    static ScriptInstance* sliceAs(ScriptInstance* receiver, double start, double end, MethodEnv* env) {
        return scriptObjectOf(slice(receiver, start, end, env));
    }
    static ScriptInstance* spliceRest(ScriptInstance* receiver, double start, double deleteCount,
                                      TaggedValue* rest, uint32_t restCount, MethodEnv* env) {
        CompiledFrame frame(env);
        return scriptObjectOf(splice(receiver, frame.value(start), frame.value(deleteCount),
                                     restArray(frame, rest, restCount), env));
    }
    static ScriptInstance* castToThisType(ScriptInstance* cls, TaggedValue item, MethodEnv* env) {
        CompiledFrame frame(env);
        return cast(frame, cls->toValue(), item);
    }

    // ---- The prototype functions ----

    // A fixed vector refuses even an empty push; the values are converted
    // before any is stored.
    static uint32_t protoPush(TaggedValue receiverValue, TaggedValue* rest, uint32_t restCount,
                              MethodEnv* env) {
        CompiledFrame frame(env);
        return receiver(frame, receiverValue)->AS3_push(rest, restCount);
    }
    static VmString* protoToString(TaggedValue receiverValue, MethodEnv* env) {
        CompiledFrame frame(env);
        return toString(receiver(frame, receiverValue), env);
    }
    static VmString* protoToLocaleString(TaggedValue receiverValue, MethodEnv* env) {
        CompiledFrame frame(env);
        return toLocaleString(receiver(frame, receiverValue), env);
    }
    static VmString* protoJoin(TaggedValue receiverValue, TaggedValue separator, MethodEnv* env) {
        CompiledFrame frame(env);
        Object* vector = receiver(frame, receiverValue);
        VmString* text =
            isNullOrUndefined(separator) ? frame.text(",") : frame.core()->valueToString(separator);
        return join(vector, text, env);
    }
    static TaggedValue protoConcat(TaggedValue receiverValue, TaggedValue* rest, uint32_t restCount,
                                   MethodEnv* env) {
        CompiledFrame frame(env);
        return concat(receiver(frame, receiverValue), restArray(frame, rest, restCount), env);
    }
    static bool protoEvery(TaggedValue receiverValue, TaggedValue callback, TaggedValue thisObject,
                           MethodEnv* env) {
        CompiledFrame frame(env);
        return every(receiver(frame, receiverValue), asFunction(frame, callback), thisObject, env);
    }
    static TaggedValue protoForEach(TaggedValue receiverValue, TaggedValue callback, TaggedValue thisObject,
                                    MethodEnv* env) {
        CompiledFrame frame(env);
        return forEach(receiver(frame, receiverValue), asFunction(frame, callback), thisObject, env);
    }
    static bool protoSome(TaggedValue receiverValue, TaggedValue callback, TaggedValue thisObject,
                          MethodEnv* env) {
        CompiledFrame frame(env);
        return some(receiver(frame, receiverValue), callback, thisObject, env);
    }
    static TaggedValue protoFilter(TaggedValue receiverValue, TaggedValue callback, TaggedValue thisObject,
                                   MethodEnv* env) {
        CompiledFrame frame(env);
        return receiver(frame, receiverValue)->_filter(asFunction(frame, callback), thisFilter(thisObject));
    }
    static TaggedValue protoMap(TaggedValue receiverValue, TaggedValue callback, TaggedValue thisObject,
                                MethodEnv* env) {
        CompiledFrame frame(env);
        return receiver(frame, receiverValue)->_map(asFunction(frame, callback), thisFilter(thisObject));
    }
    static double protoIndexOf(TaggedValue receiverValue, TaggedValue value, TaggedValue from,
                               MethodEnv* env) {
        CompiledFrame frame(env);
        return indexOf(receiver(frame, receiverValue), Search<Element>::convert(value), aotToNumber(from),
                       env);
    }
    static double protoLastIndexOf(TaggedValue receiverValue, TaggedValue value, TaggedValue from,
                                   MethodEnv* env) {
        CompiledFrame frame(env);
        const double start = isNullOrUndefined(from) ? INFINITY : aotToNumber(from);
        return lastIndexOf(receiver(frame, receiverValue), Search<Element>::convert(value), start, env);
    }
    static TaggedValue protoPop(TaggedValue receiverValue, MethodEnv* env) {
        CompiledFrame frame(env);
        return frame.value(receiver(frame, receiverValue)->AS3_pop());
    }
    static TaggedValue protoShift(TaggedValue receiverValue, MethodEnv* env) {
        CompiledFrame frame(env);
        return frame.value(receiver(frame, receiverValue)->AS3_shift());
    }
    static TaggedValue protoReverse(TaggedValue receiverValue, MethodEnv* env) {
        CompiledFrame frame(env);
        return reverse(receiver(frame, receiverValue), env)->toValue();
    }
    static TaggedValue protoSlice(TaggedValue receiverValue, TaggedValue start, TaggedValue end,
                                  MethodEnv* env) {
        CompiledFrame frame(env);
        Object* vector = receiver(frame, receiverValue);
        return slice(vector, isNullOrUndefined(start) ? 0 : aotToNumber(start),
                     isNullOrUndefined(end) ? 2147483647 : aotToNumber(end), env);
    }
    static TaggedValue protoSort(TaggedValue receiverValue, TaggedValue comparefn, MethodEnv* env) {
        CompiledFrame frame(env);
        Object* vector = receiver(frame, receiverValue);
        return vector->vectorClass()->_sort(vector->toValue(), restArray(frame, &comparefn, 1));
    }
    static TaggedValue protoSplice(TaggedValue receiverValue, TaggedValue start, TaggedValue deleteCount,
                                   TaggedValue* rest, uint32_t restCount, MethodEnv* env) {
        CompiledFrame frame(env);
        return splice(receiver(frame, receiverValue), frame.value(aotToNumber(start)),
                      frame.value(aotToNumber(deleteCount)), restArray(frame, rest, restCount), env);
    }
    static uint32_t protoUnshift(TaggedValue receiverValue, TaggedValue* rest, uint32_t restCount,
                                 MethodEnv* env) {
        CompiledFrame frame(env);
        return receiver(frame, receiverValue)->AS3_unshift(rest, restCount);
    }
};

}  // namespace

// Each class's functions, forwarding to the shared bodies above.
#define NERITH_VECTOR_BODIES(Class, Object)                                                                  \
    TaggedValue Class::constructor(ScriptInstance* self, std::uint32_t, bool, MethodEnv* env) {              \
        return Bodies<Object>::constructor(self, env);                                                       \
    }                                                                                                        \
    Nerith::String* Class::AS3_toString(ScriptInstance* self, MethodEnv* env) {                              \
        return Bodies<Object>::toString(self, env);                                                          \
    }                                                                                                        \
    Nerith::String* Class::AS3_toLocaleString(ScriptInstance* self, MethodEnv* env) {                        \
        return Bodies<Object>::toLocaleString(self, env);                                                    \
    }                                                                                                        \
    Nerith::String* Class::AS3_join(ScriptInstance* self, Nerith::String* separator, MethodEnv* env) {       \
        return Bodies<Object>::join(self, separator, env);                                                   \
    }                                                                                                        \
    TaggedValue Class::_concat(ScriptInstance* self, ScriptInstance* items, MethodEnv* env) {                \
        return Bodies<Object>::concat(self, items, env);                                                     \
    }                                                                                                        \
    bool Class::AS3_every(ScriptInstance* self, ScriptInstance* callback, TaggedValue thisObject,            \
                          MethodEnv* env) {                                                                  \
        return Bodies<Object>::every(self, callback, thisObject, env);                                       \
    }                                                                                                        \
    TaggedValue Class::AS3_forEach(ScriptInstance* self, ScriptInstance* callback, TaggedValue thisObject,   \
                                   MethodEnv* env) {                                                         \
        return Bodies<Object>::forEach(self, callback, thisObject, env);                                     \
    }                                                                                                        \
    TaggedValue Class::AS3_map(ScriptInstance* self, ScriptInstance* callback, TaggedValue thisObject,       \
                               MethodEnv* env) {                                                             \
        return Bodies<Object>::map(self, callback, thisObject, env);                                         \
    }                                                                                                        \
    bool Class::AS3_some(ScriptInstance* self, TaggedValue callback, TaggedValue thisObject,                 \
                         MethodEnv* env) {                                                                   \
        return Bodies<Object>::some(self, callback, thisObject, env);                                        \
    }                                                                                                        \
    TaggedValue Class::_slice(ScriptInstance* self, double start, double end, MethodEnv* env) {              \
        return Bodies<Object>::slice(self, start, end, env);                                                 \
    }                                                                                                        \
    TaggedValue Class::_splice(ScriptInstance* self, TaggedValue start, TaggedValue deleteCount,             \
                               ScriptInstance* items, MethodEnv* env) {                                      \
        return Bodies<Object>::splice(self, start, deleteCount, items, env);                                 \
    }                                                                                                        \
    std::uint32_t Class::clamp(ScriptInstance*, double val, std::uint32_t len, MethodEnv* env) {             \
        CompiledFrame frame(env);                                                                            \
        return Bodies<Object>::clamp(val, len);                                                              \
    }                                                                                                        \
    ScriptInstance* Class::AS3_concat(ScriptInstance* self, TaggedValue* rest, std::uint32_t restCount,      \
                                      MethodEnv* env) {                                                      \
        return Bodies<Object>::concatRest(self, rest, restCount, env);                                       \
    }                                                                                                        \
    ScriptInstance* Class::AS3_filter(ScriptInstance* self, ScriptInstance* callback,                        \
                                      TaggedValue thisObject, MethodEnv* env) {                              \
        return Bodies<Object>::filter(self, callback, thisObject, env);                                      \
    }                                                                                                        \
    ScriptInstance* Class::AS3_reverse(ScriptInstance* self, MethodEnv* env) {                               \
        return Bodies<Object>::reverse(self, env);                                                           \
    }                                                                                                        \
    ScriptInstance* Class::AS3_slice(ScriptInstance* self, double start, double end, MethodEnv* env) {       \
        return Bodies<Object>::sliceAs(self, start, end, env);                                               \
    }                                                                                                        \
    ScriptInstance* Class::AS3_sort(ScriptInstance* self, TaggedValue comparefn, MethodEnv* env) {           \
        return Bodies<Object>::sort(self, comparefn, env);                                                   \
    }                                                                                                        \
    ScriptInstance* Class::AS3_splice(ScriptInstance* self, double start, double deleteCount,                \
                                      TaggedValue* rest, std::uint32_t restCount, MethodEnv* env) {          \
        return Bodies<Object>::spliceRest(self, start, deleteCount, rest, restCount, env);                   \
    }                                                                                                        \
    double Class::AS3_indexOf(ScriptInstance* self, Object::Element value, double from, MethodEnv* env) {    \
        return Bodies<Object>::indexOf(self, value, from, env);                                              \
    }                                                                                                        \
    double Class::AS3_lastIndexOf(ScriptInstance* self, Object::Element value, double from,                  \
                                  MethodEnv* env) {                                                          \
        return Bodies<Object>::lastIndexOf(self, value, from, env);                                          \
    }                                                                                                        \
    ScriptInstance* Class::static_castToThisType(ScriptInstance* self, TaggedValue item, MethodEnv* env) {   \
        return Bodies<Object>::castToThisType(self, item, env);                                              \
    }                                                                                                        \
    std::uint32_t Class::classInitializer_push(TaggedValue self, TaggedValue* rest, std::uint32_t restCount, \
                                               MethodEnv* env) {                                             \
        return Bodies<Object>::protoPush(self, rest, restCount, env);                                        \
    }                                                                                                        \
    Nerith::String* Class::classInitializer_toString(TaggedValue self, MethodEnv* env) {                     \
        return Bodies<Object>::protoToString(self, env);                                                     \
    }                                                                                                        \
    Nerith::String* Class::classInitializer_toLocaleString(TaggedValue self, MethodEnv* env) {               \
        return Bodies<Object>::protoToLocaleString(self, env);                                               \
    }                                                                                                        \
    Nerith::String* Class::classInitializer_join(TaggedValue self, TaggedValue separator, MethodEnv* env) {  \
        return Bodies<Object>::protoJoin(self, separator, env);                                              \
    }                                                                                                        \
    TaggedValue Class::classInitializer_concat(TaggedValue self, TaggedValue* rest, std::uint32_t restCount, \
                                               MethodEnv* env) {                                             \
        return Bodies<Object>::protoConcat(self, rest, restCount, env);                                      \
    }                                                                                                        \
    bool Class::classInitializer_every(TaggedValue self, TaggedValue callback, TaggedValue thisObject,       \
                                       MethodEnv* env) {                                                     \
        return Bodies<Object>::protoEvery(self, callback, thisObject, env);                                  \
    }                                                                                                        \
    TaggedValue Class::classInitializer_filter(TaggedValue self, TaggedValue callback,                       \
                                               TaggedValue thisObject, MethodEnv* env) {                     \
        return Bodies<Object>::protoFilter(self, callback, thisObject, env);                                 \
    }                                                                                                        \
    TaggedValue Class::classInitializer_forEach(TaggedValue self, TaggedValue callback,                      \
                                                TaggedValue thisObject, MethodEnv* env) {                    \
        return Bodies<Object>::protoForEach(self, callback, thisObject, env);                                \
    }                                                                                                        \
    double Class::classInitializer_indexOf(TaggedValue self, TaggedValue value, TaggedValue from,            \
                                           MethodEnv* env) {                                                 \
        return Bodies<Object>::protoIndexOf(self, value, from, env);                                         \
    }                                                                                                        \
    double Class::classInitializer_lastIndexOf(TaggedValue self, TaggedValue value, TaggedValue from,        \
                                               MethodEnv* env) {                                             \
        return Bodies<Object>::protoLastIndexOf(self, value, from, env);                                     \
    }                                                                                                        \
    TaggedValue Class::classInitializer_map(TaggedValue self, TaggedValue callback, TaggedValue thisObject,  \
                                            MethodEnv* env) {                                                \
        return Bodies<Object>::protoMap(self, callback, thisObject, env);                                    \
    }                                                                                                        \
    TaggedValue Class::classInitializer_pop(TaggedValue self, MethodEnv* env) {                              \
        return Bodies<Object>::protoPop(self, env);                                                          \
    }                                                                                                        \
    TaggedValue Class::classInitializer_reverse(TaggedValue self, MethodEnv* env) {                          \
        return Bodies<Object>::protoReverse(self, env);                                                      \
    }                                                                                                        \
    TaggedValue Class::classInitializer_shift(TaggedValue self, MethodEnv* env) {                            \
        return Bodies<Object>::protoShift(self, env);                                                        \
    }                                                                                                        \
    TaggedValue Class::classInitializer_slice(TaggedValue self, TaggedValue start, TaggedValue end,          \
                                              MethodEnv* env) {                                              \
        return Bodies<Object>::protoSlice(self, start, end, env);                                            \
    }                                                                                                        \
    bool Class::classInitializer_some(TaggedValue self, TaggedValue callback, TaggedValue thisObject,        \
                                      MethodEnv* env) {                                                      \
        return Bodies<Object>::protoSome(self, callback, thisObject, env);                                   \
    }                                                                                                        \
    TaggedValue Class::classInitializer_sort(TaggedValue self, TaggedValue comparefn, MethodEnv* env) {      \
        return Bodies<Object>::protoSort(self, comparefn, env);                                              \
    }                                                                                                        \
    TaggedValue Class::classInitializer_splice(TaggedValue self, TaggedValue start, TaggedValue deleteCount, \
                                               TaggedValue* rest, std::uint32_t restCount, MethodEnv* env) { \
        return Bodies<Object>::protoSplice(self, start, deleteCount, rest, restCount, env);                  \
    }                                                                                                        \
    std::uint32_t Class::classInitializer_unshift(TaggedValue self, TaggedValue* rest,                       \
                                                  std::uint32_t restCount, MethodEnv* env) {                 \
        return Bodies<Object>::protoUnshift(self, rest, restCount, env);                                     \
    }

NERITH_VECTOR_BODIES(Vector_object, ObjectVectorObject)
NERITH_VECTOR_BODIES(Vector_int, IntVectorObject)
NERITH_VECTOR_BODIES(Vector_uint, UIntVectorObject)
NERITH_VECTOR_BODIES(Vector_double, DoubleVectorObject)

#undef NERITH_VECTOR_BODIES

// public function Vector() { super(); } (the unapplied class is never made
// into instances: its construct raises TypeError 1007).
TaggedValue Vector::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    return kUndefinedValue;
}

}  // namespace Nerith::CoreLibraryAbc::Compiled
