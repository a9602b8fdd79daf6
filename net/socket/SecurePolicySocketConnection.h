// SecurePolicySocketConnection: a socket policy fetch over TLS, for
// "tlssocket://" files: the platform's paired socket streams with
// negotiated TLS, whose peer must prove the host's name (a server that
// cannot, or that speaks no TLS, fails the file). The connect and the
// handshake block, so they run on a thread of their own; the request and
// the reply then go through the streams without waiting, on the main
// thread, each time the policy file manager polls. A TLS reply ends at its
// zero byte or at the server's orderly close; a connection cut without the
// close is a failure, as a cut reply could grant more than was sent.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "net/socket/PolicyFetch.h"
#include "net/socket/SocketAddress.h"

class SecurePolicySocketConnection final : public PolicyFetch {
public:
    SecurePolicySocketConnection(PolicyFileManager* manager, PolicyFile* file);
    // A thread still opening holds the streams and lets them go when done.
    ~SecurePolicySocketConnection();

    // Starts the connect and the handshake to host:port.
    void connect(const std::string& host, int32_t port);
    // Main thread: reports the connect once it ended, sends the request and
    // hands on the bytes that arrived.
    void poll();
    // Over: closed or abandoned, nothing more to do (its owner deletes it).
    bool isFinished() const { return m_link == nullptr; }

    void abandon() override;
    // The streams tell no address.
    const SocketAddress& reachedAddress() const override { return m_noAddress; }

private:
    struct Link;

    void closeConnection() override;
    // False when the fetch ended meanwhile.
    bool sendRequest();
    void readReply();

    std::shared_ptr<Link> m_link;
    std::string m_unsent;
    bool m_connectReported = false;
    SocketAddress m_noAddress;
};
