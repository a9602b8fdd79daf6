// ClipActionList: the clip-action fields a timeline's placements gave it,
// one block per field, and the dispatch that queues the actions of the
// records an event reaches. No legacy byte code runs here: the queued
// actions are kept in the player's queues as the content asked.
#pragma once

#include <cstdint>

#include "memory/GCMember.h"
#include "memory/GCObject.h"

class ActionList;
class ScriptThread;

namespace TXgc {
class GC;
}

class ClipActionList : public TXgc::GCObject {
public:
    // The player's queues by role, when the caller names none.
    static constexpr uint32_t kNormalQueue = 0;
    static constexpr uint32_t kInitQueue = 1;
    static constexpr uint32_t kConstructQueue = 3;
    // `kind` of dispatch for init actions.
    static constexpr int32_t kInitKind = 1;

    static ClipActionList* create(TXgc::GC* gc);
    ~ClipActionList() override;

    // Forgets every block and the owner.
    void init();
    void setOwner(ScriptThread* owner) { m_owner = owner; }
    ScriptThread* owner() const { return m_owner; }

    // A field of `length` bytes of `data` (the owner's content keeps them)
    // whose AllEventFlags start at `fieldOffset`. Nothing without an owner.
    void addBlock(const uint8_t* data, int32_t length, int32_t fieldOffset, int32_t swfVersion);
    // Queues the actions of every record `mask` reaches (a key-press mask
    // alone also needs the record's key to be `keyCode`) on `target`, else
    // on the player's queue for the event. True when some record matched.
    // A record of impossible size ends its block's walk as a content error.
    bool dispatch(uint32_t mask, int32_t keyCode, int32_t kind, ActionList* target);
    // Mode -1: whether a load or enter-frame record's actions start at
    // `code`; modes 0 and 2 answer true, any other false.
    bool hasActionAt(const uint8_t* code, int32_t mode) const;
    // OR of every block's AllEventFlags.
    uint32_t allEventFlags() const;

private:
    struct Block {
        const uint8_t* data;
        int32_t firstRecord;
        int32_t bytesAfter;
        uint32_t allEventFlags;
        int32_t swfVersion;
        Block* next;
    };

    ClipActionList() = default;
    void freeBlocks();

    TXgc::GCMember<ScriptThread> m_owner;
    // Plain memory: blocks hold no collected pointer.
    Block* m_head = nullptr;
    Block* m_tail = nullptr;
};
