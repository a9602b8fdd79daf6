// LoaderObject::stopContent: what unloadAndStop does to the content before
// it leaves the Loader. The content's objects may live on while script
// holds them, but nothing of the content runs or sounds any more: its
// timelines stand, its timers, sounds and connections end, and the stage
// forgets the listeners its code added.
#include <vector>

#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/LoaderObject.h"
#include "display/NodeCacheSurface.h"
#include "display/SObject.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/events/EventDispatcherObject.h"

namespace PlayerScript {

void LoaderObject::stopContent(SObject* node) {
    std::vector<ScriptPlayerHandle*> met;
    stopSubtree(node, nullptr, met);
    // Closing a connection runs its status handlers, which may change the
    // display tree: the walk is over before any of them runs, and a content
    // gone meanwhile reads null through its handle.
    for (ScriptPlayerHandle* handle : met) {
        if (ScriptPlayer* content = handle->content)
            playerCore()->player()->stopWorkOfContent(content);
        ScriptPlayerHandle::release(handle);
    }
}

void LoaderObject::stopSubtree(SObject* node, ScriptPlayer* content, std::vector<ScriptPlayerHandle*>& met) {
    if (node == nullptr)
        return;
    node->freeRenderCache();
    if (NodeCacheSurface* surface = node->cacheSurface())
        surface->releaseCanvas();
    ScriptThread* timeline = node->thread();
    if (timeline != nullptr) {
        timeline->stop();
        timeline->stopStreamSound();
        playerCore()->player()->cancelQueuedActionsOf(timeline);
    }

    // A content's root node carries the content itself as its timeline.
    ScriptPlayer* own = content;
    if (timeline != nullptr && (timeline->scriptPlayer() == timeline || own == nullptr))
        own = timeline->scriptPlayer();
    if (own != nullptr && own != content) {
        own->setSymbolTables(nullptr);
        if (auto* stage = static_cast<EventDispatcherObject*>(playerCore()->getStageObject()))
            stage->removeListenersOfContent(own);
        ScriptPlayerHandle* handle = own->getScriptPlayerHandle();
        handle->count++;
        met.push_back(handle);
    }

    for (SObject* child = node->firstChild(); child != nullptr; child = child->nextSibling())
        stopSubtree(child, own, met);
}

}  // namespace PlayerScript
