// ScriptMember: one named member slot of a legacy object, and the attribute
// flags of members.
//
// The name word holds the address of the member's interned name record with
// two attribute flags in bits 0 and 1; with bit 2 set it instead holds the
// address of a ScriptMemberNameRecord, which carries the name, the full
// 16-bit attribute word and the shared-object layer's sync state. A name word
// of 0 is a hole left by a deletion.
#pragma once

#include <cstdint>

#include "legacy/RCScriptAtom.h"
#include "memory/GCMember.h"

class StringRep16;

enum ScriptMemberFlags : uint32_t {
    kMemberDontEnum = 0x0001,
    kMemberDontDelete = 0x0002,
    kMemberReadOnly = 0x0004,
    kMemberLocalScope = 0x0020,
    // An argument of setMember only: overwrite a read-only member.
    kMemberOverwrite = 0x0040,
    kMemberSwf6 = 0x0080,
    kMemberSwf5Only = 0x0100,
    // An argument of setMember only: look for no inherited setter.
    kMemberNoInheritedSetter = 0x0200,
    kMemberSwf7 = 0x0400,
    // The object's property table holds an accessor or watch for the name.
    kMemberHasPropertyRecord = 0x0800,
    kMemberSwf8 = 0x1000,
    kMemberSwf9 = 0x2000,
    kMemberSwf10 = 0x4000,
    // The flags that hide a member from older code.
    kMemberVersionFlags = kMemberSwf6 | kMemberSwf7 | kMemberSwf8 | kMemberSwf9 | kMemberSwf10,
};

// The indirect form of a name word: a collected record, zeroed and scanned
// for pointers; it needs no finalizer.
class ScriptMemberNameRecord {
public:
    static ScriptMemberNameRecord* create(TXgc::GC* gc, StringRep16* name);

    StringRep16* name() const { return m_name; }
    uint16_t attributes() const { return m_attributes; }
    void setAttributes(uint16_t attributes) { m_attributes = attributes; }
    uint8_t syncState() const { return m_syncState; }
    void setSyncState(uint8_t state) { m_syncState = state; }

private:
    ScriptMemberNameRecord() = default;

    TXgc::GCMember<StringRep16> m_name;
    uint8_t m_syncState = 0;
    uint16_t m_attributes = 0;
};

struct ScriptMember {
    static constexpr uintptr_t kNameFlagBits = 3;
    static constexpr uintptr_t kIndirectNameBit = 4;

    // A vacant slot: undefined, no debugger position, no name.
    ScriptMember() = default;

    bool isEmpty() const { return nameWord == 0; }
    // The interned name record, or null for a hole.
    StringRep16* nameRecord() const;
    // The name as a kind-5 atom, undefined for a hole.
    ScriptAtom getName() const;
    uint32_t getFlags() const;
    // Flags above 0x0003 make the name word indirect first (the collector of
    // `buffer`, the member array, allocates the record).
    void setFlags(uint32_t flags);
    void clearFlags(uint32_t flags);
    // The shared-object layer's byte: setting 0 on a direct name does
    // nothing.
    uint8_t getSyncState() const;
    void setSyncState(uint8_t state);
    bool isSyncChanged() const { return (getSyncState() & 1) != 0; }
    bool isSyncPending() const { return (getSyncState() & 2) != 0; }
    void markSyncChanged() { setSyncState(getSyncState() | 1); }

    RCScriptAtom value;
    // Line and column the debugger gave the member when it was made.
    uint16_t debuggerLine = 0;
    uint16_t debuggerColumn = 0;
    uintptr_t nameWord = 0;

private:
    ScriptMemberNameRecord* indirectName() const;
    ScriptMemberNameRecord* makeIndirect();
    // The barriered store of a new name word into the member array.
    void storeNameWord(uintptr_t word);
};
