// The per-frame pass of queued script work: the script objects of placed
// nodes are constructed in display-list order (parents before children),
// the frame scripts of timelines that reached a new frame run, and the
// frame events go to their listeners; content roots that got their script
// objects then hear "init".
#include "PlayerLibraryConstants.h"
#include "content/LoaderInfoObject.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/FrameLabelObject.h"
#include "display/MovieClipObject.h"
#include "display/SObject.h"
#include "memory/GCBase.h"
#include "memory/RCList.h"
#include "player/CorePlayer.h"
#include "player/ListenerLists.h"
#include "player/script/ContentScripts.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/ScriptTimeoutGuard.h"
#include "player/script/UncaughtErrors.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/events/EventDispatcherObject.h"
#include "player/script/events/PlayerClassCheck.h"
#include "vm/exec/TryFrame.h"

namespace PlayerScript {

namespace {

enum class QueueMode { kConstruct, kFrameScripts };

// Where the ordering walk of a queued node starts: the node itself when
// script made it, else its nearest ordering-root ancestor (or the topmost).
SObject* orderingStart(SObject* node) {
    if (node->hasFlag(SObject::kScriptCreated))
        return node;
    SObject* start = node;
    while (!start->isOrderingRoot() && start->parent() != nullptr)
        start = start->parent();
    return start;
}

// Appends the marked nodes of the subtree in pre-order, clearing the marks.
void collectMarked(SObject* node, TXgc::GCList<SObject>& queue) {
    if (node->hasFlag(SObject::kQueuedForOrdering)) {
        node->setFlag(SObject::kQueuedForOrdering, false);
        queue.add(node);
    }
    for (SObject* child = node->firstChild(); child != nullptr; child = child->nextSibling())
        collectMarked(child, queue);
}

// Puts the queue in display-list order; a node queued twice appears once.
void orderQueue(PlayerAvmCore* core, TXgc::GCList<SObject>& queue, QueueMode mode) {
    TXgc::GCList<SObject> starts(core->gc(), 0);
    for (uint32_t i = 0; i < queue.length(); i++) {
        SObject* node = queue.get(i);
        if (node == nullptr || (mode == QueueMode::kFrameScripts && !wantsFrameScripts(core, node)))
            continue;
        node->setFlag(SObject::kQueuedForOrdering, true);
        SObject* start = orderingStart(node);
        if (starts.indexOf(start) < 0)
            starts.add(start);
    }
    queue.clear();
    for (uint32_t i = 0; i < starts.length(); i++)
        collectMarked(starts.get(i), queue);
}

// The content whose root timeline drives the node as its root node, when
// that timeline still plays.
ScriptPlayer* contentOfRootNode(SObject* node) {
    ScriptThread* thread = node->thread();
    ScriptPlayer* content = thread != nullptr ? thread->scriptPlayer() : nullptr;
    if (content == nullptr || content != thread || content->rootNode() != node ||
        (thread->flags() & ScriptThread::kFrozen) != 0)
        return nullptr;
    return content;
}

// A named node's object becomes the property of that name of its parent's
// object. A content root's name ("root1") is the engine's, not the
// timeline's: it binds nothing.
void bindInstanceName(PlayerAvmCore* core, SObject* node, Nerith::ScriptInstance* object) {
    SObject* parent = node->parent();
    Nerith::ScriptInstance* parentObject = parent != nullptr ? parent->scriptObject() : nullptr;
    const std::string_view name = node->name();
    if (parentObject == nullptr || name.empty())
        return;
    Nerith::String* key = core->internStringUTF8(name.data(), int32_t(name.size()));
    PlayerToplevel::of(parentObject)->setPublicProperty(parentObject->toValue(), key, object->toValue());
}

void constructQueuedNode(PlayerAvmCore* core, SObject* node, TXgc::GCList<SObject>& contentRoots) {
    Nerith::tryCatch(
        core, Nerith::TryFrame::kReportUncaught,
        [&] {
            if (core->player()->isQuitRequested() || node->scriptObject() != nullptr)
                return;
            Nerith::ScriptInstance* object = createScriptObjectForNode(core, node, true);
            if (object == nullptr)
                return;
            if (contentOfRootNode(node) != nullptr) {
                contentRoots.add(node);
                return;
            }
            bindInstanceName(core, node, object);
        },
        [&](Nerith::Exception* exception) { reportUncaughtException(core, exception, nullptr, nullptr); });
    node->setFlag(SObject::kQueuedForConstruction, false);
}

// The nodes queued while a frame script ran, constructed in their order.
void drainConstructions(PlayerAvmCore* core, TXgc::GCList<SObject>& contentRoots) {
    TXgc::GCList<SObject>& constructions = core->constructionQueue();
    for (uint32_t next = 0; next < constructions.length(); next++) {
        if (SObject* node = constructions.get(next)) {
            constructions.set(next, nullptr);
            constructQueuedNode(core, node, contentRoots);
        }
    }
    constructions.clear();
}

void runQueue(PlayerAvmCore* core, TXgc::GCList<SObject>& queue, QueueMode mode,
              TXgc::GCList<SObject>& contentRoots) {
    if (queue.length() == 0)
        return;
    orderQueue(core, queue, mode);
    // Read in order while construction may append more nodes, and emptied
    // at the end: taking each from the front would move the rest every
    // time.
    for (uint32_t next = 0; next < queue.length(); next++) {
        SObject* node = queue.get(next);
        if (node == nullptr)
            continue;  // taken off by a rewind meanwhile
        // Off the queue before its script runs: a navigation inside may run
        // the queue again.
        queue.set(next, nullptr);
        if (mode == QueueMode::kConstruct) {
            constructQueuedNode(core, node, contentRoots);
            continue;
        }
        if (MovieClipObject* clip = MovieClipObject::ofNode(core, node)) {
            ScriptThread* timeline = node->thread();
            const bool own = timeline != nullptr && timeline->rootNode() == node;
            clip->runFrameScript(own ? timeline->currentFrame() : -1);
            clip->applyPendingNavigation();
        }
        drainConstructions(core, contentRoots);
    }
    queue.clear();
}

// The root's LoaderInfo tells its listeners that the content's first frame
// has its script objects.
void dispatchRootInit(PlayerAvmCore* core, SObject* root) {
    ScriptPlayer* content = contentOfRootNode(root);
    DisplayList* list = root->getDisplayList();
    Nerith::ScriptInstance* object = root->scriptObject();
    if (content == nullptr || list == nullptr || root->parent() != list->root() || object == nullptr ||
        PlayerToplevel::of(object)->getDomain() != content->getToplevel()->getDomain())
        return;
    Nerith::tryCatch(
        core, Nerith::TryFrame::kReportUncaught,
        [&] {
            dispatchSimpleEvent(LoaderInfoObject::forContent(core, content),
                                core->playerString(kPlayerStringInit), false, false);
        },
        [&](Nerith::Exception* exception) {
            reportUncaughtException(core, exception, content->securityContext(), content->getToplevel());
        });
}

Nerith::ScriptInstance* stageObjectOf(ScriptPlayer* content) {
    DisplayList* list = content->displayList();
    return list != nullptr ? list->stageObject() : nullptr;
}

// Sends `type` to the stage's listeners of `which` that `accepts` (a
// snapshot: listeners may come and go meanwhile).
template <class Accepts>
void broadcastToStage(PlayerAvmCore* core, Nerith::ScriptInstance* stage, DisplayList::FrameListeners which,
                      PlayerStringId type, Accepts accepts) {
    DisplayList* list =
        stage != nullptr ? static_cast<EventDispatcherObject*>(stage)->displayListOf() : nullptr;
    if (list == nullptr)
        return;
    Nerith::ScriptInstance* savedTarget = core->currentDispatchTarget();
    core->setCurrentDispatchTarget(stage);
    DisplayList::DispatcherList& listeners = list->frameListeners(which);
    TXgc::RCList<EventDispatcherObject> snapshot(core->gc(), 0);
    snapshotWeakList(listeners, snapshot);
    for (uint32_t i = 0; i < snapshot.length(); i++) {
        if (accepts(snapshot.get(i)))
            dispatchBroadcastEvent(snapshot.get(i), core->playerString(type), nullptr);
    }
    core->setCurrentDispatchTarget(savedTarget);
}

bool everyListener(EventDispatcherObject*) {
    return true;
}

// A label hears its frame as the timeline reaches it: its frame (1-based in
// its scene) plus the scene's first frame is the timeline's next frame.
bool labelOfReachedFrame(PlayerAvmCore* core, EventDispatcherObject* listener) {
    if (!isPlayerClassInstance(core, listener, PlayerLibraryAbc::FrameLabel::kClassId))
        return false;
    auto* label = static_cast<FrameLabelObject*>(listener);
    ScriptThread* timeline = label->timeline();
    return timeline != nullptr && label->get_frame() + label->sceneOffset() == timeline->currentFrame() + 1;
}

}  // namespace

void queueForConstruction(PlayerAvmCore* core, SObject* node) {
    core->constructionQueue().add(node);
    node->setFlag(SObject::kQueuedForConstruction, true);
}

void forgetQueuedConstruction(PlayerAvmCore* core, SObject* node) {
    TXgc::GCList<SObject>& queue = core->constructionQueue();
    for (uint32_t i = 0; i < queue.length(); i++) {
        SObject* queued = queue.get(i);
        if (queued != nullptr && queued->isDescendantOf(node)) {
            queued->setFlag(SObject::kQueuedForConstruction, false);
            queue.set(i, nullptr);
        }
    }
}

void queueIfParentReady(PlayerAvmCore* core, SObject* node) {
    SObject* parent = node->parent();
    if (parent != nullptr && parent->scriptObject() != nullptr && parent->childrenConstructed())
        queueForConstruction(core, node);
}

void queueFrameScripts(PlayerAvmCore* core, ScriptThread* timeline) {
    if (SObject* node = timeline->rootNode())
        core->frameScriptQueue().add(node);
}

bool wantsFrameScripts(PlayerAvmCore* core, SObject* node) {
    MovieClipObject* clip = MovieClipObject::ofNode(core, node);
    return clip != nullptr && clip->hasCurrentFrameScript();
}

void dispatchFrameConstructed(PlayerAvmCore* core, Nerith::ScriptInstance* stage) {
    broadcastToStage(core, stage, DisplayList::kFrameConstructedListeners, kPlayerStringFrameConstructed,
                     everyListener);
}

void dispatchFrameLabels(PlayerAvmCore* core, Nerith::ScriptInstance* stage) {
    broadcastToStage(core, stage, DisplayList::kFrameLabelListeners, kPlayerStringFrameLabel,
                     [core](EventDispatcherObject* listener) { return labelOfReachedFrame(core, listener); });
}

void dispatchExitFrame(PlayerAvmCore* core, Nerith::ScriptInstance* stage) {
    broadcastToStage(core, stage, DisplayList::kExitFrameListeners, kPlayerStringExitFrame, everyListener);
}

void executeQueuedActions(PlayerAvmCore* core) {
    ScriptTimeoutGuard guard(core);
    if (core->scriptsHalted())
        return;
    TXgc::GCList<SObject> contentRoots(core->gc(), 0);
    CorePlayer* player = core->player();
    const bool enclosed = core->innermostTryFrame() != nullptr;
    Nerith::TryFrame frame;
    frame.beginTry(core);
    frame.setCatchAction(Nerith::TryFrame::kTransparent);
    try {
        runQueue(core, core->constructionQueue(), QueueMode::kConstruct, contentRoots);
        for (ScriptPlayer* content = player->rootPlayer(); content != nullptr;
             content = content->nextLevel()) {
            dispatchFrameConstructed(core, stageObjectOf(content));
            dispatchFrameLabels(core, stageObjectOf(content));
        }
        runQueue(core, core->frameScriptQueue(), QueueMode::kFrameScripts, contentRoots);
        for (ScriptPlayer* content = player->rootPlayer(); content != nullptr; content = content->nextLevel())
            dispatchExitFrame(core, stageObjectOf(content));
        frame.endTry();
    } catch (const Nerith::ScriptThrow&) {
        Nerith::Exception* exception = core->pendingException();
        frame.beginCatch();
        if (enclosed)
            core->throwException(exception);
        return;
    }
    while (contentRoots.length() > 0)
        dispatchRootInit(core, contentRoots.removeAt(0));
}

}  // namespace PlayerScript
