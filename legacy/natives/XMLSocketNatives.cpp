// XMLSocket (class 400): legacy script's XML socket. A connect passes the
// player's socket security check (socket policy files) before a TCP
// connection is made; the object hears "onConnect", "onData" (one call per
// zero-terminated message) and "onClose". The connect's deadline comes from
// the object's "timeout" member and is swept in every idle pass.
#include <algorithm>
#include <string>
#include <vector>

#include "legacy/AuxiliaryData.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/LegacyXMLSocket.h"
#include "legacy/natives/LegacyXMLSocketConnection.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "memory/SystemMalloc.h"
#include "net/SecurityContext.h"
#include "net/UrlAccessCheck.h"
#include "net/security/IPAddress.h"
#include "net/url/UrlResolution.h"
#include "player/CorePlayer.h"
#include "player/util/ZarvoString.h"

namespace {

enum XMLSocketMethod : intptr_t {
    kSocketConstruct = 0,
    kSocketConnect = 1,
    kSocketSend = 2,
    kSocketClose = 3,
};

// The kind byte of legacy XML socket objects.
constexpr uint8_t kNativeKindXMLSocket = 39;
constexpr int32_t kHighestPort = 65535;

// The records of every player's legacy sockets, for the idle sweep (main
// thread only).
std::vector<LegacyXMLSocketRecord*>& liveRecords() {
    static std::vector<LegacyXMLSocketRecord*> records;
    return records;
}

void deleteXMLSocketRecord(ScriptObject*, void* record) {
    delete static_cast<LegacyXMLSocketRecord*>(record);
}

std::string textOf(CorePlayer* player, ScriptAtom value) {
    char* text = player->atomToCString(value);
    std::string result = text != nullptr ? text : "";
    TXgc::systemFree(text);
    return result;
}

// The "timeout" member in milliseconds, held to its bounds.
int32_t connectTimeoutOf(CorePlayer* player, ScriptObject* object) {
    ScriptAtom value;
    const ScriptAtom name = player->cStringToStringAtom("timeout", player->getContentVersion());
    if (!player->getMember(object, name, &value, 0, nullptr))
        return kLegacySocketDefaultTimeoutMs;
    return std::clamp(player->atomToInt(value), kLegacySocketMinTimeoutMs, kLegacySocketMaxTimeoutMs);
}

void onLegacySecurityChecked(UrlAccessCheck& check, int32_t verdict) {
    auto* record = static_cast<LegacyXMLSocketRecord*>(check.owner());
    if (record == nullptr)
        return;
    record->pendingCheck = nullptr;
    if (verdict != 1) {
        reportLegacyConnect(record, false);
        return;
    }
    auto* connection = new LegacyXMLSocketConnection(*record->player, record);
    record->connection = connection;
    if (!connection->connect(record->host.c_str(), record->port)) {
        connection->detach();
        record->connection = nullptr;
        connection->setState(PlatformSocket::kClosed, true);
    }
}

// The socket check of host:port for the object's context; its verdict
// starts the connection or counts as a failure.
void startLegacyConnect(LegacyXMLSocketRecord* record, SecurityContext* context) {
    ZarvoString canonical;
    IPAddress address;
    if (address.parse(record->host.c_str(), 0) != 0 || address.parse(record->host.c_str(), 1) != 0)
        address.toText(canonical);
    const std::string host = canonical.c_str() != nullptr && canonical.length() > 0 ? canonical.c_str() : record->host;
    const std::string policyUrl = "xmlsocket://" + host + ":" + std::to_string(record->port);
    auto* check = new UrlAccessCheck(record->player, context, policyUrl.c_str(), onLegacySecurityChecked, record);
    check->requestKind = 2;
    check->needsDataAccess = true;
    record->pendingCheck = check;
    check->setHolder(&record->pendingCheck);
    record->player->checkUrlStreamSecurity(check);
}

bool connect(NativeCallInfo* call, ScriptObject* object, LegacyXMLSocketRecord* record) {
    CorePlayer* player = call->player;
    record->dropConnection();
    const int32_t port = player->atomToInt(call->argv[1]);
    if (port > kHighestPort)
        return false;
    SecurityContext* context = object->securityContext();
    if (context == nullptr)
        return false;
    const ScriptAtom hostValue = call->argv[0];
    std::string host = hostValue.isUndefined() || hostValue.isNull() ? "" : textOf(player, hostValue);
    if (host.empty()) {
        const char* own = context->getUrlResolution().host.c_str();
        host = own != nullptr ? own : "";
    }
    if (player->checkUrlScheme(("http://" + host).c_str(), context, CorePlayer::kRequestData, false) !=
        CorePlayer::kUrlCheckAllowed)
        return false;
    if (!record->armed) {
        record->armed = true;
        record->failedOnce = false;
        record->deadline = player->getTimeMs() + connectTimeoutOf(player, object);
    }
    record->host = host;
    record->port = port;
    startLegacyConnect(record, context);
    return true;
}

void send(NativeCallInfo* call, LegacyXMLSocketRecord* record) {
    LegacyXMLSocketConnection* connection = record->connection;
    if (connection == nullptr || connection->state() < SocketConnection::kConnectingToAddress)
        return;
    for (int32_t index = 0; index < call->argc; index++) {
        char* text = call->player->atomToCString(call->argv[index]);
        if (text == nullptr)
            break;
        connection->sendString(text);
        TXgc::systemFree(text);
    }
    connection->sendByte(0);
    connection->flushOutput();
}

}  // namespace

LegacyXMLSocketRecord::LegacyXMLSocketRecord(CorePlayer* owner, ScriptObject* socket)
    : player(owner), object(socket) {
    liveRecords().push_back(this);
}

LegacyXMLSocketRecord::~LegacyXMLSocketRecord() {
    dropConnection();
    std::erase(liveRecords(), this);
}

void LegacyXMLSocketRecord::dropConnection() {
    if (UrlAccessCheck* check = pendingCheck) {
        pendingCheck = nullptr;
        check->forgetOwner();
    }
    if (LegacyXMLSocketConnection* endpoint = connection) {
        connection = nullptr;
        endpoint->detach();
        endpoint->setState(PlatformSocket::kClosed, true);
    }
}

LegacyXMLSocketRecord* legacyXMLSocketOf(ScriptObject* object) {
    if (object == nullptr || object->kind() != kNativeKindXMLSocket)
        return nullptr;
    return static_cast<LegacyXMLSocketRecord*>(object->auxiliaryData()->nativeData());
}

void legacyXMLSocketReceived(LegacyXMLSocketRecord* record, const uint8_t* bytes, size_t count) {
    CorePlayer* player = record->player;
    ScriptObject* socket = record->object;
    // Messages are gathered first: an "onData" handler may close the socket
    // and free the record.
    std::vector<std::string> messages;
    record->framing.receive(bytes, count, player->usesSystemCodePage(),
                            [&](const std::string& message) { messages.push_back(message); });
    const ScriptAtom onData = player->cStringToStringAtom("onData", player->getContentVersion());
    for (const std::string& message : messages) {
        ScriptAtom text;
        text.setCString(player, message.c_str(), player->getContentVersion());
        callScript(player, socket, nullptr, onData, &text, 1);
    }
}

void reportLegacyConnect(LegacyXMLSocketRecord* record, bool success) {
    CorePlayer* player = record->player;
    if (player->isClosing() || !record->armed)
        return;
    if (!success && !record->failedOnce) {
        record->failedOnce = true;
        return;
    }
    record->armed = false;
    const ScriptAtom onConnect = player->cStringToStringAtom("onConnect", player->getContentVersion());
    const ScriptAtom answer = ScriptAtom::boolean(success);
    callScript(player, record->object, nullptr, onConnect, &answer, 1);
}

void sweepLegacyXMLSockets(CorePlayer* player) {
    const int32_t now = player->getTimeMs();
    // A report may run script that makes or drops sockets: the due ones are
    // found first, and each is looked for again before it is reported.
    std::vector<LegacyXMLSocketRecord*> due;
    for (LegacyXMLSocketRecord* record : liveRecords()) {
        if (record->player == player && record->armed && now - record->deadline > 0)
            due.push_back(record);
    }
    for (LegacyXMLSocketRecord* record : due) {
        std::vector<LegacyXMLSocketRecord*>& live = liveRecords();
        if (std::find(live.begin(), live.end(), record) == live.end() || !record->armed)
            continue;
        record->failedOnce = true;
        record->dropConnection();
        reportLegacyConnect(record, false);
    }
}

void XMLSocketNatives::dispatch(NativeCallInfo* call) {
    if (call->methodIndex == kSocketConstruct) {
        if (call->construct) {
            ScriptObject* object = thisObject(call);
            adoptNativeRecord(call, kNativeKindXMLSocket, new LegacyXMLSocketRecord(call->player, object),
                              &deleteXMLSocketRecord);
        }
        return;
    }
    ScriptObject* object = nativeThis(call, kNativeKindXMLSocket);
    LegacyXMLSocketRecord* record = legacyXMLSocketOf(object);
    if (record == nullptr)
        return;
    switch (call->methodIndex) {
        case kSocketConnect:
            // Exactly a host and a port, or no answer at all.
            if (call->argc == 2)
                call->result.setBool(connect(call, object, record));
            return;
        case kSocketSend:
            send(call, record);
            return;
        case kSocketClose:
            record->dropConnection();
            return;
        default:
            return;
    }
}
