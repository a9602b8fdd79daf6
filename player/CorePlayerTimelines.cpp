// The player's action queues and its table of timelines.
#include "content/ScriptThread.h"
#include "player/ActionList.h"
#include "player/CorePlayer.h"

ActionList* CorePlayer::actionQueue(uint32_t which) {
    if (m_actionQueues[which].get() == nullptr)
        m_actionQueues[which] = ActionList::create(m_gc);
    return m_actionQueues[which];
}

void CorePlayer::clearActionQueues() {
    for (TXgc::GCMember<ActionList>& queue : m_actionQueues) {
        if (queue.get() != nullptr)
            queue->clear();
    }
}

void CorePlayer::forgetTimeline(ScriptThread* timeline) {
    cancelQueuedActionsOf(timeline);
    m_timelines.remove(timeline);
}

void CorePlayer::cancelQueuedActionsOf(ScriptThread* timeline) {
    for (TXgc::GCMember<ActionList>& queue : m_actionQueues) {
        if (queue.get() != nullptr)
            queue->cancelActionsOf(timeline);
    }
}
