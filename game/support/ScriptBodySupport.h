// What every compiled block of the game's content shares (the game, the
// tweening library and the extensions' script libraries): the VM names a
// body uses, and the run-time operations its script code performs on
// dynamic objects (properties and calls by name, definitions by qualified
// name, arrays, callbacks, trace), written once so that a body reads close
// to the script it was compiled from.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "player/script/ClassBodies.h"
#include "vm/exec/CompiledBody.h"

namespace Nerith {
class ArrayObject;
}  // namespace Nerith

namespace scriptbodies {

using Nerith::CompiledFrame;
using Nerith::kNullObjectValue;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::String;
using Nerith::TaggedValue;
// super() alone, and a class initializer with nothing to store.
using PlayerScript::classbodies::constructBase;
using PlayerScript::classbodies::initializeNothing;

// ---- Typed slot fields ----
// `inline constexpr auto field`: the slot `field` of the class `Class` of the
// block whose generated constants `Abc` names where this is used, in its
// `Area` (Instance or Static); SCRIPT_SLOT_NAMED gives the constant its own
// name.
#define SCRIPT_SLOT_NAMED(name, Type, Class, Area, field) \
    inline constexpr auto name =                          \
        Nerith::slotField<Type>(Abc::Class::Area::kAnchor, Abc::Class::Area::Offset::field)
#define SCRIPT_SLOT(Type, Class, Area, field) SCRIPT_SLOT_NAMED(field, Type, Class, Area, field)

// ---- Values ----
inline bool truthy(TaggedValue value) {
    return Nerith::aotToBoolean(value);
}
inline double toNumber(TaggedValue value) {
    return Nerith::aotToNumber(value);
}
// int(value) of a Number: ECMAScript ToInt32.
inline int32_t toInt(double value) {
    return Nerith::aotDoubleToInt(nullptr, value);
}
inline TaggedValue valueOf(ScriptInstance* object) {
    return object != nullptr ? object->toValue() : kNullObjectValue;
}
// An Object slot holds null, never undefined.
inline TaggedValue objectSlotValue(TaggedValue value) {
    return Nerith::aotUndefinedToNull(value);
}
// typeof value == "number"
inline bool isNumber(TaggedValue value) {
    return Nerith::isNumberValue(value);
}
// value is C, for a class of the running block (`className` its multiname).
bool isOfClass(CompiledFrame& frame, TaggedValue value, uint32_t className);
// value is DisplayObject.
bool isDisplayObject(CompiledFrame& frame, TaggedValue value);
// String(value).
String* stringOf(CompiledFrame& frame, TaggedValue value);
// The decimal form of the int ("" + value).
String* decimal(CompiledFrame& frame, int32_t value);
// String(value) as UTF-8 ("null" for null).
std::string utf8(CompiledFrame& frame, TaggedValue value);

// ---- Dynamic properties by name ----
TaggedValue get(CompiledFrame& frame, TaggedValue object, const char* name);
TaggedValue get(CompiledFrame& frame, TaggedValue object, String* name);
void put(CompiledFrame& frame, TaggedValue object, const char* name, TaggedValue value);
void put(CompiledFrame& frame, TaggedValue object, String* name, TaggedValue value);
inline void put(CompiledFrame& frame, TaggedValue object, String* name, double value) {
    put(frame, object, name, frame.value(value));
}
// name in object
bool has(CompiledFrame& frame, TaggedValue object, TaggedValue name);
bool has(CompiledFrame& frame, TaggedValue object, const char* name);
// delete object[name]
void remove(CompiledFrame& frame, TaggedValue object, TaggedValue name);
// object[key] where the key is any value (Dictionary keys are objects).
TaggedValue getKey(CompiledFrame& frame, TaggedValue object, TaggedValue key);
void putKey(CompiledFrame& frame, TaggedValue object, TaggedValue key, TaggedValue value);
// key in dictionary; delete dictionary[key].
bool hasKey(ScriptInstance* dictionary, TaggedValue key);
void removeKey(ScriptInstance* dictionary, TaggedValue key);

// ---- Calls and definitions ----
// object.name(args...); the arguments are boxed as CompiledFrame::call does.
template <class... A>
TaggedValue callPublic(CompiledFrame& frame, TaggedValue object, const char* name, A... args) {
    return frame.call(get(frame, object, name), object, args...);
}
// function.apply(null, params): a callback, params an Array or null.
TaggedValue applyCallback(CompiledFrame& frame, TaggedValue function, TaggedValue params);
// A class or function by its qualified name ("zarvo.system.Capabilities"),
// as the running code's domain resolves it; a ReferenceError when it is not
// defined.
TaggedValue definitionNamed(CompiledFrame& frame, const char* qualifiedName);
// The class object of one of the running block's classes.
ScriptInstance* classOf(CompiledFrame& frame, uint32_t className);
// new C() for one of the running block's classes, without arguments.
ScriptInstance* construct(CompiledFrame& frame, uint32_t className);
// zarvo.utils.setTimeout(closure, delay, rest...).
void setTimeout(CompiledFrame& frame, TaggedValue closure, double delay,
                std::initializer_list<TaggedValue> rest);
// target.addEventListener(type, listener) and removeEventListener, with the
// default arguments.
void listen(CompiledFrame& frame, TaggedValue target, const char* type, TaggedValue listener);
void unlisten(CompiledFrame& frame, TaggedValue target, const char* type, TaggedValue listener);
// Math.random().
double random(CompiledFrame& frame);
// trace(text)
void trace(CompiledFrame& frame, String* text);
// trace(args...): the texts of the values, separated by spaces, as one line.
void trace(CompiledFrame& frame, std::initializer_list<TaggedValue> args);

// ---- Objects and arrays ----
ScriptInstance* newObject(CompiledFrame& frame);
ScriptInstance* newArray(CompiledFrame& frame, std::initializer_list<TaggedValue> values = {});
// The Array of a value typed Array (null stays null).
Nerith::ArrayObject* arrayOf(TaggedValue value);
Nerith::ArrayObject* arrayOf(ScriptInstance* object);
uint32_t lengthOf(Nerith::ArrayObject* array);
TaggedValue at(Nerith::ArrayObject* array, uint32_t index);
void setAt(Nerith::ArrayObject* array, uint32_t index, TaggedValue value);
void push(Nerith::ArrayObject* array, TaggedValue value);
// a.splice(index, 1)
void removeAt(CompiledFrame& frame, Nerith::ArrayObject* array, uint32_t index);
bool isArray(TaggedValue value);

}  // namespace scriptbodies
