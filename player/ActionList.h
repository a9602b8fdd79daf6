// ActionList: a queue of timeline and button actions. Actions do not run
// where they are found: the tag handlers and legacy calls queue them, and
// the frame loop takes them later. No legacy byte code runs in this
// system, so a queue is only ever emptied (CorePlayer::processActionQueues),
// but what is queued, moved between queues and cancelled when a timeline
// goes is kept as the content asked.
#pragma once

#include <cstdint>

#include "memory/GCMember.h"
#include "memory/GCObject.h"

class CorePlayer;
class SCharacter;
class ScriptPlayer;
class ScriptThread;

namespace TXgc {
class GC;
}

// One queued piece of code: plain actions (event index -1) or a call of a
// clip-event handler.
class ActionRecord : public TXgc::GCObject {
public:
    static constexpr int32_t kPlainActions = -1;
    static constexpr int32_t kNoLengthLimit = 0x7FFFFFFF;

    TXgc::GCMember<ScriptThread> target;
    TXgc::GCMember<ScriptPlayer> content;
    TXgc::GCMember<SCharacter> character;
    // The code lives in the content's data, which the content keeps.
    const uint8_t* code = nullptr;
    int32_t codeOffset = 0;
    int32_t currentCodeOffset = 0;
    TXgc::GCMember<TXgc::GCObject> extra;
    TXgc::GCMember<ActionRecord> next;
    int32_t eventIndex = kPlainActions;
    int32_t lengthLimit = kNoLengthLimit;
    bool scriptVersion3 = false;

    // Cancelled records stay in their queue and do nothing.
    bool isCancelled() const { return target.get() == nullptr && codeOffset == 0; }
};

class ActionList : public TXgc::GCObject {
public:
    static ActionList* create(TXgc::GC* gc);

    // Appends a record, unless the queue is disabled; handler calls for
    // timelines of SWF 5 content and below are dropped; without content
    // the target's is used, and nothing is queued without either. Code of
    // script-version-3 content queued in a legacy player goes to the root
    // content instead when that is of SWF 7 or later and of the same
    // security domain.
    void queueActions(CorePlayer* player, const uint8_t* code, int32_t codeOffset, ScriptThread* target,
                      int32_t eventIndex, ScriptPlayer* content, SCharacter* character, int32_t length,
                      TXgc::GCObject* extra);
    // Moves the timeline's records, in order, to the end of `destination`;
    // with `keepHead` the head record stays even when it matches.
    void moveActionsOf(ScriptThread* timeline, ActionList* destination, bool keepHead);
    // Puts `other`'s records before this queue's; `other` ends empty.
    void prependQueue(ActionList* other);
    // Cancels every record of the timeline: no code, no target, no event.
    void cancelActionsOf(ScriptThread* timeline);
    // Forgets every record (the collector frees them).
    void clear();

    ActionRecord* head() const { return m_head; }
    bool isEmpty() const { return m_head.get() == nullptr; }
    uint32_t count() const;
    bool isDisabled() const { return m_disabled; }
    void setDisabled(bool disabled) { m_disabled = disabled; }

private:
    ActionList() = default;
    void append(ActionRecord* record);

    TXgc::GCMember<ActionRecord> m_head;
    TXgc::GCMember<ActionRecord> m_tail;
    bool m_disabled = false;
};
