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
// sanitizer report or a hang is a finding. One player serves every input;
// each input has an object and connection of its own, dropped at its end.
#include <cstddef>
#include <cstdint>

#include "LegacyNativeCalls.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/natives/LegacyNetConnection.h"
#include "net/stream/MediaMessage.h"
#include "player/CorePlayer.h"

namespace {

using legacyfuzz::FuzzBytes;

constexpr int kReceivedPoolSize = 5;
constexpr int32_t kReceivedMessagesPerInput = 64;

// "m" and "onResult": the first argument back.
void receivedAnswerFirst(NativeCallInfo* call) {
    if (call->argc >= 1)
        call->result = call->argv[0];
}

void receivedIgnoreCall(NativeCallInfo*) {}

ScriptAtom receivedNative(CorePlayer& player, NativeFunction native) {
    ScriptAtom function, prototype;
    player.makeNativeClass(native, 0, &function, &prototype);
    return function;
}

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
    object->setMemberByName("onStatus", receivedNative(player, &receivedIgnoreCall), 0);
    object->setMemberByName("m", receivedNative(player, &receivedAnswerFirst), 0);
    object->setMemberByName("close", receivedClassMethod(player, 1), 0);
    object->setMemberByName("call", receivedClassMethod(player, 2), 0);
    return object;
}

ScriptObject* receivedResponder(CorePlayer& player, int kind) {
    ScriptObject* responder = player.newScriptObject(0);
    if (kind == 0)
        responder->setMemberByName("onResult", receivedNative(player, &receivedAnswerFirst), 0);
    if (kind == 1)
        responder->setMemberByName("onStatus", receivedNative(player, &receivedIgnoreCall), 0);
    return responder;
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
        ScriptObject* responder = receivedResponder(player, i);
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
        const uint32_t wanted = uint32_t(input.byte()) << 8 | input.byte();
        MediaMessage* message = MediaMessage::create(wanted);
        uint32_t length = 0;
        while (length < wanted && !input.atEnd())
            message->data()[length++] = input.byte();
        message->setType(20);
        message->setLength(length);
        message->setStreamId(0);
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
