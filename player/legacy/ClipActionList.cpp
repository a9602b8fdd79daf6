#include "player/legacy/ClipActionList.h"

#include "content/ButtonRecordReader.h"
#include "content/ScriptThread.h"
#include "memory/GC.h"
#include "player/ActionList.h"
#include "player/CorePlayer.h"
#include "player/legacy/ClipEvents.h"

namespace {

constexpr int kClipActionListAllocFlags = TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize;
// Records whose actions run as the clip loads or enters a frame.
constexpr uint32_t kLoadOrEnterFrame = 0x1 | 0x4;

}  // namespace

ClipActionList* ClipActionList::create(TXgc::GC* gc) {
    return new (gc, kClipActionListAllocFlags) ClipActionList();
}

ClipActionList::~ClipActionList() { freeBlocks(); }

void ClipActionList::freeBlocks() {
    for (Block* block = m_head; block != nullptr;) {
        Block* next = block->next;
        delete block;
        block = next;
    }
    m_head = m_tail = nullptr;
}

void ClipActionList::init() {
    freeBlocks();
    m_owner = nullptr;
}

void ClipActionList::addBlock(const uint8_t* data, int32_t length, int32_t fieldOffset, int32_t swfVersion) {
    if (m_owner.get() == nullptr || data == nullptr || fieldOffset < 0 || fieldOffset > length)
        return;
    const int32_t flagBytes = swfVersion >= 6 ? 4 : 2;
    uint32_t flags = 0;
    int32_t first = fieldOffset;
    if (length - fieldOffset >= flagBytes) {
        for (int32_t i = flagBytes - 1; i >= 0; i--)
            flags = flags << 8 | data[fieldOffset + i];
        first += flagBytes;
    }
    m_head = new Block{data, first, length - first, flags, swfVersion, m_head};
    if (m_tail == nullptr)
        m_tail = m_head;
}

uint32_t ClipActionList::allEventFlags() const {
    uint32_t flags = 0;
    for (const Block* block = m_head; block != nullptr; block = block->next)
        flags |= block->allEventFlags;
    return flags;
}

bool ClipActionList::dispatch(uint32_t mask, int32_t keyCode, int32_t kind, ActionList* target) {
    ScriptThread* owner = m_owner;
    if (owner == nullptr)
        return false;
    CorePlayer* player = owner->player();
    bool matched = false;
    for (const Block* block = m_head; block != nullptr; block = block->next) {
        if ((block->allEventFlags & mask) == 0)
            continue;
        ClipActionReader reader(block->data, block->firstRecord, block->firstRecord + block->bytesAfter,
                                block->swfVersion);
        uint32_t events = 0;
        ButtonActionList actions;
        while (reader.next(events, actions)) {
            if (mask == kClipEventKeyPress && reader.keyCode() >= 0 && reader.keyCode() != keyCode)
                continue;
            if ((mask & events) == 0)
                continue;
            matched = true;
            ActionList* queue = target;
            if (queue == nullptr)
                queue = player->actionQueue(mask == kClipEventInitialize ? kConstructQueue
                                            : kind == kInitKind       ? kInitQueue
                                                                      : kNormalQueue);
            if (queue != nullptr)
                queue->queueActions(player, block->data, actions.position, owner, ActionRecord::kPlainActions,
                                    owner->scriptPlayer(), nullptr, actions.length, nullptr);
        }
        if (reader.formatError())
            player->setContentError();
    }
    return matched;
}

bool ClipActionList::hasActionAt(const uint8_t* code, int32_t mode) const {
    if (mode == 0 || mode == 2)
        return true;
    if (mode != -1)
        return false;
    for (const Block* block = m_head; block != nullptr; block = block->next) {
        ClipActionReader reader(block->data, block->firstRecord, block->firstRecord + block->bytesAfter,
                                block->swfVersion);
        uint32_t events = 0;
        ButtonActionList actions;
        while (reader.next(events, actions)) {
            if ((events & kLoadOrEnterFrame) != 0 && block->data + actions.position == code)
                return true;
        }
    }
    return false;
}
