// DatagramSocketImpl: the engine behind one script DatagramSocket. It checks
// the script's arguments, raises the script's errors, owns the UDP endpoint
// from the first bind to the close, and turns what the endpoint hears into
// the owner's "data" and "ioError" events.
//
// Every address goes through a numeric look-up only: a host name is refused.
// A closed engine never binds again.
#pragma once

#include <cstdint>
#include <string>

#include "net/socket/UdpSocketEndpoint.h"

namespace Nerith {
class ScriptInstance;
class String;
}  // namespace Nerith

namespace PlayerScript {

class DatagramSocketObject;

class DatagramSocketImpl : public UdpSocketEndpoint::Owner {
public:
    explicit DatagramSocketImpl(DatagramSocketObject& owner) : m_owner(&owner) {}
    // A platform's engine derives from this one.
    virtual ~DatagramSocketImpl();
    DatagramSocketImpl(const DatagramSocketImpl&) = delete;
    DatagramSocketImpl& operator=(const DatagramSocketImpl&) = delete;

    // Port 0 lets the system choose; a null or empty address is "0.0.0.0".
    void bind(int32_t port, Nerith::String* address);
    void connect(Nerith::String* address, int32_t port);
    // Binds to "0.0.0.0" port 0 first when unbound.
    void receive();
    // Sends no "close".
    void close();
    void send(Nerith::ScriptInstance* bytes, uint32_t offset, uint32_t length, Nerith::String* address,
              int32_t port);

    bool isConnected() const { return m_connected; }
    bool isBound() const { return m_bound; }
    bool isClosed() const { return m_closed; }
    // Null, or 0, without a socket.
    Nerith::String* localAddress();
    Nerith::String* remoteAddress();
    int32_t localPort();
    int32_t remotePort();

    // Ends the endpoint; "close" goes out when one is still owed.
    void shutdown();
    // The owner's finalization: ends the endpoint without any event.
    void detach();

private:
    void onData(uint8_t* bytes, uint32_t length, const std::string& sourceAddress, int32_t sourcePort,
                const std::string& localAddress, int32_t localPort) override;
    void onTooLong() override;
    void onEndpointClosed() override;
    void bindHost(const std::string& host, int32_t port);
    // The implicit bind: "0.0.0.0" for IPv4, "::" otherwise, port 0.
    void bindAny(int family);
    // Posts the too-long report and answers true for a too-long result.
    bool reportSendResult(UdpSocketEndpoint::SendResult result);
    void notifyClosed();
    [[noreturn]] void raise(uint32_t errorClass, int32_t id);

    DatagramSocketObject* m_owner;
    UdpSocketEndpoint* m_socket = nullptr;
    bool m_connected = false;
    bool m_bound = false;
    bool m_closed = false;
    bool m_closePending = true;
};

}  // namespace PlayerScript
