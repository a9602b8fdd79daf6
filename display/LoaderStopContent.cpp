// LoaderObject::stopContent: what unloadAndStop does to the content before
// it leaves the Loader. The content's objects may live on while script
// holds them, but nothing of the content runs or sounds any more: its
// timelines stand, its timers, sounds and connections end, and the stage
// forgets the listeners its code added.
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/LoaderObject.h"
#include "display/NodeCacheSurface.h"
#include "display/SObject.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/events/EventDispatcherObject.h"

namespace PlayerScript {

void LoaderObject::stopContent(SObject* node, ScriptPlayer* content) {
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
    if (timeline != nullptr && timeline->scriptPlayer() == timeline)
        own = timeline->scriptPlayer();
    else if (own == nullptr && timeline != nullptr)
        own = timeline->scriptPlayer();
    if (own != nullptr && own != content) {
        playerCore()->player()->stopWorkOfContent(own);
        own->setSymbolTables(nullptr);
        if (auto* stage = static_cast<EventDispatcherObject*>(playerCore()->getStageObject()))
            stage->removeListenersOfContent(own);
    }

    for (SObject* child = node->firstChild(); child != nullptr; child = child->nextSibling())
        stopContent(child, own);
}

}  // namespace PlayerScript
