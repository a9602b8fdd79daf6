// What the compiled bodies of the event classes share: the text form every
// event class's toString builds with formatToString, and the constants
// their class initializers store.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "player/script/ClassBodies.h"
#include "vm/exec/CompiledBodyFrame.h"
#include "vm/exec/CompiledBodySlots.h"

namespace Nerith {
class CompiledFrame;
class MethodEnv;
class ScriptInstance;
class String;
}  // namespace Nerith

namespace PlayerScript::eventbodies {

// this.formatToString(className, names...) (the receiver's own, so a
// subclass's override is called).
Nerith::String* formatEvent(Nerith::CompiledFrame& frame, Nerith::ScriptInstance* self, const char* className,
                            std::initializer_list<const char*> names);

// The class object of an event class whose base is Event, stored under its
// name in the script's global object: what each event script's initializer
// does.
Nerith::TaggedValue defineEventClass(Nerith::ScriptInstance* global, uint32_t classId, uint32_t bindName,
                                     Nerith::MethodEnv* env);

// A static String constant of an event class: its slot's offset in the
// class's static area and its text.
struct StringConstant {
    uint32_t offset;
    const char* text;
};
// The class initializer of an event class whose static String constants are
// all it stores: each constant into its slot of the class object, interned.
// `area` is the static area's first slot (offset 0 from the class's static
// anchor), so the table names only the generated offsets.
Nerith::TaggedValue storeConstants(Nerith::ScriptInstance* classObject, Nerith::MethodEnv* env,
                                   Nerith::SlotField<Nerith::String*> area,
                                   std::initializer_list<StringConstant> constants);

// new C(type, bubbles, cancelable, extra...) for the class named
// `className`, the first three read through the receiver's getters: what
// clone() answers.
Nerith::ScriptInstance* cloneEvent(Nerith::CompiledFrame& frame, Nerith::ScriptInstance* self,
                                   uint32_t className, std::initializer_list<Nerith::TaggedValue> extra = {});

// clone() of an event whose values after Event's three are its private
// fields, in constructor order.
template <class... T>
Nerith::ScriptInstance* cloneFields(Nerith::ScriptInstance* self, Nerith::MethodEnv* env, uint32_t className,
                                    Nerith::SlotField<T>... fields) {
    Nerith::CompiledFrame frame(env);
    return cloneEvent(frame, self, className, {frame.value(fields.get(self))...});
}

}  // namespace PlayerScript::eventbodies

// The names every event class's body file uses unqualified: each says
// `using namespace eventnames;` in its own unnamed namespace.
namespace PlayerScript::PlayerLibraryAbc::Compiled::eventnames {
namespace Abc = PlayerScript::PlayerLibraryAbc;
using eventbodies::formatEvent;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;
}  // namespace PlayerScript::PlayerLibraryAbc::Compiled::eventnames

// The compiled stageX and stageY getters of an event whose engine side is a
// LocalPointEventObject: the stage-coordinate rule over its local point.
// The body file includes that engine side's header.
#define EVENT_STAGE_POINT_GETTERS(Class)                                             \
    double Class::get_stageX(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) { \
        Nerith::CompiledFrame frame(env);                                            \
        return static_cast<PlayerScript::LocalPointEventObject*>(self)->stageX();    \
    }                                                                                \
    double Class::get_stageY(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) { \
        Nerith::CompiledFrame frame(env);                                            \
        return static_cast<PlayerScript::LocalPointEventObject*>(self)->stageY();    \
    }
