// The binding word: what a name declared in a type stands for. The name
// tables of types (MultinameBindingTable) map a (name, namespace) pair to one
// of these words, so every lookup of a property on a typed object ends here.
//
// A word is (id << 3) | kind. The id is a slot index for variables and
// constants, and a method entry for methods and accessors. An accessor always
// takes two consecutive method entries, the getter's first, so one id serves
// the getter, the setter or both, and adding the other half of an accessor
// only changes the kind.
//
// Two words are special: 0 (no binding), and kBindingAmbiguous, which a
// lookup over a namespace set answers when two namespaces bind the name
// differently. The ambiguous word has kind bits 7, so it must be tested
// before the word is decoded.
#pragma once

#include <cassert>
#include <cstdint>

namespace Nerith {

using Binding = uint32_t;

enum class BindingKind : uint8_t {
    None = 0,
    Method = 1,
    Variable = 2,
    Constant = 3,  // also a nested class
    // 4 is never used: the accessor kinds are the ones with bit 2 set.
    Getter = 5,
    Setter = 6,
    GetterSetter = 7,
};

inline constexpr Binding kBindingNone = 0;
inline constexpr Binding kBindingAmbiguous = ~Binding(0);

inline constexpr uint32_t kBindingKindBits = 3;
inline constexpr uint32_t kBindingKindMask = (1u << kBindingKindBits) - 1;
// Ids are slot indexes and method entries; they must leave room for the kind.
inline constexpr uint32_t kBindingMaxId = (~uint32_t(0)) >> kBindingKindBits;

constexpr Binding makeBinding(BindingKind kind, uint32_t id) {
    assert(id <= kBindingMaxId);
    return (id << kBindingKindBits) | static_cast<uint32_t>(kind);
}

constexpr BindingKind bindingKind(Binding binding) {
    return static_cast<BindingKind>(binding & kBindingKindMask);
}

constexpr uint32_t bindingId(Binding binding) {
    return binding >> kBindingKindBits;
}

constexpr bool isMethodBinding(Binding binding) {
    return bindingKind(binding) == BindingKind::Method;
}

// Variables and constants: the id is a slot index.
constexpr bool isSlotBinding(Binding binding) {
    return bindingKind(binding) == BindingKind::Variable || bindingKind(binding) == BindingKind::Constant;
}

constexpr bool isConstantBinding(Binding binding) {
    return bindingKind(binding) == BindingKind::Constant;
}

// Getter, setter or both: the id is the getter's method entry.
constexpr bool isAccessorBinding(Binding binding) {
    return (binding & 4u) != 0;
}

constexpr bool hasGetter(Binding binding) {
    return bindingKind(binding) == BindingKind::Getter || bindingKind(binding) == BindingKind::GetterSetter;
}

constexpr bool hasSetter(Binding binding) {
    return bindingKind(binding) == BindingKind::Setter || bindingKind(binding) == BindingKind::GetterSetter;
}

constexpr uint32_t slotIdOf(Binding binding) {
    return bindingId(binding);
}

constexpr uint32_t methodIdOf(Binding binding) {
    return bindingId(binding);
}

constexpr uint32_t getterIdOf(Binding binding) {
    return bindingId(binding);
}

// The setter's entry follows the getter's.
constexpr uint32_t setterIdOf(Binding binding) {
    return bindingId(binding) + 1;
}

// The same entry or slot under another kind: a getter gaining its setter,
// and the reverse.
constexpr Binding rebindKind(Binding binding, BindingKind kind) {
    return makeBinding(kind, bindingId(binding));
}

}  // namespace Nerith
