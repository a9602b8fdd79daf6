// libFuzzer target for the commands a streaming server sends a legacy
// NetConnection (class 2100): each input is a run of AMF0 command messages
// (type 20) handed one by one to the object's engine connection as its
// per-frame service hands them over, with no transport: the answer to
// connect, answers to calls made with responder objects, status, and calls
// of the object's methods, whose answers are queued and dropped. The object
// has "onStatus", a method "m" answering its first argument, and the
// class's own "close" and "call", so a server call may close the connection
// or make calls; it has no "connect" (a server's URL must not open a
// socket). The first byte picks the content's SWF version, the second how
// many calls wait for answers (responders with "onResult", with
// "onStatus", with neither), whether one call has no responder, and whether
// the object starts connected; each message is a two-byte length and the
// payload. A refused command is the expected end of a bad input; a crash, a
// sanitizer report or a hang is a finding. Each input has a player of its
// own (LegacyNativeCalls.h), with an object and a connection.
//
// Each input's own player and collector (PlayerFuzzEnvironment.h) and
// libFuzzer's bookkeeping of the edges they pass cost about a millisecond of
// it; decoding and answering the commands adds some two more.
#include <cstddef>
#include <cstdint>

#include "LegacyNativeCalls.h"
#include "LegacyServerMessages.h"
#include "legacy/natives/LegacyNetConnection.h"
#include "net/stream/MediaMessage.h"
#include "player/CorePlayer.h"

namespace {

using legacyfuzz::FuzzBytes;

constexpr int kReceivedPoolSize = 5;
constexpr int32_t kReceivedMessagesPerInput = 64;

ScriptAtom receivedClassMethod(CorePlayer& player, int32_t method) {
    ScriptAtom function;
    player.makeNativeFunction(2100, method, false, &function);
    return function;
}

// The object as the NetConnection constructor leaves it, with its methods.
ScriptObject* receivedConnectionObject(CorePlayer& player, bool connected) {
    ScriptObject* object = player.newScriptObject(0);
    object->setKind(kObjectKindNetConnection);
    LegacyNetConnection::setConnectedMember(&player, object, connected);
    object->setMemberByName("onStatus", legacyfuzz::scriptFunction(player, &legacyfuzz::ignoreCall), 0);
    object->setMemberByName("m", legacyfuzz::scriptFunction(player, &legacyfuzz::answerFirstArgument), 0);
    object->setMemberByName("close", receivedClassMethod(player, 1), 0);
    object->setMemberByName("call", receivedClassMethod(player, 2), 0);
    return object;
}

void receiveLegacyCommands(CorePlayer& player, FuzzBytes& input) {
    const uint8_t settings = input.byte();
    legacyfuzz::ValuePool pool(player, kReceivedPoolSize);
    ScriptObject* object = receivedConnectionObject(player, (settings & 8) != 0);
    pool.set(0, ScriptAtom::ofObject(object));
    auto* engine = new LegacyNetConnection(&player, "rtmp://127.0.0.1/app", object);
    // The connect command's transaction, then the calls'.
    engine->takeTransactionId();
    const int calls = settings & 3;
    for (int i = 0; i < calls; i++) {
        ScriptObject* responder = legacyfuzz::serverCallResponder(player, i);
        pool.set(1 + i, ScriptAtom::ofObject(responder));
        engine->call("m", responder, nullptr, 0);
    }
    if ((settings & 4) != 0)
        engine->call("m", nullptr, nullptr, 0);
    NetConnectionCore::Message sent;
    // A close from script lets the object go; the player then holds the
    // connection until its next service.
    for (int32_t count = 0; count < kReceivedMessagesPerInput && !input.atEnd() &&
                            LegacyNetConnection::of(object) == engine;
         count++) {
        MediaMessage* message = legacyfuzz::readServerMessage(input, 20, 0);
        engine->processCommandMessage(*message);
        MediaMessage::release(message);
        while (engine->takeSentMessage(sent)) {
        }
    }
    if (LegacyNetConnection::of(object) == engine)
        engine->closeFromScript();
    // Deletes the dropped connection.
    player.serviceNetConnections();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    legacyfuzz::openFuzzPlayer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    legacyfuzz::runFuzzInput(data, size, 6, 5, &receiveLegacyCommands);
    return 0;
}
