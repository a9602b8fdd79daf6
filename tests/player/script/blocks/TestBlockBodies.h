// What the compiled bodies of the test blocks share: late-bound property
// reads and calls, listening to events, the text of a value, a thrown Error
// and an entry pushed on a script Array; their classes are defined with the player's
// class bodies (super(), an empty class initializer, a class over a base
// chain found by qualified names).
#pragma once

#include <string>

#include "player/script/ClassBodies.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/StringText.h"

namespace testblocks {

using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;
using PlayerScript::classbodies::constructBase;
using PlayerScript::classbodies::defineClassByNames;
using PlayerScript::classbodies::defineOneClassByNames;
using PlayerScript::classbodies::initializeNothing;

// object.name, late bound.
inline TaggedValue publicProperty(CompiledFrame& frame, TaggedValue object, const char* name) {
    return frame.toplevel()->getPublicProperty(object, frame.text(name));
}

// object.name(args...), late bound.
template <class... A>
TaggedValue callPublic(CompiledFrame& frame, TaggedValue object, const char* name, A... args) {
    return frame.call(publicProperty(frame, object, name), object, args...);
}

// String(value) as UTF-8.
inline std::string textOf(CompiledFrame& frame, TaggedValue value) {
    return Nerith::UTF8Text(Nerith::aotValueToString(frame.rec(), value)).c_str();
}

// target.addEventListener(type, listener)
inline void listen(CompiledFrame& frame, TaggedValue target, const char* type, TaggedValue listener) {
    callPublic(frame, target, "addEventListener", Nerith::stringValue(frame.text(type)), listener);
}

// throw new Error(message)
[[noreturn]] inline void throwError(CompiledFrame& frame, Nerith::String* message) {
    frame.throwValue(
        frame.construct(frame.toplevel()->builtinClass(Nerith::kBuiltinClassError)->toValue(), message));
}

// array.push(text)
inline void pushText(ScriptInstance* array, Nerith::String* text) {
    const TaggedValue value = Nerith::stringValue(text);
    array->asArrayObject()->push(&value, 1);
}

}  // namespace testblocks
