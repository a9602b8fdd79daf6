// What the compiled bodies of the event classes share: the text form every
// event class's toString builds with formatToString, the constants their
// class initializers store, and the stage-coordinate rule of the input
// events.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "vm/exec/CompiledBodySlots.h"

namespace Nerith {
class CompiledFrame;
class ScriptInstance;
class String;
}  // namespace Nerith

namespace PlayerScript::eventbodies {

// this.formatToString(className, names...) (the receiver's own, so a
// subclass's override is called).
Nerith::String* formatEvent(Nerith::CompiledFrame& frame, Nerith::ScriptInstance* self, const char* className,
                            std::initializer_list<const char*> names);

// A static String constant of a class whose static slots follow a plain
// class object, and its text.
struct StringConstant {
    Nerith::SlotField<Nerith::String*> slot;
    const char* text;
};
void storeConstants(Nerith::CompiledFrame& frame, Nerith::ScriptInstance* classObject,
                    std::initializer_list<StringConstant> constants);

// The stage-coordinate rule of the pointer and gesture events: NaN when
// either local coordinate is NaN (both are tested for both results), else
// what the private native answers.
template <class Native>
double stageCoordinate(double localX, double localY, Native&& native) {
    if (std::isnan(localX) || std::isnan(localY))
        return NAN;
    return native();
}

// new C(type, bubbles, cancelable, extra...) for the class named
// `className`, the first three read through the receiver's getters: what
// clone() answers.
Nerith::ScriptInstance* cloneEvent(Nerith::CompiledFrame& frame, Nerith::ScriptInstance* self, uint32_t className,
                                   std::initializer_list<Nerith::TaggedValue> extra = {});

}  // namespace PlayerScript::eventbodies
