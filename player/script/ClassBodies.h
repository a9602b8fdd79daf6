// The compiled bodies of the simplest class members of the player class
// library, written once: what a compiler emits for `super()`, for a class
// initializer with nothing to store, and for a script whose one definition
// is a class over its base chain.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "vm/values/TaggedValue.h"

namespace Nerith {
class MethodEnv;
class ScriptInstance;
}  // namespace Nerith

namespace PlayerScript::classbodies {

// public function C() { super(); }
Nerith::TaggedValue constructBase(Nerith::ScriptInstance* self, Nerith::MethodEnv* env);
// static initializer {}
Nerith::TaggedValue initializeNothing(Nerith::MethodEnv* env);
// class C extends ... {} at script level (ClassDefinition.h).
Nerith::TaggedValue defineOneClass(Nerith::ScriptInstance* global, uint32_t classId, uint32_t bindName,
                                   std::initializer_list<uint32_t> baseChainNames, Nerith::MethodEnv* env);
// The same for a block that names only the classes it uses: the base chain
// below Object by qualified names, found in the running code's domain.
Nerith::TaggedValue defineOneClassByNames(Nerith::ScriptInstance* global, uint32_t classId, uint32_t bindName,
                                          std::initializer_list<const char*> baseChainBelowObject,
                                          Nerith::MethodEnv* env);

}  // namespace PlayerScript::classbodies
