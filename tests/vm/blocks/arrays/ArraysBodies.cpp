// The compiled bodies of the Array and Vector test block, written on the
// compiled-body layer as a compiler would emit them from the script each
// declaration shows: array literals, late-bound calls by public name (which
// reach the prototype functions), class constants read from the class.
#include <cmath>
#include "ArrayBlockConstants.h"
#include "ArrayBlockGlue.h"

#include "tests/vm/blocks/TestBlockBodies.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/collections/ArrayClass.h"

namespace CompiledBlocks::Arrays::Compiled {

namespace Block = CompiledBlocks::Arrays;
namespace Globals = Block::Script_Arrays::Global;

namespace {

// [values...]
TaggedValue list(CompiledFrame& frame, std::initializer_list<TaggedValue> values) {
    return Nerith::aotNewArray(frame.rec(), uint32_t(values.size()), const_cast<TaggedValue*>(values.begin()))
        ->toValue();
}

TaggedValue text(CompiledFrame& frame, const char* characters) {
    return Nerith::stringValue(frame.text(characters));
}

TaggedValue number(CompiledFrame& frame, double value) {
    return frame.value(value);
}

TaggedValue get(CompiledFrame& frame, TaggedValue object, const char* name) {
    return frame.toplevel()->getPublicProperty(object, frame.text(name));
}

// receiver.name(args...), late-bound by public name.
template <class... A>
TaggedValue call(CompiledFrame& frame, TaggedValue receiver, const char* name, A... args) {
    return frame.call(get(frame, receiver, name), receiver, args...);
}

TaggedValue arrayClass(CompiledFrame& frame) {
    return frame.getDefinition(Block::Referenced::Array);
}

VmString* concat(CompiledFrame& frame, VmString* a, VmString* b) {
    return Nerith::aotConcatStrings(frame.rec(), a, b);
}

VmString* concat(CompiledFrame& frame, VmString* a, const char* b) {
    return concat(frame, a, frame.text(b));
}

VmString* toText(CompiledFrame& frame, TaggedValue value) {
    return Nerith::aotValueToString(frame.rec(), value);
}

// Elements 0 .. length - 1 joined by "|", "hole" for an index not `in` o.
VmString* elements(CompiledFrame& frame, TaggedValue o) {
    const uint32_t length = Nerith::aotToUint(get(frame, o, "length"));
    VmString* out = frame.text("");
    for (uint32_t i = 0; i < length; i++) {
        if (i != 0)
            out = concat(frame, out, "|");
        const TaggedValue index = frame.value(i);
        if (!Nerith::aotIn(frame.rec(), index, o))
            out = concat(frame, out, "hole");
        else
            out = concat(frame, out, toText(frame, Nerith::aotGetUintIndex(frame.rec(), i, o)));
    }
    return out;
}

VmString* parts(CompiledFrame& frame, std::initializer_list<VmString*> texts) {
    VmString* out = frame.text("");
    bool first = true;
    for (VmString* part : texts) {
        if (!first)
            out = concat(frame, out, ";");
        out = concat(frame, out, part);
        first = false;
    }
    return out;
}

// Vector.<T> for a class value (null: *).
TaggedValue vectorOf(CompiledFrame& frame, TaggedValue elementClass) {
    TaggedValue argv[] = {frame.getDefinition(Block::Referenced::Vector), elementClass};
    return Nerith::aotApplyType(frame.rec(), 2, argv);
}

TaggedValue intVectorOf(CompiledFrame& frame) {
    return vectorOf(frame, frame.getDefinition(Block::Referenced::int_));
}

}  // namespace

TEST_BLOCK_PLAIN_CLASS(Marker)

TEST_BLOCK_PLAIN_CLASS(SealedList)

TEST_BLOCK_PLAIN_CLASS(OpenList)

// The script: its classes, made in order over the scopes the compiler
// keeps (each class's bases, outermost first).
TaggedValue Script_Arrays::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::ScopeStack<4> scopes;
    scopes.push(global);
    Nerith::ClassClosure* object =
        Nerith::scriptObjectOf(frame.getDefinition(Block::Referenced::Object))->asClassClosure();
    scopes.push(object);
    Nerith::ClassClosure* marker = Nerith::newClass(frame, Block::Marker::kClassId, scopes, object);
    frame.initProperty(Globals::Name::Marker, global->toValue(), marker);
    Nerith::ClassClosure* array = Nerith::scriptObjectOf(arrayClass(frame))->asClassClosure();
    scopes.push(array);
    Nerith::ClassClosure* sealed = Nerith::newClass(frame, Block::SealedList::kClassId, scopes, array);
    frame.initProperty(Globals::Name::SealedList, global->toValue(), sealed);
    scopes.push(sealed);
    Nerith::ClassClosure* open = Nerith::newClass(frame, Block::OpenList::kClassId, scopes, sealed);
    frame.initProperty(Globals::Name::OpenList, global->toValue(), open);
    return kUndefinedValue;
}

// return new SealedList();
ScriptInstance* Script_Arrays::newSealedList(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::scriptObjectOf(frame.construct(frame.getProperty(Globals::Name::SealedList, global)));
}

// return new OpenList();
ScriptInstance* Script_Arrays::newOpenList(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::scriptObjectOf(frame.construct(frame.getProperty(Globals::Name::OpenList, global)));
}

// var a = [3, undefined, , 1]; a.sort(); return elements(a) + ";" + a.length + ";" + (3 in a);
VmString* Script_Arrays::sortWithHoles(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue a = list(frame, {Nerith::integerValue(3), kUndefinedValue});
    Nerith::aotSetUintIndex(frame.rec(), 3, a, Nerith::integerValue(1));
    call(frame, a, "sort");
    return parts(frame, {elements(frame, a), toText(frame, get(frame, a, "length")),
                         toText(frame, Nerith::booleanValue(Nerith::aotIn(frame.rec(), frame.value(3), a)))});
}

// return [10, 9, 1].sort().join();
VmString* Script_Arrays::sortAsStrings(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue a =
        list(frame, {Nerith::integerValue(10), Nerith::integerValue(9), Nerith::integerValue(1)});
    return toText(frame, call(frame, call(frame, a, "sort"), "join"));
}

// return [1, null, undefined, 2].join();
VmString* Script_Arrays::joinNulls(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue a = list(
        frame, {Nerith::integerValue(1), Nerith::kNullObjectValue, kUndefinedValue, Nerith::integerValue(2)});
    return toText(frame, call(frame, a, "join"));
}

// var a = [10, 20, 30, 40]; var r = a.splice(1); return r + ";" + a;
VmString* Script_Arrays::spliceToTheEnd(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue a = list(frame, {Nerith::integerValue(10), Nerith::integerValue(20),
                                       Nerith::integerValue(30), Nerith::integerValue(40)});
    const TaggedValue removed = call(frame, a, "splice", Nerith::integerValue(1));
    return parts(frame, {elements(frame, removed), elements(frame, a)});
}

// var o = {0: "p", 2: "q", length: 3};
// var n = Array.prototype.unshift.call(o, "a", "b"); return n + ";" + elements(o);
VmString* Script_Arrays::unshiftOnAnObject(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    TaggedValue pairs[] = {text(frame, "0"), text(frame, "p"),      text(frame, "2"),
                           text(frame, "q"), text(frame, "length"), Nerith::integerValue(3)};
    const TaggedValue o = Nerith::aotNewObject(frame.rec(), 6, pairs)->toValue();
    const TaggedValue unshift = get(frame, get(frame, arrayClass(frame), "prototype"), "unshift");
    const TaggedValue n = call(frame, unshift, "call", o, text(frame, "a"), text(frame, "b"));
    return parts(frame, {toText(frame, n), elements(frame, o)});
}

// var a = []; a[4294967295] = 1; return a.length + ";" + a[4294967295];
VmString* Script_Arrays::storeAtTheLastName(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue a = list(frame, {});
    Nerith::aotSetUintIndex(frame.rec(), 4294967295u, a, Nerith::integerValue(1));
    return parts(frame, {toText(frame, get(frame, a, "length")),
                         toText(frame, Nerith::aotGetUintIndex(frame.rec(), 4294967295u, a))});
}

// return new Array(n);
ScriptInstance* Script_Arrays::newArrayOf(ScriptInstance*, TaggedValue n, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::scriptObjectOf(frame.construct(arrayClass(frame), n));
}

// return String([1, 2, 3].every(function () { return 1; }));
VmString* Script_Arrays::everyAnsweringOne(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::ScopeStack<1> scopes;
    scopes.push(global);
    ScriptInstance* callback =
        Nerith::newFunction(frame, Block::Script_Arrays::Method::everyAnsweringOne_function1, scopes);
    const TaggedValue a =
        list(frame, {Nerith::integerValue(1), Nerith::integerValue(2), Nerith::integerValue(3)});
    return toText(frame, call(frame, a, "every", callback));
}

// function () { return 1; }
TaggedValue Script_Arrays::everyAnsweringOne_function1(TaggedValue, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::integerValue(1);
}

// return String([].splice());
VmString* Script_Arrays::spliceWithoutArguments(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return toText(frame, call(frame, list(frame, {}), "splice"));
}

// return [10, 9, 1].sort(Array.NUMERIC | Array.DESCENDING).join();
VmString* Script_Arrays::sortNumericDescending(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue cls = arrayClass(frame);
    const int32_t options =
        Nerith::aotToInt(get(frame, cls, "NUMERIC")) | Nerith::aotToInt(get(frame, cls, "DESCENDING"));
    const TaggedValue a =
        list(frame, {Nerith::integerValue(10), Nerith::integerValue(9), Nerith::integerValue(1)});
    return toText(frame, call(frame, call(frame, a, "sort", options), "join"));
}

// var a = [30, 10, 20]; var r = a.sort(Array.RETURNINDEXEDARRAY); return r + ";" + a;
VmString* Script_Arrays::sortReturningIndexes(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue a =
        list(frame, {Nerith::integerValue(30), Nerith::integerValue(10), Nerith::integerValue(20)});
    const TaggedValue r = call(frame, a, "sort", get(frame, arrayClass(frame), "RETURNINDEXEDARRAY"));
    return parts(frame, {elements(frame, r), elements(frame, a)});
}

// var a = [2, 1, 2]; var r = a.sort(Array.UNIQUESORT); return r + ";" + a;
VmString* Script_Arrays::sortUnique(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue a =
        list(frame, {Nerith::integerValue(2), Nerith::integerValue(1), Nerith::integerValue(2)});
    const TaggedValue r = call(frame, a, "sort", get(frame, arrayClass(frame), "UNIQUESORT"));
    return parts(frame, {toText(frame, r), elements(frame, a)});
}

// return [1, undefined].sort(Array.NUMERIC);
TaggedValue Script_Arrays::sortNumericOverUndefined(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue a = list(frame, {Nerith::integerValue(1), kUndefinedValue});
    return call(frame, a, "sort", get(frame, arrayClass(frame), "NUMERIC"));
}

// var a = [268435455, -268435456, 0]; a.sort(Array.NUMERIC);
// var b = [Infinity, -Infinity, Infinity]; var r = b.sort(Array.NUMERIC | Array.UNIQUESORT);
// return a + ";" + r + ";" + b;
VmString* Script_Arrays::sortFarApartAndInfinite(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue cls = arrayClass(frame);
    const int32_t numeric = Nerith::aotToInt(get(frame, cls, "NUMERIC"));
    const TaggedValue a = list(
        frame, {Nerith::integerValue(268435455), Nerith::integerValue(-268435456), Nerith::integerValue(0)});
    call(frame, a, "sort", numeric);
    const TaggedValue b =
        list(frame, {number(frame, INFINITY), number(frame, -INFINITY), number(frame, INFINITY)});
    const TaggedValue r = call(frame, b, "sort", numeric | Nerith::aotToInt(get(frame, cls, "UNIQUESORT")));
    return parts(frame, {elements(frame, a), toText(frame, r), elements(frame, b)});
}

// var a = [3, 1, 2]; a.sort(function (a, b) { throw a; }); return a;
TaggedValue Script_Arrays::sortWithThrowingComparator(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::ScopeStack<1> scopes;
    scopes.push(global);
    ScriptInstance* comparator = Nerith::newFunction(
        frame, Block::Script_Arrays::Method::sortWithThrowingComparator_function1, scopes);
    const TaggedValue a =
        list(frame, {Nerith::integerValue(3), Nerith::integerValue(1), Nerith::integerValue(2)});
    call(frame, a, "sort", comparator);
    return a;
}

// function (a, b) { throw a; }
TaggedValue Script_Arrays::sortWithThrowingComparator_function1(TaggedValue, TaggedValue a, TaggedValue,
                                                                MethodEnv* env) {
    CompiledFrame frame(env);
    frame.throwValue(a);
}

// var orders = [];
// for each (var f in [function (a:Number, b:Number):Number { return a - b; }, ..., byNumber])
//     orders.push([3, 1, 5, 2, 4].sort(f).join("|"));
// orders.push([3, "1", 5.5, "2", 4].sort(the first function).join("|"));
// return orders.join(";");
VmString* Script_Arrays::sortWithTypedComparators(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::ScopeStack<1> scopes;
    scopes.push(global);
    namespace Method = Block::Script_Arrays::Method;
    const TaggedValue comparators[] = {
        Nerith::newFunction(frame, Method::sortWithTypedComparators_function1, scopes)->toValue(),
        Nerith::newFunction(frame, Method::sortWithTypedComparators_function2, scopes)->toValue(),
        Nerith::newFunction(frame, Method::sortWithTypedComparators_function3, scopes)->toValue(),
        Nerith::newFunction(frame, Method::sortWithTypedComparators_function4, scopes)->toValue(),
        frame.getProperty(Globals::Name::byNumber, global->toValue()),
    };
    VmString* out = frame.text("");
    bool first = true;
    for (const TaggedValue comparator : comparators) {
        const TaggedValue a =
            list(frame, {Nerith::integerValue(3), Nerith::integerValue(1), Nerith::integerValue(5),
                         Nerith::integerValue(2), Nerith::integerValue(4)});
        call(frame, a, "sort", comparator);
        if (!first)
            out = concat(frame, out, ";");
        first = false;
        out = concat(frame, out, toText(frame, call(frame, a, "join", text(frame, "|"))));
    }
    // Strings and fractions among the numbers: the Number comparator's
    // arguments are converted as for any call.
    const TaggedValue mixed = list(frame, {Nerith::integerValue(3), text(frame, "1"), frame.value(5.5),
                                           text(frame, "2"), Nerith::integerValue(4)});
    call(frame, mixed, "sort", comparators[0]);
    out = concat(frame, out, ";");
    return concat(frame, out, toText(frame, call(frame, mixed, "join", text(frame, "|"))));
}

// function (a:Number, b:Number):Number { return a - b; }
double Script_Arrays::sortWithTypedComparators_function1(TaggedValue, double a, double b, MethodEnv* env) {
    CompiledFrame frame(env);
    return a - b;
}

// function (a:int, b:int):int { return b - a; }
std::int32_t Script_Arrays::sortWithTypedComparators_function2(TaggedValue, std::int32_t a, std::int32_t b,
                                                               MethodEnv* env) {
    CompiledFrame frame(env);
    return b - a;
}

// function (a:*, b:*):Number { return (a - b) / 8; }
double Script_Arrays::sortWithTypedComparators_function3(TaggedValue, TaggedValue a, TaggedValue b,
                                                         MethodEnv* env) {
    CompiledFrame frame(env);
    return (Nerith::aotToNumber(a) - Nerith::aotToNumber(b)) / 8;
}

// function (a:*, b:*):* { return String(a - b); }
TaggedValue Script_Arrays::sortWithTypedComparators_function4(TaggedValue, TaggedValue a, TaggedValue b,
                                                              MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::stringValue(toText(frame, frame.value(Nerith::aotToNumber(a) - Nerith::aotToNumber(b))));
}

// return a - b;
double Script_Arrays::byNumber(ScriptInstance*, double a, double b, MethodEnv* env) {
    CompiledFrame frame(env);
    return a - b;
}

// return [function (a:Number, b:Number):Number { return a - b; }, ..., byNumber];
ScriptInstance* Script_Arrays::comparatorsOfEveryKind(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::ScopeStack<1> scopes;
    scopes.push(global);
    namespace Method = Block::Script_Arrays::Method;
    const TaggedValue comparators = list(
        frame, {Nerith::newFunction(frame, Method::comparatorsOfEveryKind_function1, scopes)->toValue(),
                Nerith::newFunction(frame, Method::comparatorsOfEveryKind_function2, scopes)->toValue(),
                Nerith::newFunction(frame, Method::comparatorsOfEveryKind_function3, scopes)->toValue(),
                Nerith::newFunction(frame, Method::comparatorsOfEveryKind_function4, scopes)->toValue(),
                Nerith::newFunction(frame, Method::comparatorsOfEveryKind_function5, scopes)->toValue(),
                Nerith::newFunction(frame, Method::comparatorsOfEveryKind_function6, scopes)->toValue(),
                frame.getProperty(Globals::Name::byNumber, global->toValue())});
    return Nerith::scriptObjectOf(comparators);
}

// function (a:Number, b:Number):Number { return a - b; }
double Script_Arrays::comparatorsOfEveryKind_function1(TaggedValue, double a, double b, MethodEnv* env) {
    CompiledFrame frame(env);
    return a - b;
}

// function (a:int, b:uint):int { return a ^ b; }
std::int32_t Script_Arrays::comparatorsOfEveryKind_function2(TaggedValue, std::int32_t a, std::uint32_t b,
                                                             MethodEnv* env) {
    CompiledFrame frame(env);
    return a ^ std::int32_t(b);
}

// function (a:*, b:*):* { return a; }
TaggedValue Script_Arrays::comparatorsOfEveryKind_function3(TaggedValue, TaggedValue a, TaggedValue,
                                                            MethodEnv* env) {
    CompiledFrame frame(env);
    return a;
}

// function (a:String, b:Boolean):Boolean { return a == null || b; }
bool Script_Arrays::comparatorsOfEveryKind_function4(TaggedValue, VmString* a, bool b, MethodEnv* env) {
    CompiledFrame frame(env);
    return a == nullptr || b;
}

// function (a:Array, b:*):uint { return a == null ? 1 : 2; }
std::uint32_t Script_Arrays::comparatorsOfEveryKind_function5(TaggedValue, ScriptInstance* a, TaggedValue,
                                                              MethodEnv* env) {
    CompiledFrame frame(env);
    return a == nullptr ? 1 : 2;
}

// function (a:*, b:*):* { throw b; }
TaggedValue Script_Arrays::comparatorsOfEveryKind_function6(TaggedValue, TaggedValue, TaggedValue b,
                                                            MethodEnv* env) {
    CompiledFrame frame(env);
    frame.throwValue(b);
}

// var orders = [];
// for each (var f in [function (a, b):Number { return (a - b) / 4; }, ...])
//     orders.push([5, 3, 8, 1, 9, 2].sort(f).join("|"));
// return orders.join(";");
VmString* Script_Arrays::sortByOddResults(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::ScopeStack<1> scopes;
    scopes.push(global);
    namespace Method = Block::Script_Arrays::Method;
    const TaggedValue comparators[] = {
        Nerith::newFunction(frame, Method::sortByOddResults_function1, scopes)->toValue(),
        Nerith::newFunction(frame, Method::sortByOddResults_function2, scopes)->toValue(),
        Nerith::newFunction(frame, Method::sortByOddResults_function3, scopes)->toValue(),
        Nerith::newFunction(frame, Method::sortByOddResults_function4, scopes)->toValue(),
        Nerith::newFunction(frame, Method::sortByOddResults_function5, scopes)->toValue(),
    };
    VmString* out = frame.text("");
    bool first = true;
    for (const TaggedValue comparator : comparators) {
        const TaggedValue a =
            list(frame, {Nerith::integerValue(5), Nerith::integerValue(3), Nerith::integerValue(8),
                         Nerith::integerValue(1), Nerith::integerValue(9), Nerith::integerValue(2)});
        call(frame, a, "sort", comparator);
        if (!first)
            out = concat(frame, out, ";");
        first = false;
        out = concat(frame, out, toText(frame, call(frame, a, "join", text(frame, "|"))));
    }
    return out;
}

// function (a:*, b:*):Number { return (a - b) / 4; }
double Script_Arrays::sortByOddResults_function1(TaggedValue, TaggedValue a, TaggedValue b, MethodEnv* env) {
    CompiledFrame frame(env);
    return (Nerith::aotToNumber(a) - Nerith::aotToNumber(b)) / 4;
}

// function (a:*, b:*):Number { return NaN; }
double Script_Arrays::sortByOddResults_function2(TaggedValue, TaggedValue, TaggedValue, MethodEnv* env) {
    CompiledFrame frame(env);
    return std::nan("");
}

// function (a:*, b:*):* { return String(a - b); }
TaggedValue Script_Arrays::sortByOddResults_function3(TaggedValue, TaggedValue a, TaggedValue b,
                                                      MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::stringValue(toText(frame, frame.value(Nerith::aotToNumber(a) - Nerith::aotToNumber(b))));
}

// function (a:*, b:*):Boolean { return a > b; }
bool Script_Arrays::sortByOddResults_function4(TaggedValue, TaggedValue a, TaggedValue b, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::aotToNumber(a) > Nerith::aotToNumber(b);
}

// function (a:*, b:*):Number { this[0] = 0; return a - b; }
double Script_Arrays::sortByOddResults_function5(TaggedValue self, TaggedValue a, TaggedValue b,
                                                 MethodEnv* env) {
    CompiledFrame frame(env);
    frame.setIndex(self, 0, Nerith::integerValue(0));
    return Nerith::aotToNumber(a) - Nerith::aotToNumber(b);
}

// var a = [5, 3, 8, 1, 9, 2]; a.sort(function ...); return a;
TaggedValue Script_Arrays::sortThrowingOnTheFourthCall(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::ScopeStack<1> scopes;
    scopes.push(global);
    ScriptInstance* comparator = Nerith::newFunction(
        frame, Block::Script_Arrays::Method::sortThrowingOnTheFourthCall_function1, scopes);
    const TaggedValue a = list(frame, {Nerith::integerValue(5), Nerith::integerValue(3), Nerith::integerValue(8),
                                       Nerith::integerValue(1), Nerith::integerValue(9), Nerith::integerValue(2)});
    call(frame, a, "sort", comparator);
    return a;
}

// function (x, y) { this.calls = int(this.calls) + 1;
//     if (this.calls == 4) throw "fourth"; return x - y; }
TaggedValue Script_Arrays::sortThrowingOnTheFourthCall_function1(TaggedValue self, TaggedValue x, TaggedValue y,
                                                                 MethodEnv* env) {
    CompiledFrame frame(env);
    const std::int32_t calls = Nerith::aotToInt(get(frame, self, "calls")) + 1;
    frame.toplevel()->setPublicProperty(self, frame.text("calls"), Nerith::integerValue(calls));
    if (calls == 4)
        frame.throwValue(text(frame, "fourth"));
    return frame.value(Nerith::aotToNumber(x) - Nerith::aotToNumber(y));
}

// var a = [1]; a.push(a); return a.join();
VmString* Script_Arrays::joinCyclic(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue a = list(frame, {Nerith::integerValue(1)});
    call(frame, a, "push", a);
    return toText(frame, call(frame, a, "join"));
}

// var a = [1, 2]; a["length"] = n; return a.length + ";" + a;
VmString* Script_Arrays::storeLength(ScriptInstance*, TaggedValue n, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue a = list(frame, {Nerith::integerValue(1), Nerith::integerValue(2)});
    frame.toplevel()->setPublicProperty(a, frame.text("length"), n);
    return parts(frame, {toText(frame, get(frame, a, "length")), elements(frame, a)});
}

// return Array.prototype.push.call({length: 4294967295}, 1);
TaggedValue Script_Arrays::pushPastTheLastIndex(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    TaggedValue pairs[] = {text(frame, "length"), number(frame, 4294967295.0)};
    const TaggedValue o = Nerith::aotNewObject(frame.rec(), 2, pairs)->toValue();
    const TaggedValue push = get(frame, get(frame, arrayClass(frame), "prototype"), "push");
    return call(frame, push, "call", o, Nerith::integerValue(1));
}

// var a = []; a[5] = 7; a[100] = 9; a.length = 4294967295;
// var s = a.indexOf(9) + ";" + a.lastIndexOf(7);
// var t = a.slice(4294967288); s += ";" + t.length + ";" + t[2];
// a.reverse(); s += ";" + a[4294967289] + ";" + a[4294967194];
// a.sort(); s += ";" + a[0] + ";" + a[1] + ";" + (2 in a) + ";" + a.length;
// a.length = 6; return s + ";" + a.join("-");
VmString* Script_Arrays::sparseHugeLength(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::CallFrameRecord* rec = frame.rec();
    const TaggedValue a = list(frame, {});
    Nerith::aotSetUintIndex(rec, 5, a, Nerith::integerValue(7));
    Nerith::aotSetUintIndex(rec, 100, a, Nerith::integerValue(9));
    frame.toplevel()->setPublicProperty(a, frame.text("length"), number(frame, 4294967295.0));
    const TaggedValue found[] = {call(frame, a, "indexOf", Nerith::integerValue(9)),
                                 call(frame, a, "lastIndexOf", Nerith::integerValue(7))};
    const TaggedValue tail = call(frame, a, "slice", number(frame, 4294967288.0));
    VmString* searched = parts(
        frame, {toText(frame, found[0]), toText(frame, found[1]), toText(frame, get(frame, tail, "length")),
                toText(frame, Nerith::aotGetUintIndex(rec, 2, tail))});
    call(frame, a, "reverse");
    VmString* reversed = parts(frame, {toText(frame, Nerith::aotGetUintIndex(rec, 4294967289u, a)),
                                       toText(frame, Nerith::aotGetUintIndex(rec, 4294967194u, a))});
    call(frame, a, "sort");
    VmString* sorted =
        parts(frame, {toText(frame, Nerith::aotGetUintIndex(rec, 0, a)),
                      toText(frame, Nerith::aotGetUintIndex(rec, 1, a)),
                      toText(frame, Nerith::booleanValue(Nerith::aotIn(rec, frame.value(2), a))),
                      toText(frame, get(frame, a, "length"))});
    frame.toplevel()->setPublicProperty(a, frame.text("length"), Nerith::integerValue(6));
    return parts(frame,
                 {searched, reversed, sorted, toText(frame, call(frame, a, "join", text(frame, "-")))});
}

// var a = []; for (var i = 0; i < n; i++) a[i] = i; a.x = 1; a.y = 2;
// var met = 0; for (var k in a) { delete a[k]; met++; }
// var left = 0; for (k in a) left++;
// return met + ";" + left + ";" + a.length;
VmString* Script_Arrays::deleteEachAsWalked(ScriptInstance*, std::int32_t n, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::CallFrameRecord* rec = frame.rec();
    const TaggedValue a = list(frame, {});
    for (std::int32_t i = 0; i < n; i++)
        Nerith::aotSetUintIndex(rec, std::uint32_t(i), a, Nerith::integerValue(i));
    frame.toplevel()->setPublicProperty(a, frame.text("x"), Nerith::integerValue(1));
    frame.toplevel()->setPublicProperty(a, frame.text("y"), Nerith::integerValue(2));
    // delete a[k] with a late name: the name is its text.
    std::int32_t met = 0;
    frame.forEachName(a, [&](TaggedValue k) {
        Nerith::scriptObjectOf(a)->deleteNamedProperty(Nerith::stringValue(toText(frame, k)));
        met++;
    });
    std::int32_t left = 0;
    frame.forEachName(a, [&](TaggedValue) { left++; });
    return parts(frame, {toText(frame, Nerith::integerValue(met)), toText(frame, Nerith::integerValue(left)),
                         toText(frame, get(frame, a, "length"))});
}

// var v = new Vector.<int>(2, fixed); v[index] = 1; return v.length + ";" + v.join();
VmString* Script_Arrays::vectorStore(ScriptInstance*, bool fixed, std::int32_t index, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue v = frame.construct(intVectorOf(frame), Nerith::integerValue(2), fixed);
    frame.setIndex(v, index, Nerith::integerValue(1));
    return parts(frame, {toText(frame, get(frame, v, "length")), toText(frame, call(frame, v, "join"))});
}

// var v = new Vector.<int>(2, fixed); v.push(3); return v.join();
VmString* Script_Arrays::vectorPush(ScriptInstance*, bool fixed, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue v = frame.construct(intVectorOf(frame), Nerith::integerValue(2), fixed);
    call(frame, v, "push", Nerith::integerValue(3));
    return toText(frame, call(frame, v, "join"));
}

// var v = new Vector.<int>(2, fixed); v.length = n; return v.join();
VmString* Script_Arrays::vectorSetLength(ScriptInstance*, bool fixed, TaggedValue n, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue v = frame.construct(intVectorOf(frame), Nerith::integerValue(2), fixed);
    frame.toplevel()->setPublicProperty(v, frame.text("length"), n);
    return toText(frame, call(frame, v, "join"));
}

// return Vector.<int>(1, 2);
TaggedValue Script_Arrays::convertWithTwoArguments(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return frame.call(intVectorOf(frame), kUndefinedValue, Nerith::integerValue(1), Nerith::integerValue(2));
}

// var v = Vector.<int>([1, 2.7, "3"]); return v.join() + ";" + (Vector.<int>(v) === v);
VmString* Script_Arrays::convertAnArray(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue type = intVectorOf(frame);
    const TaggedValue v = frame.call(
        type, kUndefinedValue, list(frame, {Nerith::integerValue(1), number(frame, 2.7), text(frame, "3")}));
    const bool same = frame.call(type, kUndefinedValue, v) == v;
    return parts(frame, {toText(frame, call(frame, v, "join")), toText(frame, Nerith::booleanValue(same))});
}

// var u = new Vector.<uint>(); u.push(-1); return String(u[0]);
VmString* Script_Arrays::uintVectorOfMinusOne(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue u = frame.construct(vectorOf(frame, frame.getDefinition(Block::Referenced::uint)));
    call(frame, u, "push", Nerith::integerValue(-1));
    return toText(frame, frame.getIndex(u, 0));
}

// var v = new Vector.<*>(); v.push(undefined); v[1] = undefined; return v.join();
VmString* Script_Arrays::objectVectorOfUndefined(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue v = frame.construct(vectorOf(frame, Nerith::kNullObjectValue));
    call(frame, v, "push", kUndefinedValue);
    frame.setIndex(v, 1, kUndefinedValue);
    return toText(frame, call(frame, v, "join"));
}

// return Vector.<Marker> === Vector.<Marker>;
bool Script_Arrays::vectorOfMarkerTwice(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue marker = frame.getProperty(Globals::Name::Marker, global);
    return vectorOf(frame, marker) == vectorOf(frame, marker);
}

// var v = new Vector.<Marker>(); v.push(new Marker()); v.push(1);
TaggedValue Script_Arrays::markerVectorOfANumber(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue marker = frame.getProperty(Globals::Name::Marker, global);
    const TaggedValue v = frame.construct(vectorOf(frame, marker));
    call(frame, v, "push", frame.construct(marker));
    call(frame, v, "push", Nerith::integerValue(1));
    return v;
}

// return Vector.<Marker>;
ScriptInstance* Script_Arrays::vectorOfMarker(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::scriptObjectOf(vectorOf(frame, frame.getProperty(Globals::Name::Marker, global)));
}

// return Vector.<Vector.<Marker>>;
ScriptInstance* Script_Arrays::vectorOfMarkerVectors(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::scriptObjectOf(
        vectorOf(frame, vectorOf(frame, frame.getProperty(Globals::Name::Marker, global))));
}

// var v = Vector.<int>([3, 10, 2]); v.sort(Array.NUMERIC);
// var s = v.join() + ";" + v.slice(1).join() + ";" + v.indexOf(10) + ";" + v.concat(v).join();
// v.sort(0); return s + ";" + v.join();
VmString* Script_Arrays::intVectorMethods(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue v =
        frame.call(intVectorOf(frame), kUndefinedValue,
                   list(frame, {Nerith::integerValue(3), Nerith::integerValue(10), Nerith::integerValue(2)}));
    call(frame, v, "sort", get(frame, arrayClass(frame), "NUMERIC"));
    VmString* numeric =
        parts(frame, {toText(frame, call(frame, v, "join")),
                      toText(frame, call(frame, call(frame, v, "slice", Nerith::integerValue(1)), "join")),
                      toText(frame, call(frame, v, "indexOf", Nerith::integerValue(10))),
                      toText(frame, call(frame, call(frame, v, "concat", v), "join"))});
    call(frame, v, "sort", Nerith::integerValue(0));
    return parts(frame, {numeric, toText(frame, call(frame, v, "join"))});
}

}  // namespace CompiledBlocks::Arrays::Compiled
