// libFuzzer target for the answer envelopes of remote calls over HTTP: each
// input is the whole body a gateway sends back, handed to a batch of an
// http: connection whose client has "onStatus" and "m" and whose call 1
// has a responder with "onResult". The envelope is parsed and its headers
// and messages delivered (statuses for what cannot be). A status is the
// expected end of a bad input; a crash, a sanitizer report or a hang is a
// finding. One player serves every input; each input has a connection of
// its own.
//
// Some 150 inputs a second: the collection that ends an input's second run
// (HeapLeakRoots.h) takes three quarters of the run.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "SharedScriptPlayer.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptAtom.h"
#include "legacy/ScriptObject.h"
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "net/stream/connection/NetConnectionCore.h"
#include "net/stream/connection/RemotingConnection.h"
#include "net/url/UrlResolution.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/CorePlayer.h"

namespace {

void ignoreCall(NativeCallInfo*) {}

ScriptObject* objectWithMethods(CorePlayer& player, SecurityContext* context,
                                std::initializer_list<const char*> methods) {
    ScriptObject* object = player.newScriptObject(4);
    object->setSecurityContext(context);
    for (const char* method : methods) {
        ScriptObject* function = player.newScriptObject(0);
        function->setNativeFunction(&ignoreCall);
        object->setMemberByName(method, ScriptAtom::ofObject(function), 0);
    }
    return object;
}

void deliverAnswer(CorePlayer& player, const uint8_t* data, int32_t size) {
    UrlResolution url;
    url.set("http://gateway.invalid/movie.swf");
    SecurityContext* context =
        player.securityContexts().getContext(player.gc(), url, 10, true, SecurityContextTable::kDefaultHint, nullptr);
    auto connection = std::make_unique<NetConnectionCore>(&player, "http://gateway.invalid/gateway");
    ScriptObject* client = objectWithMethods(player, context, {"onStatus", "m"});
    if (!connection->connectRemoting(client))
        return;
    connection->callRemote("svc", objectWithMethods(player, context, {"onResult"}), nullptr, 0);
    auto* batch = new RemotingConnection(connection->uri(), &player, client, connection.get());
    batch->appendResponse(data, size);
    batch->finishResponse();
    delete batch;
}

scriptfuzz::SharedScriptPlayer* g_remotingShared = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_remotingShared = &scriptfuzz::openSharedScriptPlayer();
    // The dates and texts an input's responses read own memory outside the
    // collected heap, until their finalizers run.
    g_remotingShared->collectRepeatedRuns = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 16)
        return 0;
    scriptfuzz::runOnSharedScriptPlayer(*g_remotingShared, [&](scriptfuzz::SharedScriptPlayer& shared) {
        deliverAnswer(*shared.player, data, int32_t(size));
    });
    return 0;
}
