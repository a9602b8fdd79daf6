// The compiled bodies of the simplest class members of the player class
// library, written once: what a compiler emits for `super()`, for a class
// initializer with nothing to store (the core library's forms), and for a
// script whose one definition is a class over its base chain, and the
// getters and setters of properties kept in one private field.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "vm/library/CompiledBodyForms.h"
#include "vm/values/TaggedValue.h"

namespace Nerith {
class CompiledFrame;
class MethodEnv;
class ScriptInstance;
}  // namespace Nerith

namespace PlayerScript::classbodies {

using Nerith::constructBase;
using Nerith::initializeNothing;
// class C extends ... {} at script level (ClassDefinition.h).
Nerith::TaggedValue defineOneClass(Nerith::ScriptInstance* global, uint32_t classId, uint32_t bindName,
                                   std::initializer_list<uint32_t> baseChainNames, Nerith::MethodEnv* env);

// A block that names only the classes it uses defines its classes over a
// base chain below Object given by qualified names, found in the running
// code's domain; these are the display classes' chains.
inline constexpr std::initializer_list<const char*> kSpriteChainNames = {
    "zarvo.events.EventDispatcher", "zarvo.display.DisplayObject", "zarvo.display.InteractiveObject",
    "zarvo.display.DisplayObjectContainer", "zarvo.display.Sprite"};
inline constexpr std::initializer_list<const char*> kMovieClipChainNames = {
    "zarvo.events.EventDispatcher",         "zarvo.display.DisplayObject", "zarvo.display.InteractiveObject",
    "zarvo.display.DisplayObjectContainer", "zarvo.display.Sprite",        "zarvo.display.MovieClip"};
Nerith::TaggedValue defineOneClassByNames(Nerith::ScriptInstance* global, uint32_t classId, uint32_t bindName,
                                          std::initializer_list<const char*> baseChainBelowObject,
                                          Nerith::MethodEnv* env);
// That definition inside the frame of a script initializer that does more.
void defineClassByNames(Nerith::CompiledFrame& frame, Nerith::ScriptInstance* global, uint32_t classId,
                        uint32_t bindName, std::initializer_list<const char*> baseChainBelowObject);

}  // namespace PlayerScript::classbodies

// The compiled getter and setter of a property kept in one private field,
// which most event, error and result properties are: `Type` is the property's type as the
// glue declares it, `field` the SlotField that holds it.
#define FIELD_GETTER(Class, name, Type, field)                                     \
    Type Class::get_##name(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) { \
        Nerith::CompiledFrame frame(env);                                          \
        return field.get(self);                                                    \
    }
#define FIELD_SETTER(Class, name, Type, field)                                      \
    Nerith::TaggedValue Class::set_##name(Nerith::ScriptInstance* self, Type value, \
                                          Nerith::MethodEnv* env) {                 \
        Nerith::CompiledFrame frame(env);                                           \
        field.set(self, value);                                                     \
        return Nerith::kUndefinedValue;                                             \
    }
#define FIELD_PROPERTY(Class, name, Type, field) \
    FIELD_GETTER(Class, name, Type, field)       \
    FIELD_SETTER(Class, name, Type, field)
