// Legacy clip events and action tags of a timeline. No legacy byte code
// runs in this system: events and tags only queue entries on the player's
// action queues (which the frame loop empties unrun), and clips that act as
// buttons jump to the frames labelled for their button events.
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/DisplayList.h"
#include "legacy/ScriptObject.h"
#include "player/ActionList.h"
#include "player/CorePlayer.h"
#include "player/legacy/ClipEvents.h"

namespace {

constexpr uint32_t kLoadEvent = 0x1;
constexpr uint32_t kMouseDownEvent = 0x40;
constexpr uint32_t kMouseUpEvent = 0x80;
constexpr uint32_t kInitializeEvent = 0x200;
constexpr uint32_t kConstructEvent = 0x40000;
// The events script content's timelines still hear: load and key up.
constexpr uint32_t kScriptContentEvents = 0x101;
// The button events (press to drag out): a clip with handlers for any of
// them acts as a button.
constexpr uint32_t kButtonEvents = 0x1FC00;
constexpr int kFirstButtonClipVersion = 6;

// The player's queues by role.
constexpr uint32_t kNormalQueue = 0;
constexpr uint32_t kInitQueue = 1;
constexpr uint32_t kConstructQueue = 3;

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

    const int32_t index = clipEventBitIndex(event);
    if (content->getSwfVersion() < kFirstButtonClipVersion || index < 0)
        return 0;
    ScriptObject* legacy = legacyObject();
    const uint32_t handled = legacy != nullptr ? legacy->eventMask() : 0;
    if ((handled & kButtonEvents) != 0) {
        if (const char* label = buttonFrameLabel(index, pointerOver)) {
            const int32_t frame = findFrameLabel(label, 0, false);
            if (frame >= 0)
                gotoFrame(frame);
        }
    }
    bool heard = (handled & event) != 0 || event == kLoadEvent;
    if ((event & (kMouseDownEvent | kMouseUpEvent)) != 0 && m_displayList.get() != nullptr)
        heard = heard && m_displayList->focusNode() == m_rootNode.get();
    if (!heard)
        return 0;
    ActionList* queue = actions != nullptr ? actions
                                           : m_player->actionQueue(event == kInitializeEvent ? kInitQueue : kNormalQueue);
    if (queue == nullptr)
        return 0;
    queue->queueActions(m_player, nullptr, 0, this, index, content, nullptr, ActionRecord::kNoLengthLimit, nullptr);
    return 1;
}

void ScriptThread::fireConstructEvent() {
    ActionList* actions = ActionList::create(TXgc::GCBase::gcOf(this));
    if (handleClipEvent(kConstructEvent, false, actions) == 0)
        return;
    actions->moveActionsOf(this, m_player->actionQueue(kConstructQueue), false);
    m_player->processActionQueues(0);
}

void ScriptThread::queueDoAction() {
    ScriptPlayer* content = m_scriptPlayer;
    if (isSeeking() || content == nullptr || content->isScriptVersion3())
        return;
    m_player->actionQueue(kNormalQueue)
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
    m_player->actionQueue(kInitQueue)
        ->queueActions(m_player, m_parser.data(), m_parser.position, this, ActionRecord::kPlainActions, content,
                       sprite, m_parser.end - m_parser.position, nullptr);
    sprite->initActionsQueued = true;
}
