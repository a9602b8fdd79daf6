// The legacy NetConnection (class 2100): connect(null) connects without a
// server at once; connect to an rtmp:, rtmpt: or rtmps: URL opens a
// LegacyNetConnection whose answers and calls reach the object's methods;
// call sends a command whose answer reaches the responder object's
// "onResult" or "onStatus"; close ends the connection; connectedProxyType,
// usingTLS and protocol answer while connected. Remoting to an http:
// gateway, headers and peer ids are not built for legacy content: they say
// so once and answer undefined.
#include <string>
#include <strings.h>
#include <vector>

#include "legacy/ScriptMember.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/NativeClassTable.h"
#include "legacy/natives/NativeConventions.h"
#include "memory/SystemMalloc.h"
#include "legacy/natives/NativeDispatchers.h"
#include "net/SecurityContext.h"
#include "net/stream/connection/ConnectionUrl.h"
#include "net/stream/connection/LegacyNetConnection.h"
#include "net/stream/connection/NetConnectionIO.h"
#include "player/CorePlayer.h"

namespace {

constexpr int32_t kLegacyNetConnectionClassId = 2100;
enum LegacyNetConnectionMethod : intptr_t {
    kLegacyConnect = 0,
    kLegacyClose = 1,
    kLegacyCall = 2,
    kLegacyConnectedProxyType = 4,
    kLegacyUsingTLS = 5,
    kLegacyProtocol = 6,
};

std::string legacyConnectionText(CorePlayer* player, ScriptAtom value) {
    char* text = player->atomToCString(value);
    std::string copy = text != nullptr ? text : "";
    TXgc::systemFree(text);
    return copy;
}

void failLegacyConnect(CorePlayer* player, ScriptObject* connection) {
    LegacyNetConnection::reportStatus(player, connection, "NetConnection.Connect.Failed", "error");
}

// connect(url, ...): false for a URL that cannot be used, reported as
// "NetConnection.Connect.Failed"; undefined while a connection-state report
// runs.
void connectLegacy(NativeCallInfo* call, ScriptObject* connection) {
    CorePlayer* player = call->player;
    if (call->argc < 1)
        return;
    LegacyNetConnection* previous = LegacyNetConnection::of(connection);
    if (previous != nullptr && previous->inStatusDispatch())
        return;
    if (previous != nullptr || LegacyNetConnection::isConnectedMember(connection)) {
        if (previous != nullptr)
            previous->closeFromScript();
        else
            LegacyNetConnection::setConnectedMember(player, connection, false);
    }
    call->result = ScriptAtom::boolean(false);
    const ScriptAtom command = call->argv[0];
    if (command.isNull() || command.isUndefined()) {
        LegacyNetConnection::setConnectedMember(player, connection, true);
        call->result = ScriptAtom::boolean(true);
        LegacyNetConnection::reportStatus(player, connection, "NetConnection.Connect.Success", "status");
        return;
    }
    const std::string url = legacyConnectionText(player, command);
    connection->setStringMember("uri", url.c_str());
    SecurityContext* context = player->currentSecurityContext();
    const std::string base = context != nullptr ? context->getUrl() : "";
    const bool baseIsLocal = base.empty() || strncasecmp(base.c_str(), "file:", 5) == 0;
    const std::string completed = connectionurl::complete(url, base, baseIsLocal);
    const int32_t protocol = connectionurl::protocolOf(url);
    if (url.empty() || strncasecmp(url.c_str(), "rtmpe:", 6) == 0 || strncasecmp(url.c_str(), "rtmpte:", 7) == 0 ||
        completed.empty() || connectionurl::isAsfunctionUrl(url) ||
        player->checkUrlScheme(completed.c_str(), context, CorePlayer::kRequestData, false) !=
            CorePlayer::kUrlCheckAllowed) {
        failLegacyConnect(player, connection);
        return;
    }
    if (protocol == connectionurl::kRemoting || protocol == connectionurl::kRtmfp) {
        reportNativeClassNotBuilt(kLegacyNetConnectionClassId);
        return;
    }
    auto* engine = new LegacyNetConnection(player, completed.c_str(), connection);
    const std::vector<ScriptAtom> extra(call->argv + 1, call->argv + call->argc);
    if (!engine->connect(protocol, context != nullptr ? context->getUrl() : nullptr, extra.data(),
                         int32_t(extra.size()))) {
        engine->closeFromScript();
        failLegacyConnect(player, connection);
        return;
    }
    call->result = ScriptAtom::boolean(true);
}

void closeLegacy(CorePlayer* player, ScriptObject* connection) {
    if (LegacyNetConnection* engine = LegacyNetConnection::of(connection)) {
        engine->closeFromScript();
        return;
    }
    connection->deleteMember(player->cStringToStringAtom("uri", player->getContentVersion()));
    if (LegacyNetConnection::isConnectedMember(connection)) {
        LegacyNetConnection::setConnectedMember(player, connection, false);
        LegacyNetConnection::reportStatus(player, connection, "NetConnection.Connect.Closed", "status");
    }
}

// call(name, responder, ...): true once the command is queued.
void callLegacy(NativeCallInfo* call, ScriptObject* connection) {
    LegacyNetConnection* engine = LegacyNetConnection::of(connection);
    if (engine == nullptr || call->argc < 1)
        return;
    CorePlayer* player = call->player;
    const std::string name = legacyConnectionText(player, call->argv[0]);
    ScriptObject* responder = call->argc >= 2 ? call->argv[1].objectValue() : nullptr;
    const int32_t skipped = call->argc >= 2 ? 2 : 1;
    call->result = ScriptAtom::boolean(
        engine->call(name.c_str(), responder, call->argv + skipped, int32_t(call->argc) - skipped));
}

// Operations 4 to 6 answer while connected.
void transportFact(NativeCallInfo* call, ScriptObject* connection) {
    LegacyNetConnection* engine = LegacyNetConnection::of(connection);
    if (!LegacyNetConnection::isConnectedMember(connection) || engine == nullptr || engine->io() == nullptr)
        return;
    CorePlayer* player = call->player;
    NetConnectionIO* io = engine->io();
    if (call->methodIndex == kLegacyUsingTLS) {
        call->result = ScriptAtom::boolean(io->usingTLS());
        return;
    }
    const char* text = io->protocolName();
    if (call->methodIndex == kLegacyConnectedProxyType) {
        const int32_t kind = io->transportKind();
        text = kind == NetConnectionIO::kTunnelHttp    ? "HTTP"
               : kind == NetConnectionIO::kTunnelHttps ? "HTTPS"
               : kind == NetConnectionIO::kProxyTunnel ? "CONNECT"
                                                       : "none";
    }
    call->result = player->cStringToStringAtom(text != nullptr ? text : "", player->getContentVersion());
}

}  // namespace

namespace NetConnectionNatives {

void dispatch(NativeCallInfo* call) {
    ScriptObject* connection = thisObject(call);
    if (connection == nullptr)
        return;
    switch (call->methodIndex) {
        case kLegacyConnect:
            connectLegacy(call, connection);
            return;
        case kLegacyClose:
            closeLegacy(call->player, connection);
            return;
        case kLegacyCall:
            callLegacy(call, connection);
            return;
        case kLegacyConnectedProxyType:
        case kLegacyUsingTLS:
        case kLegacyProtocol:
            transportFact(call, connection);
            return;
        default:
            reportNativeClassNotBuilt(kLegacyNetConnectionClassId);
            return;
    }
}

}  // namespace NetConnectionNatives
