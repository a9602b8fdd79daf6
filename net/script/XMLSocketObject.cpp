#include "net/script/XMLSocketObject.h"

#include <vector>

#include "PlayerLibraryConstants.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/events/EngineEventDispatch.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

[[noreturn]] void socketNotBuilt(Nerith::Toplevel* toplevel, const char* what) {
    toplevel->throwError(Nerith::kErrorNotImplemented, toplevel->core()->newStringFromCString(what));
}

}  // namespace

XMLSocketClass::XMLSocketClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<XMLSocketObject>) {}

Nerith::ClassClosure* XMLSocketClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<XMLSocketClass>(classTable);
}

void XMLSocketObject::connect(Nerith::String*, int32_t) {
    socketNotBuilt(toplevel(), "XMLSocket.connect");
}

void XMLSocketObject::send(Nerith::TaggedValue) {
    socketNotBuilt(toplevel(), "XMLSocket.send");
}

void XMLSocketObject::close() {
    socketNotBuilt(toplevel(), "XMLSocket.close");
}

void XMLSocketObject::onBytesAvailable(uint32_t count) {
    if (m_transport == nullptr)
        toplevel()->throwError(kErrorInvalidSocket);
    std::vector<uint8_t> bytes(count);
    bytes.resize(m_transport->read(bytes.data(), count));
    const bool useCodePage = playerCore()->player()->useCodePage();
    m_framing.receive(bytes.data(), bytes.size(), useCodePage,
                      [this](const std::string& message) { dispatchMessage(message); });
}

void XMLSocketObject::dispatchMessage(const std::string& text) {
    Nerith::AvmCore* avm = core();
    Nerith::String* data = avm->newStringUTF8(text.data(), int32_t(text.size()));
    dispatchEventOfClass(this, PlayerLibraryAbc::DataEvent::kClassId, avm->internCString("data"), false, false,
                         {Nerith::stringValue(data)});
}

}  // namespace PlayerScript
