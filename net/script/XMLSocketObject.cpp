#include "net/script/XMLSocketObject.h"

#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "net/script/SocketObject.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/events/EngineEventDispatch.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

XMLSocketClass::XMLSocketClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<XMLSocketObject>) {}

Nerith::ClassClosure* XMLSocketClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<XMLSocketClass>(classTable);
}

void XMLSocketObject::receiveFrom(SocketObject& socket) {
    if (socket.channel() == nullptr)
        return;
    std::vector<uint8_t> bytes(socket.get_bytesAvailable());
    if (!bytes.empty())
        socket.readAvailable(bytes.data(), uint32_t(bytes.size()));
    // Messages are gathered first: a "data" listener may close the socket.
    std::vector<std::string> messages;
    m_framing.receive(bytes.data(), bytes.size(), playerCore()->player()->useCodePage(),
                      [&](const std::string& message) { messages.push_back(message); });
    for (const std::string& message : messages)
        dispatchMessage(message);
}

void XMLSocketObject::dispatchMessage(const std::string& text) {
    Nerith::AvmCore* avm = core();
    Nerith::String* data = avm->newStringUTF8(text.data(), int32_t(text.size()));
    dispatchEventOfClass(this, PlayerLibraryAbc::DataEvent::kClassId, avm->internCString("data"), false,
                         false, {Nerith::stringValue(data)});
}

}  // namespace PlayerScript
