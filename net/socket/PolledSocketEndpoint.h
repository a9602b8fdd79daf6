// PolledSocketEndpoint: an endpoint served by one thread of its own that
// waits with poll on a socket descriptor and a wake-up descriptor (closing a
// descriptor does not end a blocked wait on Linux). The base owns the wake
// descriptor, the thread and the shutdown path; a subclass owns its socket
// and its owner, and says what a close from outside (the player's shutdown)
// tells that owner.
//
// A subclass's destructor stops the thread before it closes its socket, so
// the thread never polls a closed (or reused) descriptor.
#pragma once

#include <functional>
#include <thread>

#include "player/util/NetworkASync.h"

class PolledSocketEndpoint : public NetworkASync {
protected:
    enum class Wait { kReadable, kWoken, kFailed };

    explicit PolledSocketEndpoint(MessageQueue& player);
    ~PolledSocketEndpoint() override;

    bool threadRunning() const { return m_thread.joinable(); }
    bool canStartThread() const { return m_wakeDescriptor != -1 && !m_thread.joinable(); }
    // The endpoint is busy until the loop returns.
    void startThread(std::function<void()> loop);
    // Blocks until the descriptor is readable or the endpoint is woken or
    // closed; interrupted waits are retried.
    Wait waitReadable(int descriptor);
    // Waits up to `milliseconds` unless woken first.
    void pauseUnlessWoken(int milliseconds);
    // Wakes the thread and waits for it to end.
    void stopThread();
    // Main thread: no callback follows; the endpoint is closed and its
    // thread has ended.
    void shutDownThread();

    // A close from outside, not through shutDownThread.
    virtual void onClosedFromOutside() = 0;

private:
    void onClose() final;
    void wake();

    int m_wakeDescriptor = -1;
    std::thread m_thread;
    bool m_shutDown = false;
};
