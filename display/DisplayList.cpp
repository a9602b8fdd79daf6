#include "display/DisplayList.h"

#include "content/ScriptPlayer.h"
#include "display/SObject.h"
#include "display/StageSurface.h"
#include "memory/GC.h"
#include "memory/GCWeakRef.h"
#include "memory/RCList.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/ListenerLists.h"
#include "render/software/RasterTarget.h"
#include "vm/objects/ScriptInstance.h"

// One "render" registration: a dispatcher (held weakly), the security
// context that added its listener, and how often the pair was added.
class RenderListener : public TXgc::GCObject {
public:
    RenderListener(TXgc::GCWeakRef* dispatcher, SecurityContext* context)
        : m_dispatcher(dispatcher), m_context(context) {}

    bool isOf(const void* dispatcher, const SecurityContext* context) const {
        return m_dispatcher->get() == dispatcher && m_context.get() == context;
    }
    PlayerScript::EventDispatcherObject* dispatcher() const {
        return m_dispatcher->getAs<PlayerScript::EventDispatcherObject>();
    }
    SecurityContext* context() const { return m_context.get(); }
    int32_t& count() { return m_count; }

private:
    TXgc::GCMember<TXgc::GCWeakRef> m_dispatcher;
    TXgc::GCMember<SecurityContext> m_context;
    int32_t m_count = 1;
};

DisplayList::DisplayList(CorePlayer* player, SObject* root)
    : m_player(player),
      m_root(root),
      m_frameListeners{{player->gc(), 0}, {player->gc(), 0}, {player->gc(), 0}, {player->gc(), 0}},
      m_renderListeners(player->gc(), 0),
      m_renderInvalidations(player->gc(), 0),
      m_styledFields(player->gc(), 0) {
    m_displayMatrix.setIdentity(MatrixForm::Fixed);
}

DisplayList* DisplayList::create(CorePlayer* player) {
    TXgc::GC* gc = player->gc();
    SObject* root = SObject::create(gc);
    root->setFlag(SObject::kVisible, true);
    // The stage surface records dirty rectangles from the start; its
    // canvas comes with a platform view. The root node holds its count.
    auto* list = new (gc, TXgc::gcFlagHasPointers) DisplayList(player, root);
    root->setDisplayList(list);
    auto* surface = new StageSurface(list->sharedRenderHost());
    surface->active = true;
    root->setRenderSurface(surface);
    return list;
}

void DisplayList::initRootPlayer(ScriptPlayer* movie) {
    m_rootPlayer = movie;
    TimelineTable& timelines = m_player->timelineTable();
    if (movie->timelineIndex() == 0 && (timelines.length() == 0 || timelines.at(0) != movie))
        timelines.add(movie);
    attachLevel(movie);
}

SObject* DisplayList::attachLevel(ScriptPlayer* movie) {
    SObject* level = SObject::create(TXgc::GCBase::gcOf(this));
    level->setDepth(movie->levelNumber());
    level->setThread(movie);
    // A level shows like any placed node until script hides it.
    level->setFlag(SObject::kVisible, true);
    SObject* previous = nullptr;
    for (SObject* child = m_root->firstChild(); child != nullptr && child->depth() < movie->levelNumber();
         child = child->nextSibling())
        previous = child;
    m_root->linkChildAfter(previous, level);
    attachSubtree(level);
    movie->setRootNode(level);
    return level;
}

RasterTarget* DisplayList::stageSurface() const {
    return m_root->renderSurface();
}

void DisplayList::invalidateAll() {
    stageSurface()->invalidateAll();
}

void DisplayList::invalidateRect(const SRECT& rect) {
    stageSurface()->addDirtyRect(rect, true);
}

void DisplayList::setBackgroundColor(int32_t color, int32_t priority) {
    if (priority != -1 && m_backgroundPriority >= priority)
        return;
    if (color != m_backgroundColor) {
        invalidateAll();
        m_backgroundColor = color;
    }
    if (priority != -1)
        m_backgroundPriority = priority;
}

void DisplayList::setStageObject(Nerith::ScriptInstance* stage) {
    m_stageObject = stage;
}

// ---- Frame broadcast lists ----

void DisplayList::addFrameListener(FrameListeners which, PlayerScript::EventDispatcherObject* dispatcher) {
    DispatcherList& list = m_frameListeners[which];
    if (list.indexOf(dispatcher) < 0)
        list.add(dispatcher);
}

void DisplayList::removeFrameListener(FrameListeners which, PlayerScript::EventDispatcherObject* dispatcher) {
    removeFromWeakList(m_frameListeners[which], dispatcher);
}

// ---- "render" listeners ----

bool DisplayList::countsRenderRegistrations() const {
    const ScriptPlayer* movie = m_player->rootPlayer();
    return movie != nullptr && movie->getSwfVersion() > 9;
}

int32_t DisplayList::findRenderListener(PlayerScript::EventDispatcherObject* dispatcher,
                                        SecurityContext* context) const {
    for (uint32_t i = 0; i < m_renderListeners.length(); i++) {
        if (m_renderListeners.get(i)->isOf(dispatcher, context))
            return int32_t(i);
    }
    return -1;
}

void DisplayList::addRenderListener(PlayerScript::EventDispatcherObject* dispatcher,
                                    SecurityContext* context) {
    const int32_t index = findRenderListener(dispatcher, context);
    if (index >= 0) {
        if (countsRenderRegistrations())
            m_renderListeners.get(uint32_t(index))->count()++;
        return;
    }
    TXgc::GC* gc = TXgc::GCBase::gcOf(this);
    m_renderListeners.add(new (gc, TXgc::gcFlagHasPointers)
                              RenderListener(gc->getWeakRef(dispatcher), context));
}

void DisplayList::removeRenderListener(PlayerScript::EventDispatcherObject* dispatcher,
                                       SecurityContext* context) {
    const int32_t index = findRenderListener(dispatcher, context);
    if (index < 0)
        return;
    int32_t& count = m_renderListeners.get(uint32_t(index))->count();
    if (countsRenderRegistrations() && count > 1) {
        count--;
        return;
    }
    m_renderListeners.removeAt(uint32_t(index));
}

void DisplayList::snapshotRenderListeners(TXgc::RCList<PlayerScript::EventDispatcherObject>& dispatchers,
                                          TXgc::GCList<SecurityContext>& contexts) {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < m_renderListeners.length(); i++) {
        RenderListener* entry = m_renderListeners.get(i);
        if (entry->dispatcher() == nullptr)
            continue;
        if (kept != i)
            m_renderListeners.set(kept, entry);
        kept++;
    }
    m_renderListeners.setLength(kept);
    dispatchers.ensureCapacity(dispatchers.length(), kept);
    contexts.ensureCapacity(contexts.length(), kept);
    for (uint32_t i = 0; i < kept; i++) {
        dispatchers.add(m_renderListeners.get(i)->dispatcher());
        contexts.add(m_renderListeners.get(i)->context());
    }
}

int32_t DisplayList::renderListenerCount(PlayerScript::EventDispatcherObject* dispatcher,
                                         SecurityContext* context) const {
    const int32_t index = findRenderListener(dispatcher, context);
    return index >= 0 ? m_renderListeners.get(uint32_t(index))->count() : 0;
}

PlayerScript::EventDispatcherObject* DisplayList::renderListenerAt(uint32_t index) const {
    return m_renderListeners.get(index)->dispatcher();
}

SecurityContext* DisplayList::renderListenerContextAt(uint32_t index) const {
    return m_renderListeners.get(index)->context();
}
