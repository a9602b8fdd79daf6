// XMLSocket (class 400): legacy script's XML socket. The player has no
// network transport for sockets, so a connection is refused at once:
// connect answers false, and send and close find no connection to use.
// What a transport receives becomes messages through the framing every
// XML socket shares.
#include <memory>
#include <string>
#include <vector>

#include "legacy/AuxiliaryData.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/LegacyXMLSocket.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "player/CorePlayer.h"

namespace {

enum XMLSocketMethod : intptr_t {
    kSocketConstruct = 0,
    kSocketConnect = 1,
    kSocketSend = 2,
    kSocketClose = 3,
};

// The kind byte of legacy XML socket objects.
constexpr uint8_t kNativeKindXMLSocket = 39;

void deleteXMLSocketRecord(ScriptObject*, void* record) {
    delete static_cast<LegacyXMLSocketRecord*>(record);
}

}  // namespace

LegacyXMLSocketRecord* legacyXMLSocketOf(ScriptObject* object) {
    if (object == nullptr || object->kind() != kNativeKindXMLSocket)
        return nullptr;
    return static_cast<LegacyXMLSocketRecord*>(object->auxiliaryData()->nativeData());
}

void legacyXMLSocketBytesAvailable(CorePlayer* player, ScriptObject* socket, uint32_t count) {
    LegacyXMLSocketRecord* record = legacyXMLSocketOf(socket);
    if (record == nullptr || record->transport == nullptr)
        return;
    std::vector<uint8_t> bytes(count);
    bytes.resize(record->transport->read(bytes.data(), bytes.size()));
    // Messages are gathered first: an "onData" handler may close the socket
    // and free the record.
    std::vector<std::string> messages;
    record->framing.receive(bytes.data(), bytes.size(), player->usesSystemCodePage(),
                            [&](const std::string& message) { messages.push_back(message); });
    const ScriptAtom onData = player->cStringToStringAtom("onData", player->getContentVersion());
    for (const std::string& message : messages) {
        ScriptAtom text;
        text.setCString(player, message.c_str(), player->getContentVersion());
        callScript(player, socket, nullptr, onData, &text, 1);
    }
}

void XMLSocketNatives::dispatch(NativeCallInfo* call) {
    switch (call->methodIndex) {
        case kSocketConstruct:
            if (call->construct)
                adoptNativeRecord(call, kNativeKindXMLSocket, new LegacyXMLSocketRecord(),
                                  &deleteXMLSocketRecord);
            return;
        case kSocketConnect:
            // No transport can be opened: refused before any event.
            if (nativeThis(call, kNativeKindXMLSocket) != nullptr)
                call->result.setBool(false);
            return;
        case kSocketSend:
        case kSocketClose:
            // Never connected: nothing to send on or to close.
            return;
        default:
            return;
    }
}
