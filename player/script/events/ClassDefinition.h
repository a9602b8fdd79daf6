// How the script initializers of the player class library define their
// classes: `class C extends B` with the base chain looked up by name from
// Object down to B (TypeError 1009 for one not defined yet), the chain's
// class objects pushed above the script's global object as the class's
// scope, and the class bound under its name in the global object.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace Nerith {
class ClassClosure;
class CompiledFrame;
class ScriptInstance;
}  // namespace Nerith

namespace PlayerScript {

// `baseChainNames`: the multiname indices of the chain, Object first; empty
// for an interface.
Nerith::ClassClosure* definePlayerClass(Nerith::CompiledFrame& frame, Nerith::ScriptInstance* global,
                                        uint32_t classId, uint32_t bindName,
                                        std::initializer_list<uint32_t> baseChainNames);

}  // namespace PlayerScript
