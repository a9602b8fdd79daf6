#include "player/ActionList.h"

#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "memory/GCBase.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"

namespace {

constexpr int kAllocFlags = TXgc::gcFlagZero | TXgc::gcFlagHasPointers;

const SandboxDomain* domainOf(const ScriptPlayer* content) {
    const SecurityContext* context = content->securityContext();
    return context != nullptr ? context->getSandboxDomain() : nullptr;
}

}  // namespace

ActionList* ActionList::create(TXgc::GC* gc) {
    return new (gc, kAllocFlags) ActionList();
}

uint32_t ActionList::count() const {
    uint32_t n = 0;
    for (const ActionRecord* record = m_head; record != nullptr; record = record->next)
        n++;
    return n;
}

void ActionList::append(ActionRecord* record) {
    record->next = nullptr;
    if (m_tail.get() != nullptr)
        m_tail->next = record;
    else
        m_head = record;
    m_tail = record;
}

void ActionList::queueActions(CorePlayer* player, const uint8_t* code, int32_t codeOffset,
                              ScriptThread* target, int32_t eventIndex, ScriptPlayer* content,
                              SCharacter* character, int32_t length, TXgc::GCObject* extra) {
    if (m_disabled)
        return;
    if (target != nullptr && eventIndex != ActionRecord::kPlainActions) {
        const ScriptPlayer* targetContent = target->scriptPlayer();
        if (targetContent != nullptr && targetContent->getSwfVersion() <= 5)
            return;
    }
    if (content == nullptr) {
        content = target != nullptr ? target->scriptPlayer() : nullptr;
        if (content == nullptr)
            return;
    }
    ScriptPlayer* root = player->rootPlayer();
    if (content->isScriptVersion3() && root != nullptr && !root->isScriptVersion3() &&
        root->getSwfVersion() >= 7 && domainOf(root) == domainOf(content))
        content = root;
    auto* record = new (TXgc::GCBase::gcOf(this), kAllocFlags) ActionRecord();
    record->target = target;
    record->content = content;
    record->character = character;
    record->code = code;
    record->codeOffset = codeOffset;
    record->currentCodeOffset = codeOffset;
    record->extra = extra;
    record->eventIndex = eventIndex;
    record->lengthLimit = eventIndex != ActionRecord::kPlainActions ? ActionRecord::kNoLengthLimit : length;
    record->scriptVersion3 = content->isScriptVersion3();
    append(record);
}

void ActionList::moveActionsOf(ScriptThread* timeline, ActionList* destination, bool keepHead) {
    ActionRecord* previous = nullptr;
    ActionRecord* record = m_head;
    while (record != nullptr) {
        ActionRecord* next = record->next;
        const bool stays = record->target.get() != timeline || (keepHead && record == m_head.get());
        if (stays) {
            previous = record;
        } else {
            if (previous != nullptr)
                previous->next = next;
            else
                m_head = next;
            if (m_tail.get() == record)
                m_tail = previous;
            destination->append(record);
        }
        record = next;
    }
}

void ActionList::prependQueue(ActionList* other) {
    if (other->isEmpty())
        return;
    other->m_tail->next = m_head.get();
    if (m_tail.get() == nullptr)
        m_tail = other->m_tail.get();
    m_head = other->m_head.get();
    other->clear();
}

void ActionList::cancelActionsOf(ScriptThread* timeline) {
    for (ActionRecord* record = m_head; record != nullptr; record = record->next) {
        if (record->target.get() != timeline)
            continue;
        record->codeOffset = 0;
        record->target = nullptr;
        record->eventIndex = ActionRecord::kPlainActions;
    }
}

void ActionList::clear() {
    m_head = nullptr;
    m_tail = nullptr;
}
