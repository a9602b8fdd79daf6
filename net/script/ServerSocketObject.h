// ServerSocketClass and ServerSocketObject: the engine side of
// zarvo.net.ServerSocket. The object owns its listening endpoint while bound;
// each accepted connection becomes a new Socket. A close by script sends no
// "close" event; the player's shutdown closing the endpoint sends one.
#pragma once

#include <cstdint>

#include "net/socket/ServerSocketListener.h"
#include "player/script/events/EventDispatcherObject.h"
#include "vm/objects/ClassClosure.h"

namespace PlayerScript {

class ServerSocketClass final : public Nerith::ClassClosure {
public:
    explicit ServerSocketClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);

    // Above API level 30.
    bool get_isSupported();
};

class ServerSocketObject final : public EventDispatcherObject, private ServerSocketListener::Owner {
public:
    using EventDispatcherObject::EventDispatcherObject;
    // Ends the listening endpoint quietly.
    ~ServerSocketObject() override;

    // ---- Natives ----
    // SecurityError 3205 outside the application sandbox.
    void _init();
    bool get_bound() { return m_bound; }
    bool get_listening() { return m_listening; }
    Nerith::String* get_localAddress();
    int32_t get_localPort();
    void bind(int32_t localPort, Nerith::String* localAddress);
    void listen(int32_t backlog);
    void close();

private:
    void onAccepted(int descriptor) override;
    void onListenerClosed() override;
    // Ends the endpoint; "close" goes out when pending and the player runs.
    void closeListener(bool announce);

    ServerSocketListener* m_listener = nullptr;
    bool m_bound = false;
    bool m_listening = false;
    bool m_closed = false;
    bool m_closeEventPending = true;
};

}  // namespace PlayerScript
