// ExtensionContextHandle: what native extension code knows a context by. It
// is the context's endpoint of the player's asynchronous messages (status
// events from any thread reach the main thread through it), holds its
// context weakly, and is among the live handles until the context is
// disposed. The async manager deletes it once it is closed.
#pragma once

#include <atomic>
#include <memory>

#include "player/util/NetworkASync.h"

namespace TXgc {
class GCRoot;
class GCWeakRef;
}  // namespace TXgc

namespace PlayerScript {
class ExtensionContextObject;
}

class ExtensionContextHandle final : public NetworkASync {
public:
    ExtensionContextHandle(MessageQueue& player, PlayerScript::ExtensionContextObject* context);
    ExtensionContextHandle(const ExtensionContextHandle&) = delete;
    ExtensionContextHandle& operator=(const ExtensionContextHandle&) = delete;

    // The context while it lives, else null. On the main thread.
    PlayerScript::ExtensionContextObject* context() const;
    // Closes the endpoint and leaves the live handles: status events are
    // refused from now on.
    void dispose();

    // From any thread: queues a "status" event for the context; false when
    // the handle is not live (disposed or deleted) or the heap aborts.
    static bool queueStatusEvent(ExtensionContextHandle* handle, const char* code, const char* level);

protected:
    ~ExtensionContextHandle() override;

private:
    TXgc::GCWeakRef* m_context = nullptr;
    std::unique_ptr<TXgc::GCRoot> m_contextRoot;
};
