// DatagramSocketClass and DatagramSocketObject: the engine side of
// zarvo.net.DatagramSocket. The object owns its platform socket from its
// construction to its finalization, which closes and frees it; only
// application content (or the runtime's own code) may make one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "player/script/events/EventDispatcherObject.h"

namespace PlayerScript {

// The platform's UDP socket: here the least object, made, closed and freed
// with its script object.
class PlatformDatagramSocket {
public:
    PlatformDatagramSocket() = default;
    // A platform's socket derives from this one.
    virtual ~PlatformDatagramSocket() = default;
    PlatformDatagramSocket(const PlatformDatagramSocket&) = delete;
    PlatformDatagramSocket& operator=(const PlatformDatagramSocket&) = delete;
    void close() { m_closed = true; }
    bool isClosed() const { return m_closed; }
    bool isBound() const { return false; }
    bool isConnected() const { return false; }

private:
    bool m_closed = false;
};

class DatagramSocketClass final : public Nerith::ClassClosure {
public:
    explicit DatagramSocketClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class DatagramSocketObject final : public EventDispatcherObject {
public:
    using EventDispatcherObject::EventDispatcherObject;
    // Closes and frees the platform socket.
    ~DatagramSocketObject() override;

    PlatformDatagramSocket* platformSocket() const { return m_socket; }

    // ---- Natives ----
    // Records the creation stack for a debugger, makes the platform socket,
    // then raises SecurityError 3205 outside the application sandbox (the
    // socket then goes with the object).
    void _init();
    bool get_bound();
    bool get_connected();
    // Not built yet: Error 1001.
    Nerith::String* get_localAddress();
    int32_t get_localPort();
    Nerith::String* get_remoteAddress();
    int32_t get_remotePort();
    void bind(int32_t localPort, Nerith::String* localAddress);
    void connect(Nerith::String* remoteAddress, int32_t remotePort);
    void send(Nerith::ScriptInstance* bytes, uint32_t offset, uint32_t length, Nerith::String* address,
              int32_t port);
    void receive();
    void close();

private:
    PlatformDatagramSocket* m_socket = nullptr;
};

}  // namespace PlayerScript
