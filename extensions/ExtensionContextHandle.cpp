#include "extensions/ExtensionContextHandle.h"

#include <string>
#include <unordered_set>

#include "extensions/ExtensionContextObject.h"
#include "memory/GCBase.h"
#include "memory/GCHeap.h"
#include "memory/GCRoot.h"
#include "memory/GCWeakRef.h"
#include "platform/ios/system/PlatformCriticalSection.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/util/ASyncManager.h"
#include "player/util/NetworkASyncMessage.h"

namespace {

// The handles of the contexts not disposed, for the threads that post
// status events: a handle outside the set is refused.
struct LiveContextHandles {
    PlatformCriticalSection lock;
    std::unordered_set<const ExtensionContextHandle*> handles;
};

LiveContextHandles& liveContextHandles() {
    static LiveContextHandles* live = new LiveContextHandles;
    return *live;
}

void addLiveHandle(const ExtensionContextHandle* handle) {
    LiveContextHandles& live = liveContextHandles();
    CriticalSectionHolder hold(&live.lock);
    live.handles.insert(handle);
}

void removeLiveHandle(const ExtensionContextHandle* handle) {
    LiveContextHandles& live = liveContextHandles();
    CriticalSectionHolder hold(&live.lock);
    live.handles.erase(handle);
}

// A status event in flight: copies of the two texts, delivered on the main
// thread to the context while it lives.
class ExtensionStatusMessage final : public NetworkASyncMessageImpl {
public:
    ExtensionStatusMessage(const char* code, const char* level) : m_code(code), m_level(level) {}

    void deliver(NetworkASync* endpoint) override {
        PlayerScript::ExtensionContextObject* context =
            static_cast<ExtensionContextHandle*>(endpoint)->context();
        if (context == nullptr)
            return;
        PlayerScript::PlayerAvmCore* core = context->playerCore();
        PlayerScript::dispatchStatusEvent(context, core->internCString("status"), false, false,
                                          core->newStringUTF8(m_code.c_str(), int32_t(m_code.size())),
                                          core->newStringUTF8(m_level.c_str(), int32_t(m_level.size())));
    }

private:
    const std::string m_code;
    const std::string m_level;
};

}  // namespace

ExtensionContextHandle::ExtensionContextHandle(MessageQueue& player,
                                               PlayerScript::ExtensionContextObject* context)
    : NetworkASync(player) {
    m_contextRoot.reset(new TXgc::GCRoot(TXgc::GCBase::gcOf(context), &m_context, sizeof m_context));
    m_context = TXgc::GCBase::of(context)->getWeakRef(context);
    addLiveHandle(this);
}

ExtensionContextHandle::~ExtensionContextHandle() {
    if (PlayerScript::ExtensionContextObject* context = this->context())
        context->handleReleased();
    m_context = nullptr;
    removeLiveHandle(this);
}

PlayerScript::ExtensionContextObject* ExtensionContextHandle::context() const {
    return m_context != nullptr ? static_cast<PlayerScript::ExtensionContextObject*>(m_context->get())
                                : nullptr;
}

void ExtensionContextHandle::dispose() {
    close();
    removeLiveHandle(this);
}

bool ExtensionContextHandle::queueStatusEvent(ExtensionContextHandle* handle, const char* code,
                                              const char* level) {
    if (TXgc::GCHeap::isInAbortState())
        return false;
    ASyncManager* manager = nullptr;
    int32_t id = 0;
    {
        LiveContextHandles& live = liveContextHandles();
        CriticalSectionHolder hold(&live.lock);
        if (live.handles.count(handle) == 0)
            return false;
        manager = &handle->manager();
        id = handle->id();
    }
    // The manager's lock keeps the endpoint from being reaped while the
    // message is posted; a closed one deletes it.
    auto* message = new ExtensionStatusMessage(code, level);
    CriticalSectionHolder hold(&manager->lock());
    if (NetworkASync* endpoint = manager->findOpen(id)) {
        endpoint->postMessage(message);
        return true;
    }
    delete message;
    return false;
}
