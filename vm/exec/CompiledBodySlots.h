// Typed slot access for compiled bodies, by the slot offsets of a block's
// generated constants. The generator counts each slot area's offsets from an
// anchor whose place only the engine's C++ types know; slotField adds that
// place once, at compile time, so a read or write is one load or store (and
// the collector's barrier for references).
//
//   constexpr auto kSpeed = slotField<double>(Board::Instance::kAnchor, Board::Instance::Offset::speed);
//   kSpeed.set(self, kSpeed.get(self) * 2);
//
// Areas anchored at an engine class (the native anchors) name that class:
//   slotField<String*, ErrorObject>(Error::Instance::kAnchor, Error::Instance::Offset::message)
//
// The slot's C++ type is its native form: int32_t, uint32_t, bool, double,
// String*, Namespace*, ScriptInstance* (any class type), TaggedValue (`*`
// and Object). A store does no coercion: the body stores what the slot's
// type allows (Object slots hold null, never undefined).
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "memory/GCBase.h"
#include "vm/core/AvmCore.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/types/SlotLayout.h"
#include "vm/values/TaggedValue.h"

namespace Nerith {

class Namespace;
class String;

namespace compiledbody {

constexpr uint32_t alignSlotArea(size_t size) {
    return uint32_t((size + kSlotAreaAlignment - 1) / kSlotAreaAlignment * kSlotAreaAlignment);
}

// Where the anchors of the engine's plain objects lie: a plain object's (and
// a script's or activation's) slots follow the script object, a plain class
// object's follow the class object.
inline constexpr uint32_t kPlainObjectSlotStart = alignSlotArea(sizeof(ScriptInstance));
inline constexpr uint32_t kPlainClassSlotStart = alignSlotArea(sizeof(ClassClosure));

template <class Engine>
constexpr uint32_t engineSlotStart() {
    return Engine::kScriptSlotOffset;
}

// The storage word of a native form: Boolean slots are 32-bit words.
template <class T>
using SlotWord = std::conditional_t<std::is_same_v<T, bool>, uint32_t, T>;

}  // namespace compiledbody

template <class T>
class SlotField {
public:
    static_assert(std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t> || std::is_same_v<T, bool> ||
                      std::is_same_v<T, double> || std::is_same_v<T, TaggedValue> || std::is_pointer_v<T>,
                  "a slot holds a native form of a script type");

    constexpr explicit SlotField(uint32_t offset) : m_offset(offset) {}
    constexpr uint32_t offset() const { return m_offset; }

    T get(const ScriptInstance* object) const {
        compiledbody::SlotWord<T> word;
        std::memcpy(&word, reinterpret_cast<const char*>(object) + m_offset, sizeof(word));
        if constexpr (std::is_same_v<T, bool>)
            return word != 0;
        else
            return word;
    }

    void set(ScriptInstance* object, T value) const {
        char* field = reinterpret_cast<char*>(object) + m_offset;
        if constexpr (std::is_pointer_v<T>) {
            // Every reference a slot holds is counted.
            TXgc::GCBase::of(object)->writeBarrierRC(object, field, value);
        } else if constexpr (std::is_same_v<T, TaggedValue>) {
            AvmCore::valueWriteBarrier(TXgc::GCBase::of(object), object, reinterpret_cast<TaggedValue*>(field), value);
        } else {
            const compiledbody::SlotWord<T> word = value;
            std::memcpy(field, &word, sizeof(word));
        }
    }

private:
    uint32_t m_offset;
};

// A slot of an area anchored at a plain object, script, activation or class
// object. The anchor is the generated header's own enum: only its
// enumerator's name matters.
template <class T, class Anchor>
consteval SlotField<T> slotField(Anchor anchor, uint32_t offset) {
    const auto kind = static_cast<uint8_t>(anchor);
    // PlainObject 0, PlainClass 3, PlainScript 5 in every generated header.
    if (kind == 0 || kind == 5)
        return SlotField<T>(compiledbody::kPlainObjectSlotStart + offset);
    if (kind == 3)
        return SlotField<T>(compiledbody::kPlainClassSlotStart + offset);
    // A native anchor needs its engine class (the overload below).
    throw "slotField: this slot area is anchored at an engine class; name it";
}

// A slot of an area anchored at an engine class: its fixed slot area
// (NativeInstanceSlots 1, NativeClassSlots 4) or its end (AfterNativeInstance 2).
// A subclass's offsets from the end count the engine class's own slots first,
// which is right only while that fixed area begins at the end.
template <class T, class Engine, class Anchor>
consteval SlotField<T> slotField(Anchor anchor, uint32_t offset) {
    const auto kind = static_cast<uint8_t>(anchor);
    if (kind == 1 || kind == 4) {
        // Only here is the engine class's own slot area read: an engine class
        // without one (a display class a subclass extends) still anchors
        // fields after its end.
        if constexpr (requires { Engine::kScriptSlotOffset; })
            return SlotField<T>(compiledbody::engineSlotStart<Engine>() + offset);
        else
            throw "slotField: this engine class has no slot area of its own";
    }
    if (kind == 2) {
        if constexpr (requires { Engine::kScriptSlotOffset; }) {
            if (Engine::kScriptSlotOffset != compiledbody::alignSlotArea(sizeof(Engine)))
                throw "slotField: the engine class's slot area does not begin at its end";
        }
        return SlotField<T>(compiledbody::alignSlotArea(sizeof(Engine)) + offset);
    }
    throw "slotField: this slot area is anchored at a plain object; name no engine class";
}

}  // namespace Nerith
