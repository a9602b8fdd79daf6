// ScriptSocketChannel and ScriptSocketEndpoint: one connect attempt of a
// script Socket. The channel is the typed-data side (the bytes script has
// not read yet, typed reads and writes, the security check); the endpoint
// is the polled TCP connection that does the network work and hands its
// callbacks to the channel. The endpoint owns the channel: both go when the
// socket registry reaps the closed endpoint. The channel and its Socket
// point at each other until the channel detaches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/socket/SocketAddress.h"
#include "net/socket/SocketConnection.h"
#include "vm/library/data/DataInput.h"
#include "vm/library/data/DataOutput.h"

class UrlAccessCheck;
class SecurityContext;

namespace PlayerScript {

class PlayerToplevel;
class ScriptSocketEndpoint;
class SocketObject;

class ScriptSocketChannel final : public Nerith::DataInput, public Nerith::DataOutput {
public:
    ScriptSocketChannel(SocketObject* owner, PlayerToplevel* toplevel);
    // A connection a server socket accepted: connected from the start.
    ScriptSocketChannel(SocketObject* owner, PlayerToplevel* toplevel, int acceptedDescriptor);
    ~ScriptSocketChannel() override;

    Nerith::Toplevel* toplevel() const override;
    uint32_t available() override;
    // EOFError 2030, consuming nothing, when fewer bytes are buffered.
    void read(void* destination, uint32_t count) override;
    // Queued for sending; dropped while the endpoint has not been allowed to
    // connect yet (state 0).
    void write(const void* source, uint32_t count) override;

    // Starts the socket security check of host:port; its verdict starts the
    // connection. A retry by host name (after an address the host's domain
    // remembered failed) tells the check so.
    void connect(const std::string& hostText, int32_t port, SecurityContext* context, bool retry);
    // Detaches from the Socket (keeping its failed flag there), then closes
    // the endpoint quietly.
    void close();

    ScriptSocketEndpoint* endpoint() const { return m_endpoint; }
    bool failed() const { return m_failed; }
    // Script saw the time-out: a connect that succeeds later is dropped.
    bool checkFailure() {
        m_failureChecked = true;
        return m_failed;
    }

    // The endpoint's callbacks, on the main thread.
    void onConnect(bool failed);
    void onData(bool error, const uint8_t* data, int32_t count);
    void onClose();
    void onProgress(int32_t pending, int32_t total);
    // The endpoint is being deleted.
    void forgetEndpoint() { m_endpoint = nullptr; }
    // The first half of close: the Socket lets go of the channel.
    void detachOwner();

private:
    static void onSecurityChecked(UrlAccessCheck& check, int32_t verdict);

    ScriptSocketEndpoint* m_endpoint;
    SocketObject* m_owner;
    PlayerToplevel* m_toplevel;
    std::vector<uint8_t> m_received;
    size_t m_readPosition = 0;
    UrlAccessCheck* m_pendingCheck = nullptr;
    std::string m_hostText;
    int32_t m_port = 0;
    // Where the address tried came from (the check's address state), or 3
    // when connecting by host name.
    int32_t m_addressKind = 3;
    SocketAddress m_address;
    bool m_failureChecked = false;
    bool m_failed = false;
};

class ScriptSocketEndpoint final : public SocketConnection {
public:
    ScriptSocketEndpoint(CorePlayer& player, ScriptSocketChannel* channel)
        : SocketConnection(player), m_channel(channel) {}
    ScriptSocketEndpoint(CorePlayer& player, ScriptSocketChannel* channel, int acceptedDescriptor)
        : SocketConnection(player, acceptedDescriptor), m_channel(channel) {}

protected:
    // Deletes the channel with it.
    ~ScriptSocketEndpoint() override;

    void onConnect(bool failed) override { m_channel->onConnect(failed); }
    void onClosed() override { m_channel->onClose(); }
    void onProgress(int32_t pending, int32_t total) override { m_channel->onProgress(pending, total); }
    void onData(bool error, const uint8_t* data, int32_t count) override {
        m_channel->onData(error, data, count);
    }

private:
    ScriptSocketChannel* m_channel;
};

}  // namespace PlayerScript
