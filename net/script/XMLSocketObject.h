// XMLSocketClass and XMLSocketObject: the engine side of zarvo.net.XMLSocket.
// The object owns its transport (so far the stand-in that tests feed) and
// turns the bytes it announces into "data" events through the framing that
// every XML socket shares. Connecting, sending and closing are not built
// yet: they raise Error 1001.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "net/SocketTransport.h"
#include "net/XMLSocketFraming.h"
#include "player/script/events/EventDispatcherObject.h"
#include "vm/objects/ClassClosure.h"

namespace PlayerScript {

class XMLSocketClass final : public Nerith::ClassClosure {
public:
    explicit XMLSocketClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class XMLSocketObject final : public EventDispatcherObject {
public:
    using EventDispatcherObject::EventDispatcherObject;

    // ---- Natives: Error 1001 ----
    void connect(Nerith::String* host, int32_t port);
    void send(Nerith::TaggedValue object);
    void close();

    // The transport the socket reads (replacing any other).
    void setTransport(std::unique_ptr<SocketTransport> transport) { m_transport = std::move(transport); }
    SocketTransport* transport() const { return m_transport.get(); }
    // `count` received bytes are ready: they are read and every message
    // they complete is dispatched. Error 2002 without a transport.
    void onBytesAvailable(uint32_t count);
    // A "data" DataEvent (neither bubbling nor cancelable) whose data is
    // the UTF-8 text.
    void dispatchMessage(const std::string& text);

private:
    std::unique_ptr<SocketTransport> m_transport;
    XMLSocketFraming m_framing;
};

}  // namespace PlayerScript
