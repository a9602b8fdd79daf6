// ServerSocketListener: the listening endpoint of a script ServerSocket. Its
// accept thread waits on the listening descriptor, accepts, and posts each accepted descriptor to the main thread, where the
// owner makes a connected Socket of it. A descriptor whose message meets a
// closed endpoint is closed.
//
// Closing wakes the thread. The owner's close then ends it and the
// listening descriptor on the main thread (shutdown); after the player's
// shutdown closed the endpoint (with the endpoint list locked, which the
// thread needs to post) they end when the endpoint is reaped.
#pragma once

#include <cstdint>
#include <string>

#include "net/socket/ListeningSocket.h"
#include "net/socket/PolledSocketEndpoint.h"

class ServerSocketListener final : public PolledSocketEndpoint {
public:
    class Owner {
    public:
        virtual void onAccepted(int descriptor) = 0;
        // The endpoint was closed from outside (the player's shutdown).
        virtual void onListenerClosed() = 0;

    protected:
        ~Owner() = default;
    };
    enum BindResult : int32_t { kBound = 0, kNoAddress = 1, kBindFailed = 2 };

    ServerSocketListener(MessageQueue& player, Owner* owner);

    // A numeric host only (no name is looked up); IPv6 addresses bind
    // IPv6-only.
    BindResult bind(const char* host, int32_t port);
    // Starts the accept thread.
    bool listen(int backlog);
    bool localAddress(std::string& text, int32_t& port) const;
    // Main thread: ends the thread and the descriptor and forgets the owner
    // (no callback follows); the endpoint is closed.
    void shutdown();
    Owner* owner() const { return m_owner; }
    void forgetOwner() { m_owner = nullptr; }

protected:
    ~ServerSocketListener() override;
    void onClosedFromOutside() override;

private:
    void acceptLoop();

    Owner* m_owner;
    ListeningSocket m_socket;
    PassiveAddresses m_addresses;
};
