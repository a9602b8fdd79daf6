// Reading a type's declaration back from its block. The block reader only
// records where a declaration starts; the type's bindings, metadata and
// interfaces are read from there again whenever they are (re)built, so the
// walk lives here, in one place.
//
// The reader knows the record formats: an instance_info (name, base name,
// flags, protected namespace when flag 8 is set, interfaces, initializer,
// then the traits), class_info and script_info (initializer, then the
// traits), and an activation's trait list (the count, then the traits).
// Indexes are returned as read: resolving them is the pool's.
#pragma once

#include <cstdint>
#include <span>

#include "vm/abc/AbcEncoding.h"
#include "vm/types/TraitsKinds.h"

namespace Nerith {

// The tag of a trait (low four bits of its kind byte).
enum class TraitTag : uint8_t {
    Slot = 0,
    Method = 1,
    Getter = 2,
    Setter = 3,
    Class = 4,
    Function = 5,
    Const = 6,
};

inline constexpr uint8_t kTraitAttrFinal = 0x10;
inline constexpr uint8_t kTraitAttrOverride = 0x20;
inline constexpr uint8_t kTraitAttrMetadata = 0x40;

// instance_info flags.
inline constexpr uint8_t kInstanceSealed = 0x01;
inline constexpr uint8_t kInstanceFinal = 0x02;
inline constexpr uint8_t kInstanceInterface = 0x04;
inline constexpr uint8_t kInstanceProtectedNs = 0x08;

struct TraitDeclaration {
    uint32_t nameIndex = 0;
    uint8_t kindByte = 0;
    // Slot, constant and class traits.
    uint32_t slotId = 0;
    // Slot and constant traits.
    uint32_t typeNameIndex = 0;
    uint32_t valueIndex = 0;
    uint8_t valueKind = 0;
    // Method, getter and setter traits.
    uint32_t methodIndex = 0;
    // Class traits.
    uint32_t classIndex = 0;
    // Where the trait's metadata list (its count) starts, or 0.
    uint32_t metadataPos = 0;

    TraitTag tag() const { return TraitTag(kindByte & 0x0F); }
    bool isOverride() const { return (kindByte & kTraitAttrOverride) != 0; }
    bool isSlotLike() const {
        return tag() == TraitTag::Slot || tag() == TraitTag::Const || tag() == TraitTag::Class;
    }
    bool isMethodLike() const {
        return tag() == TraitTag::Method || tag() == TraitTag::Getter || tag() == TraitTag::Setter;
    }
};

class TraitsDeclarationReader {
public:
    // Positions the reader at the first trait of the declaration at `pos`.
    // Types without a trait list (catch, singleton, run time) and a
    // position of 0 read as empty.
    TraitsDeclarationReader(std::span<const uint8_t> block, uint32_t pos, TraitsPosKind kind);

    // False once a read ran past the block: the data is corrupt.
    bool ok() const { return m_ok; }
    uint32_t traitCount() const { return m_traitCount; }

    // The declared interfaces of an instance_info (none for other records).
    uint32_t interfaceCount() const { return m_interfaceCount; }
    // Calls f(nameIndex) for each declared interface, in order.
    template <class F>
    void forEachInterface(F&& f) const {
        AbcDecoder decoder(m_block, m_interfacesPos);
        for (uint32_t i = 0; i < m_interfaceCount; i++) {
            auto index = decoder.readVarU32();
            if (!index) {
                return;
            }
            f(*index);
        }
    }

    // The next trait; false after the last one or on corrupt data.
    bool next(TraitDeclaration& out);

private:
    bool readU30(uint32_t& value);
    bool readByte(uint8_t& value);
    bool fail() {
        m_ok = false;
        m_remaining = 0;
        return false;
    }

    std::span<const uint8_t> m_block;
    AbcDecoder m_decoder;
    uint32_t m_interfacesPos = 0;
    uint32_t m_interfaceCount = 0;
    uint32_t m_traitCount = 0;
    uint32_t m_remaining = 0;
    bool m_ok = true;
};

}  // namespace Nerith
