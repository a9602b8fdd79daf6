// UdpSocketEndpoint: the datagram socket behind a script DatagramSocket. It
// owns one non-blocking UDP descriptor and, once receiving starts, a receive
// thread that waits on it and posts the datagrams it finds to the main
// thread, where the owner hears each in the order they came.
//
// The descriptor is made by bindTo before the thread starts and closed only
// after the thread has ended, so both threads read it without a lock. The
// owner is read and cleared on the main thread only.
#pragma once

#include <netdb.h>

#include <cstdint>
#include <string>

#include "net/socket/PolledSocketEndpoint.h"

class UdpSocketEndpoint final : public PolledSocketEndpoint {
public:
    class Owner {
    public:
        // A datagram arrived; `bytes` is the owner's to free with std::free.
        virtual void onData(uint8_t* bytes, uint32_t length, const std::string& sourceAddress,
                            int32_t sourcePort, const std::string& localAddress, int32_t localPort) = 0;
        // A send failed as too long for the socket (posted by reportTooLong).
        virtual void onTooLong() = 0;
        // The endpoint was closed from outside (the player's shutdown).
        virtual void onEndpointClosed() = 0;

    protected:
        ~Owner() = default;
    };
    enum SendResult : int32_t { kSent = 0, kTooLong = 1, kSendFailed = 2 };

    UdpSocketEndpoint(MessageQueue& player, Owner* owner);

    // The first IPv4 or IPv6 entry of the list that binds (IPv6 ones take
    // IPv6 only); false when a descriptor exists or none binds.
    bool bindTo(const addrinfo* list);
    // The first entry of the list that connects; false when none does.
    bool connectTo(const addrinfo* list);
    // With a list, sendto each entry until one succeeds or one is too
    // long; without one, send on the connected descriptor.
    SendResult sendTo(const uint8_t* bytes, uint32_t count, const addrinfo* list);
    // Posts the too-long report for the owner to hear on the main thread.
    void reportTooLong();
    // Starts the receive thread unless it runs.
    bool startReceiving();
    bool localAddress(std::string& text, int32_t& port, int& family) const;
    bool remoteAddress(std::string& text, int32_t& port) const;
    // Main thread: forgets the owner (no callback follows), ends the thread
    // and the descriptor; the endpoint is closed.
    void shutdown();

    Owner* owner() const { return m_owner; }

protected:
    ~UdpSocketEndpoint() override;
    void onClosedFromOutside() override;

private:
    void receiveLoop();
    void closeDescriptor();

    Owner* m_owner;
    int m_descriptor = -1;
};
