// Legacy clip events and action tags of a timeline. No legacy byte code
// runs in this system: events and tags only queue entries on the player's
// action queues (which the frame loop empties unrun), and clips that act as
// buttons jump to the frames labelled for their button events.
#include <algorithm>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/DisplayList.h"
#include "legacy/ScriptObject.h"
#include "memory/GCBase.h"
#include "player/ActionList.h"
#include "player/CorePlayer.h"
#include "player/legacy/ClipActionList.h"
#include "player/legacy/ClipEvents.h"

namespace {

// The events script content's timelines still hear: load and data.
constexpr uint32_t kScriptContentEvents = kClipEventLoad | kClipEventData;
// The button events (press to drag out): a clip with handlers for any of
// them acts as a button.
constexpr uint32_t kButtonEvents = 0x1FC00;
constexpr int kFirstButtonClipVersion = 6;
// Clip-action event flags take 32 bits from this version on, 16 before.
constexpr int32_t kFirstWideFlagsVersion = 6;

// The frame label a button-like clip shows for the event of index n, or
// null; a drag out shows "_over" while the pointer is still over the clip.
const char* buttonFrameLabel(int32_t index, bool pointerOver) {
    switch (index) {
        case 10:
        case 15:
            return "_down";
        case 11:
        case 13:
            return "_over";
        case 12:
        case 14:
            return "_up";
        case 16:
            return pointerOver ? "_over" : "_up";
        default:
            return nullptr;
    }
}

}  // namespace

int ScriptThread::handleClipEvent(uint32_t event, bool pointerOver, ActionList* actions) {
    ScriptPlayer* content = m_scriptPlayer;
    if (content == nullptr)
        return 0;
    if (content->isScriptVersion3() && (event & kScriptContentEvents) == 0)
        return 0;
    if (event == kEnterFrameClipEvent)
        m_oneShotClipEvents = 0;
    if ((event & kClipEventSelfBits) != 0) {
        if ((m_oneShotClipEvents & event) != 0)
            return 0;
    } else if ((event & kClipEventExclusiveBits) == 0) {
        return 0;
    }
    m_oneShotClipEvents |= event;

    // The place record's clip actions for the event, in any version.
    int result = 0;
    if (ClipActionList* clipActions = m_clipActions.get())
        result = clipActions->dispatch(event, 0, 0, actions) ? 1 : 0;

    const int32_t index = clipEventBitIndex(event);
    if (content->getSwfVersion() < kFirstButtonClipVersion || index < 0)
        return result;
    ScriptObject* legacy = legacyObject();
    const uint32_t handled = legacy != nullptr ? legacy->eventMask() : 0;
    if ((handled & kButtonEvents) != 0) {
        if (const char* label = buttonFrameLabel(index, pointerOver)) {
            const int32_t frame = findFrameLabel(label, 0, false);
            if (frame >= 0)
                gotoFrame(frame);
        }
    }
    bool heard = (handled & event) != 0 || event == kClipEventLoad;
    // Key events go to the focused clip only.
    if ((event & (kClipEventKeyDown | kClipEventKeyUp)) != 0 && m_displayList.get() != nullptr)
        heard = heard && m_displayList->focusNode() == m_rootNode.get();
    if (!heard)
        return result;
    ActionList* queue =
        actions != nullptr ? actions
                           : m_player->actionQueue(event == kClipEventInitialize ? ClipActionList::kInitQueue
                                                                                 : ClipActionList::kNormalQueue);
    if (queue == nullptr)
        return result;
    queue->queueActions(m_player, nullptr, 0, this, index, content, nullptr, ActionRecord::kNoLengthLimit, nullptr);
    return 1;
}

void ScriptThread::fireConstructEvent() {
    // Script content never hears construct: no list to make.
    if (m_scriptPlayer == nullptr || m_scriptPlayer->isScriptVersion3())
        return;
    ActionList* actions = ActionList::create(TXgc::GCBase::gcOf(this));
    if (handleClipEvent(kClipEventConstruct, false, actions) == 0)
        return;
    actions->moveActionsOf(this, m_player->actionQueue(ClipActionList::kConstructQueue), false);
    m_player->processActionQueues(0);
}

void ScriptThread::queueDoAction() {
    ScriptPlayer* content = m_scriptPlayer;
    if (isSeeking() || content == nullptr || content->isScriptVersion3())
        return;
    m_player->actionQueue(ClipActionList::kNormalQueue)
        ->queueActions(m_player, m_parser.data(), m_parser.position, this, ActionRecord::kPlainActions, content,
                       nullptr, m_parser.end - m_parser.position, nullptr);
}

void ScriptThread::doInitAction() {
    ScriptPlayer* content = m_scriptPlayer;
    if (content == nullptr || content->isScriptVersion3() || m_parser.end - m_parser.position < 2)
        return;
    SCharacter* sprite = content->findCharacter(m_parser.getUI16());
    if (sprite == nullptr || sprite->kind() != SCharacter::kSprite || sprite->initActionsQueued)
        return;
    m_player->actionQueue(ClipActionList::kInitQueue)
        ->queueActions(m_player, m_parser.data(), m_parser.position, this, ActionRecord::kPlainActions, content,
                       sprite, m_parser.end - m_parser.position, nullptr);
    sprite->initActionsQueued = true;
}

void ScriptThread::setClipActions(int32_t start, int32_t end) {
    ScriptPlayer* content = m_scriptPlayer;
    const int32_t length = std::min(end, m_parser.bufferLength());
    if (content == nullptr || m_parser.data() == nullptr || start < 0 || start >= length) {
        m_clipActions = nullptr;
        return;
    }
    // The field's event flags, which the place record read already, stand
    // just before its records.
    const int32_t version = content->getSwfVersion();
    const int32_t fieldStart = start - (version >= kFirstWideFlagsVersion ? 4 : 2);
    if (fieldStart < 0) {
        m_clipActions = nullptr;
        return;
    }
    ClipActionList* list = ClipActionList::create(TXgc::GCBase::gcOf(this));
    list->setOwner(this);
    list->addBlock(m_parser.data(), length, fieldStart, version);
    m_clipActions = list;
}
