// What the compiled bodies of the event classes share: the text form every
// event class's toString builds with formatToString, and the constants
// their class initializers store.
#pragma once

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

// new C(type, bubbles, cancelable, extra...) for the class named
// `className`, the first three read through the receiver's getters: what
// clone() answers.
Nerith::ScriptInstance* cloneEvent(Nerith::CompiledFrame& frame, Nerith::ScriptInstance* self, uint32_t className,
                                   std::initializer_list<Nerith::TaggedValue> extra = {});

}  // namespace PlayerScript::eventbodies
