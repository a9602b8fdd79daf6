// What every enumeration class of the player library
// does, written once: its class initializer stores its constants into its
// static slots in slot order, and its script defines it over Object. The
// classes have no other behaviour; their compiled bodies only name their
// constants and call here.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "player/script/ClassBodies.h"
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

// The three compiled bodies of the enumeration class `Class`, defined inside
// the block's Compiled namespace: the constructor runs Object's, the class
// initializer stores the constants (`Kind` StringConstant or NumberConstant,
// each {Offset::NAME, value} with Offset the class's static offsets) and the
// script defines the class.
#define ENUMERATION_CLASS_BODIES(Class, Kind, ...)                                                      \
    Nerith::TaggedValue Class::constructor(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {      \
        return PlayerScript::classbodies::constructBase(self, env);                                     \
    }                                                                                                   \
    Nerith::TaggedValue Class::classInitializer(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) { \
        namespace Offset = PlayerScript::PlayerLibraryAbc::Class::Static::Offset;                       \
        return PlayerScript::enumerations::storeConstants(                                              \
            self, env, std::initializer_list<PlayerScript::enumerations::Kind>{__VA_ARGS__});           \
    }                                                                                                   \
    Nerith::TaggedValue Script_##Class::scriptInitializer(Nerith::ScriptInstance* global,               \
                                                          Nerith::MethodEnv* env) {                     \
        return PlayerScript::enumerations::defineClass(                                                 \
            global, PlayerScript::PlayerLibraryAbc::Class::kClassId,                                    \
            PlayerScript::PlayerLibraryAbc::Script_##Class::Global::Name::Class, env);                  \
    }
