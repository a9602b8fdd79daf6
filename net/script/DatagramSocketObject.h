// DatagramSocketClass and DatagramSocketObject: the script side of
// zarvo.net.DatagramSocket. The object owns its engine (DatagramSocketImpl,
// made by the player's component factory) from its construction to its
// finalization, which closes the socket quietly and frees it; only
// application content (or the runtime's own code) may make one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "player/script/events/EventDispatcherObject.h"

namespace PlayerScript {

class DatagramSocketImpl;

class DatagramSocketClass final : public Nerith::ClassClosure {
public:
    explicit DatagramSocketClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);

    // Above API level 30.
    bool get_isSupported();
};

class DatagramSocketObject final : public EventDispatcherObject {
public:
    using EventDispatcherObject::EventDispatcherObject;
    // Closes and frees the engine, sending no event.
    ~DatagramSocketObject() override;

    DatagramSocketImpl* engine() const { return m_socket; }

    // ---- Natives ----
    // Records the creation stack for a debugger, makes the engine, then
    // raises SecurityError 3205 outside the application sandbox (the engine
    // then goes with the object).
    void _init();
    bool get_bound();
    bool get_connected();
    // The rest forward to the engine.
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
    DatagramSocketImpl* m_socket = nullptr;
};

}  // namespace PlayerScript
