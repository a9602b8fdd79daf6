// XMLSocketClass and XMLSocketObject: the engine side of zarvo.net.XMLSocket.
// The object keeps the framing of the messages its private Socket receives
// and turns each complete one into a "data" event.
#pragma once

#include <cstdint>
#include <string>

#include "net/XMLSocketFraming.h"
#include "player/script/events/EventDispatcherObject.h"
#include "vm/objects/ClassClosure.h"

namespace PlayerScript {

class SocketObject;

class XMLSocketClass final : public Nerith::ClassClosure {
public:
    explicit XMLSocketClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class XMLSocketObject final : public EventDispatcherObject {
public:
    using EventDispatcherObject::EventDispatcherObject;
    // The private Socket follows the engine fields.
    static const uint32_t kScriptSlotOffset;

    // Reads every byte the socket holds and dispatches each message they
    // complete; the rest waits for its zero byte.
    void receiveFrom(SocketObject& socket);
    // A "data" DataEvent (neither bubbling nor cancelable) whose data is
    // the UTF-8 text.
    void dispatchMessage(const std::string& text);

private:
    XMLSocketFraming m_framing;
};

inline const uint32_t XMLSocketObject::kScriptSlotOffset = sizeof(XMLSocketObject);

}  // namespace PlayerScript
