// What the compiled bodies of the tweening library share: the typed slot
// fields of its classes, and the few run-time operations its script code
// uses on dynamic objects (vars, lookups, targets) written once, so that a
// body reads close to the script it was compiled from.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "TweenLibraryConstants.h"
#include "vm/exec/CompiledBody.h"

namespace Nerith {
class ArrayObject;
}  // namespace Nerith

namespace Tweening::bodies {

namespace Abc = Tweening::TweenLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kNullObjectValue;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::String;
using Nerith::TaggedValue;

#define TWEEN_SLOT(Type, Class, Area, field) \
    inline constexpr auto field =            \
        Nerith::slotField<Type>(Abc::Class::Area::kAnchor, Abc::Class::Area::Offset::field)

// TweenCore's fields, on any node.
namespace core {
TWEEN_SLOT(double, TweenCore, Instance, _delay);
TWEEN_SLOT(bool, TweenCore, Instance, _hasUpdate);
TWEEN_SLOT(double, TweenCore, Instance, _rawPrevTime);
TWEEN_SLOT(TaggedValue, TweenCore, Instance, vars);
TWEEN_SLOT(bool, TweenCore, Instance, active);
TWEEN_SLOT(bool, TweenCore, Instance, gc);
TWEEN_SLOT(bool, TweenCore, Instance, initted);
TWEEN_SLOT(ScriptInstance*, TweenCore, Instance, timeline);
TWEEN_SLOT(double, TweenCore, Instance, cachedStartTime);
TWEEN_SLOT(double, TweenCore, Instance, cachedTime);
TWEEN_SLOT(double, TweenCore, Instance, cachedTotalTime);
TWEEN_SLOT(double, TweenCore, Instance, cachedDuration);
TWEEN_SLOT(double, TweenCore, Instance, cachedTotalDuration);
TWEEN_SLOT(double, TweenCore, Instance, cachedTimeScale);
TWEEN_SLOT(double, TweenCore, Instance, cachedPauseTime);
TWEEN_SLOT(bool, TweenCore, Instance, cachedReversed);
TWEEN_SLOT(ScriptInstance*, TweenCore, Instance, nextNode);
TWEEN_SLOT(ScriptInstance*, TweenCore, Instance, prevNode);
TWEEN_SLOT(bool, TweenCore, Instance, cachedOrphan);
TWEEN_SLOT(bool, TweenCore, Instance, cacheIsDirty);
TWEEN_SLOT(bool, TweenCore, Instance, cachedPaused);
TWEEN_SLOT(TaggedValue, TweenCore, Instance, data);
TWEEN_SLOT(bool, TweenCore, Static, _classInitted);
}  // namespace core

namespace timeline {
TWEEN_SLOT(ScriptInstance*, SimpleTimeline, Instance, _firstChild);
TWEEN_SLOT(ScriptInstance*, SimpleTimeline, Instance, _lastChild);
TWEEN_SLOT(bool, SimpleTimeline, Instance, autoRemoveChildren);
}  // namespace timeline

namespace channel {
TWEEN_SLOT(TaggedValue, PropTween, Instance, target);
TWEEN_SLOT(String*, PropTween, Instance, property);
TWEEN_SLOT(double, PropTween, Instance, start);
TWEEN_SLOT(double, PropTween, Instance, change);
TWEEN_SLOT(String*, PropTween, Instance, name);
TWEEN_SLOT(int32_t, PropTween, Instance, priority);
TWEEN_SLOT(bool, PropTween, Instance, isPlugin);
TWEEN_SLOT(ScriptInstance*, PropTween, Instance, nextNode);
TWEEN_SLOT(ScriptInstance*, PropTween, Instance, prevNode);
}  // namespace channel

namespace tween {
TWEEN_SLOT(TaggedValue, SimpleTween, Instance, target);
TWEEN_SLOT(TaggedValue, SimpleTween, Instance, propTweenLookup);
TWEEN_SLOT(double, SimpleTween, Instance, ratio);
TWEEN_SLOT(ScriptInstance*, SimpleTween, Instance, cachedPT1);
TWEEN_SLOT(ScriptInstance*, SimpleTween, Instance, _ease);
TWEEN_SLOT(int32_t, SimpleTween, Instance, _overwrite);
TWEEN_SLOT(TaggedValue, SimpleTween, Instance, _overwrittenProps);
TWEEN_SLOT(bool, SimpleTween, Instance, _hasPlugins);
TWEEN_SLOT(bool, SimpleTween, Instance, _notifyPluginsOfEnabled);
TWEEN_SLOT(TaggedValue, SimpleTween, Static, plugins);
TWEEN_SLOT(ScriptInstance*, SimpleTween, Static, fastEaseLookup);
TWEEN_SLOT(ScriptInstance*, SimpleTween, Static, onPluginEvent);
TWEEN_SLOT(ScriptInstance*, SimpleTween, Static, killDelayedCallsTo);
TWEEN_SLOT(ScriptInstance*, SimpleTween, Static, defaultEase);
TWEEN_SLOT(TaggedValue, SimpleTween, Static, overwriteManager);
TWEEN_SLOT(double, SimpleTween, Static, rootFrame);
TWEEN_SLOT(ScriptInstance*, SimpleTween, Static, rootTimeline);
TWEEN_SLOT(ScriptInstance*, SimpleTween, Static, rootFramesTimeline);
TWEEN_SLOT(ScriptInstance*, SimpleTween, Static, masterList);
TWEEN_SLOT(ScriptInstance*, SimpleTween, Static, _shape);
TWEEN_SLOT(TaggedValue, SimpleTween, Static, _reservedProps);
}  // namespace tween

namespace full {
TWEEN_SLOT(ScriptInstance*, FullTween, Instance, _dispatcher);
TWEEN_SLOT(bool, FullTween, Instance, _hasUpdateListener);
TWEEN_SLOT(int32_t, FullTween, Instance, _repeat);
TWEEN_SLOT(double, FullTween, Instance, _repeatDelay);
TWEEN_SLOT(int32_t, FullTween, Instance, _cyclesComplete);
TWEEN_SLOT(int32_t, FullTween, Instance, _easePower);
TWEEN_SLOT(int32_t, FullTween, Instance, _easeType);
TWEEN_SLOT(bool, FullTween, Instance, yoyo);
TWEEN_SLOT(int32_t, FullTween, Static, _overwriteMode);
TWEEN_SLOT(ScriptInstance*, FullTween, Static, killTweensOf);
TWEEN_SLOT(ScriptInstance*, FullTween, Static, killDelayedCallsTo);
}  // namespace full

namespace overwrite {
TWEEN_SLOT(int32_t, OverwriteManager, Static, mode);
TWEEN_SLOT(bool, OverwriteManager, Static, enabled);
}  // namespace overwrite

namespace plugin {
TWEEN_SLOT(String*, TweenPlugin, Instance, propName);
TWEEN_SLOT(ScriptInstance*, TweenPlugin, Instance, overwriteProps);
TWEEN_SLOT(bool, TweenPlugin, Instance, round);
TWEEN_SLOT(int32_t, TweenPlugin, Instance, priority);
TWEEN_SLOT(bool, TweenPlugin, Instance, activeDisable);
TWEEN_SLOT(ScriptInstance*, TweenPlugin, Instance, onInitAllProps);
TWEEN_SLOT(ScriptInstance*, TweenPlugin, Instance, onComplete);
TWEEN_SLOT(ScriptInstance*, TweenPlugin, Instance, onEnable);
TWEEN_SLOT(ScriptInstance*, TweenPlugin, Instance, onDisable);
TWEEN_SLOT(ScriptInstance*, TweenPlugin, Instance, _tweens);
TWEEN_SLOT(double, TweenPlugin, Instance, _changeFactor);
}  // namespace plugin

#undef TWEEN_SLOT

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
// value is C, for a class of this block (`className` its multiname).
bool isOfClass(CompiledFrame& frame, TaggedValue value, uint32_t className);
// value is DisplayObject.
bool isDisplayObject(CompiledFrame& frame, TaggedValue value);

// ---- Dynamic properties by name (vars, lookups, targets) ----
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
// String(value).
String* stringOf(CompiledFrame& frame, TaggedValue value);

// ---- Objects and arrays ----
// A new Object with the given name/value pairs.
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

// ---- Calls ----
// function.apply(null, params): a callback of the vars, params an Array or
// null.
TaggedValue applyCallback(CompiledFrame& frame, TaggedValue function, TaggedValue params);
// The class object of one of this block's classes.
ScriptInstance* classOf(CompiledFrame& frame, uint32_t className);
// SimpleTween's class object, whose statics the library keeps its state in.
ScriptInstance* simpleTweenClass(CompiledFrame& frame);
// getTimer() * 0.001
double secondsNow(CompiledFrame& frame);
// trace(text)
void trace(CompiledFrame& frame, String* text);

}  // namespace Tweening::bodies
