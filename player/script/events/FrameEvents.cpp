// The frame broadcasts of the script core: the events that go to listener
// lists of a stage or of the player rather than along the display list.
#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/StageObject.h"
#include "extensions/stagetext/StageTextImplObject.h"
#include "extensions/webview/StageWebViewImplObject.h"
#include "media/video/script/VideoRenderStates.h"
#include "memory/GCBase.h"
#include "memory/GCList.h"
#include "memory/RCList.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/ListenerLists.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerCompatibilityFlags.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/events/EventDispatcherObject.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

using DispatcherSnapshot = TXgc::RCList<EventDispatcherObject>;

void broadcast(TXgc::GC* gc, TXgc::WeakRefList<EventDispatcherObject>& list, Nerith::String* type,
               Nerith::ScriptInstance* target = nullptr) {
    DispatcherSnapshot listeners(gc, 0);
    snapshotWeakList(list, listeners);
    for (uint32_t i = 0; i < listeners.length(); i++)
        dispatchBroadcastEvent(listeners.get(i), type, target);
}

}  // namespace

void PlayerAvmCore::dispatchEnterFrame(DisplayList* displayList) {
    broadcast(gc(), displayList->frameListeners(DisplayList::kEnterFrameListeners),
              playerString(kPlayerStringEnterFrame));
    // A stage that was asked for its stage-video availability hears it now.
    if (auto* stage = static_cast<StageObject*>(displayList->stageObject()))
        stage->deliverPendingStageVideoAvailability();
    // What the codecs noted while the last frame drew.
    if (m_player != nullptr)
        if (std::shared_ptr<ActiveVideos> videos = m_player->videoActivity())
            deliverVideoRenderStates(this, *videos);
}

void PlayerAvmCore::dispatchActivate(bool activate) {
    broadcast(gc(),
              m_player->broadcastListeners(activate ? CorePlayer::kActivateListeners
                                                    : CorePlayer::kDeactivateListeners),
              playerString(activate ? kPlayerStringActivate : kPlayerStringDeactivate));
}

void PlayerAvmCore::dispatchActivateTo(Nerith::ScriptInstance* object, bool activate) {
    dispatchSimpleEvent(static_cast<EventDispatcherObject*>(object),
                        playerString(activate ? kPlayerStringActivate : kPlayerStringDeactivate), false,
                        false);
}

void PlayerAvmCore::dispatchThrottle(Nerith::String* state, double targetFrameRate) {
    DispatcherSnapshot listeners(gc(), 0);
    snapshotWeakList(m_player->broadcastListeners(CorePlayer::kThrottleListeners), listeners);
    const bool resume = state != nullptr && state->equals(playerString(kPlayerStringResume));
    if (!resume)
        m_throttled = true;
    if (!resume || m_throttled) {
        Nerith::String* type = playerString(kPlayerStringThrottle);
        for (uint32_t i = 0; i < listeners.length(); i++)
            dispatchBroadcastEventOfClass(
                listeners.get(i), PlayerLibraryAbc::ThrottleEvent::kClassId, type, nullptr,
                {state != nullptr ? Nerith::stringValue(state) : Nerith::kNullObjectValue,
                 doubleToValue(targetFrameRate)});
    }
    if (resume)
        m_throttled = false;
}

void PlayerAvmCore::dispatchStageEvent(Nerith::ScriptInstance* stage, Nerith::String* type) {
    if (stage != nullptr)
        dispatchSimpleEvent(static_cast<EventDispatcherObject*>(stage), type, false, false);
}

void PlayerAvmCore::onStageResize(Nerith::ScriptInstance* stage) {
    dispatchStageEvent(stage, playerString(kPlayerStringResize));
    if (stage != nullptr) {
        StageTextImplObject::stageGeometryChanged(static_cast<StageObject*>(stage));
        StageWebViewImplObject::stageGeometryChanged(static_cast<StageObject*>(stage));
    }
    ScriptPlayer* root = m_player->rootPlayer();
    if (stage != nullptr && root != nullptr && root->getSwfVersion() >= 12)
        dispatchRender(static_cast<StageObject*>(stage)->displayList());
}

void PlayerAvmCore::dispatchRender(DisplayList* displayList) {
    if (m_renderInProgress || displayList == nullptr)
        return;
    m_renderInProgress = true;
    struct RenderPassEnd {
        bool& inProgress;
        ~RenderPassEnd() { inProgress = false; }
    } end{m_renderInProgress};
    DispatcherSnapshot listeners(gc(), 0);
    TXgc::GCList<SecurityContext> contexts(gc(), 0);
    displayList->snapshotRenderListeners(listeners, contexts);
    if (displayList->renderInvalidationCount() == 0)
        return;
    Nerith::String* type = playerString(kPlayerStringRender);
    for (uint32_t i = 0; i < listeners.length(); i++) {
        EventDispatcherObject* listener = listeners.get(i);
        if (!listener->isOnStage())
            continue;
        SecurityContext* context = contexts.get(i);
        for (uint32_t j = 0; j < displayList->renderInvalidationCount(); j++) {
            SecurityContext* requester = displayList->renderInvalidationAt(j);
            if (requester != nullptr && context != nullptr && requester->canAccess(context, 0) &&
                context->canAccess(requester, 0)) {
                dispatchBroadcastEvent(listener, type, nullptr);
                break;
            }
        }
    }
    displayList->clearRenderInvalidations();
}

void PlayerAvmCore::dispatchFullScreen(Nerith::ScriptInstance* stage, bool fullScreen, bool interactive) {
    if (stage != nullptr)
        dispatchEventOfClass(static_cast<EventDispatcherObject*>(stage),
                             PlayerLibraryAbc::FullScreenEvent::kClassId,
                             playerString(kPlayerStringFullScreen), false, false,
                             {Nerith::booleanValue(fullScreen), Nerith::booleanValue(interactive)});
}

bool PlayerAvmCore::allCompleteListenersActive() {
    if (hasDebuggerObject())
        return true;
    PlayerCodeContext* context = PlayerCodeContext::from(currentCodeContext());
    return context != nullptr && (context->playerFlags().word & kAllCompleteFlag) != 0;
}

void PlayerAvmCore::addAllCompleteListener(EventDispatcherObject* listener) {
    if (allCompleteListenersActive() && m_allCompleteListeners.indexOf(listener) < 0)
        m_allCompleteListeners.add(listener);
}

void PlayerAvmCore::dispatchAllComplete(Nerith::ScriptInstance* target) {
    if (!allCompleteListenersActive())
        return;
    m_allCompleteListeners.removeCollected();
    broadcast(gc(), m_allCompleteListeners, playerString(kPlayerStringAllComplete), target);
}

}  // namespace PlayerScript
