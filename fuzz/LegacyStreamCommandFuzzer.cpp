// libFuzzer target for what a streaming server sends a legacy NetStream
// (class 2101): each input is a run of AMF0 command messages (type 20) and
// data messages (type 18) handed to the stream's engine as the frame's
// service hands them over, with no transport: statuses (kept by the engine
// or passed to "onStatus", an error nobody took to the connection's),
// answers to calls made with responders, calls of the object's methods
// (answered when numbered), and data handlers; between messages the stream
// may be asked to seek again to its time. The stream object has
// "onStatus", a method "m" answering its first argument, and "onMetaData";
// its connection object has "onStatus". The first byte picks the content's
// SWF version, the second how many calls wait for answers (responders with
// "onResult", with "onStatus", with neither); each message is a kind byte
// (bit 0: data, bit 1: a re-seek after it), a two-byte length and the
// payload. A refused message is the expected end of a bad input; a crash,
// a sanitizer report or a hang is a finding. Each input has a player of
// its own (LegacyNativeCalls.h), with a stream, an object and a connection.
//
// Each input's own player and collector (PlayerFuzzEnvironment.h) and
// libFuzzer's bookkeeping of the edges they pass cost about a millisecond of
// it; the stream's engine and the messages add some two more.
#include <cstddef>
#include <cstdint>

#include "LegacyNativeCalls.h"
#include "LegacyServerMessages.h"
#include "legacy/natives/LegacyNetConnection.h"
#include "legacy/natives/LegacyNetStream.h"
#include "legacy/natives/NativeDispatchers.h"
#include "net/stream/MediaMessage.h"
#include "player/CorePlayer.h"

namespace {

using legacyfuzz::FuzzBytes;

constexpr int kStreamPoolSize = 6;
constexpr int32_t kStreamMessagesPerInput = 64;
constexpr intptr_t kConstructStream = 200;

void receiveStreamMessages(CorePlayer& player, FuzzBytes& input) {
    const uint8_t settings = input.byte();
    legacyfuzz::ValuePool pool(player, kStreamPoolSize);
    ScriptObject* connectionObject = player.newScriptObject(0);
    connectionObject->setKind(kObjectKindNetConnection);
    LegacyNetConnection::setConnectedMember(&player, connectionObject, true);
    connectionObject->setMemberByName("onStatus", legacyfuzz::scriptFunction(player, &legacyfuzz::ignoreCall),
                                      0);
    pool.set(0, ScriptAtom::ofObject(connectionObject));
    auto* connection = new LegacyNetConnection(&player, "rtmp://127.0.0.1/app", connectionObject);
    connection->takeTransactionId();
    ScriptObject* streamObject = player.newScriptObject(0);
    ScriptObject* prototype = player.newScriptObject(0);
    streamObject->setProto(ScriptAtom::ofObject(prototype), 0);
    streamObject->setMemberByName("onStatus", legacyfuzz::scriptFunction(player, &legacyfuzz::ignoreCall), 0);
    streamObject->setMemberByName("m", legacyfuzz::scriptFunction(player, &legacyfuzz::answerFirstArgument),
                                  0);
    streamObject->setMemberByName("onMetaData", legacyfuzz::scriptFunction(player, &legacyfuzz::ignoreCall),
                                  0);
    pool.set(1, ScriptAtom::ofObject(streamObject));
    pool.set(2, ScriptAtom::ofObject(prototype));
    ScriptAtom arguments[2] = {ScriptAtom::ofObject(streamObject), ScriptAtom::ofObject(connectionObject)};
    legacyfuzz::callNative(player, &NetStreamNatives::dispatch, kConstructStream, ScriptAtom::undefined(),
                           arguments, 2, false, false);
    const int calls = settings % 3;
    for (int i = 0; i < calls; i++) {
        ScriptObject* responder = legacyfuzz::serverCallResponder(player, i);
        pool.set(3 + i, ScriptAtom::ofObject(responder));
        connection->call("m", responder, nullptr, 0);
    }
    NetConnectionCore::Message sent;
    // A status may close the stream; its object keeps the engine.
    for (int32_t count = 0; count < kStreamMessagesPerInput && !input.atEnd(); count++) {
        LegacyNetStream* stream = LegacyNetStream::of(streamObject);
        if (stream == nullptr)
            break;
        const uint8_t kind = input.byte();
        MediaMessage* message =
            legacyfuzz::readServerMessage(input, (kind & 1) != 0 ? 18 : 20, stream->streamId());
        if ((kind & 1) != 0)
            stream->receiveDataMessage(*message);
        else
            stream->receiveCommand(*message);
        MediaMessage::release(message);
        if ((kind & 2) != 0 && LegacyNetStream::of(streamObject) == stream)
            stream->reseekToCurrentTime();
        while (connection->takeSentMessage(sent)) {
        }
    }
    if (LegacyNetConnection::of(connectionObject) == connection)
        connection->closeFromScript();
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
    legacyfuzz::runFuzzInput(data, size, 6, 5, &receiveStreamMessages);
    return 0;
}
