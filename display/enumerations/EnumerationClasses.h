// What every enumeration class of the display and user-interface packages
// does, written once: its class initializer stores its constants into its
// static slots in slot order, and its script defines it over Object. The
// classes have no other behaviour; their compiled bodies only name their
// constants and call here.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "vm/values/TaggedValue.h"

namespace Nerith {
class MethodEnv;
class ScriptInstance;
}  // namespace Nerith

namespace PlayerScript::enumerations {

// A String constant: its static slot's byte offset and its text.
struct StringConstant {
    uint32_t offset;
    const char* text;
};
// A uint constant: its static slot's byte offset and its value.
struct NumberConstant {
    uint32_t offset;
    uint32_t value;
};

// The class initializer: every constant into its slot of the class object,
// the strings interned.
Nerith::TaggedValue storeConstants(Nerith::ScriptInstance* classObject, Nerith::MethodEnv* env,
                                   std::initializer_list<StringConstant> constants);
Nerith::TaggedValue storeConstants(Nerith::ScriptInstance* classObject, Nerith::MethodEnv* env,
                                   std::initializer_list<NumberConstant> constants);

// The script initializer of a script whose one class is an enumeration:
// the class made over Object (TypeError 1009 while Object is not defined)
// and bound under its name.
Nerith::TaggedValue defineClass(Nerith::ScriptInstance* global, uint32_t classId, uint32_t bindName,
                                Nerith::MethodEnv* env);

}  // namespace PlayerScript::enumerations
