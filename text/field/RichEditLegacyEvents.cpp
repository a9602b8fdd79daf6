// The events of a legacy (AS1/AS2) text field: its timeline's handler
// calls, queued on the player's action queue as clip events are.
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/SObject.h"
#include "player/ActionList.h"
#include "player/CorePlayer.h"
#include "player/legacy/ClipActionList.h"
#include "text/field/RichEdit.h"

namespace {

// The handler indices of "onChanged" and "onScroller" among the clip-event
// names.
constexpr int32_t kOnChangedHandler = 19;
constexpr int32_t kOnScrollerHandler = 20;

// The field's timeline when it belongs to legacy content, else null:
// fields of script content have no handler to call.
ScriptThread* legacyTimeline(SObject* node) {
    ScriptThread* timeline = node != nullptr ? node->thread() : nullptr;
    ScriptPlayer* content = timeline != nullptr ? timeline->scriptPlayer() : nullptr;
    if (content == nullptr || content->isScriptVersion3() || node->hasFlag(SObject::kScriptVersion3))
        return nullptr;
    return timeline;
}

bool isQueued(ActionList* queue, ScriptThread* timeline, int32_t handler) {
    for (ActionRecord* record = queue->head(); record != nullptr; record = record->next) {
        if (record->eventIndex == handler && record->target.get() == timeline)
            return true;
    }
    return false;
}

}  // namespace

void RichEdit::queueLegacyChanged() {
    if (ScriptThread* timeline = legacyTimeline(m_object))
        m_player->actionQueue(ClipActionList::kNormalQueue)
            ->queueActions(m_player, nullptr, 0, timeline, kOnChangedHandler, nullptr, nullptr, 0, nullptr);
}

void RichEdit::queueLegacyScroller() {
    ScriptThread* timeline = legacyTimeline(m_object);
    if (timeline == nullptr)
        return;
    // Until the queue has run it, a waiting call covers every later scroll.
    ActionList* queue = m_player->actionQueue(ClipActionList::kNormalQueue);
    if (!isQueued(queue, timeline, kOnScrollerHandler))
        queue->queueActions(m_player, nullptr, 0, timeline, kOnScrollerHandler, nullptr, nullptr, 0, nullptr);
}
