// What the fuzz targets of a server's messages to the legacy net classes
// share: the messages read from the input as a server would send them, and
// the script functions and responders the calls they answer reach.
#pragma once

#include <cstdint>

#include "LegacyNativeCalls.h"
#include "legacy/NativeCallInfo.h"
#include "net/stream/MediaMessage.h"
#include "player/CorePlayer.h"

namespace legacyfuzz {

// A message of `type` for `streamId`: a two-byte length, then that many
// bytes of payload, or fewer when the input ends first. The caller
// releases it.
inline MediaMessage* readServerMessage(FuzzBytes& input, uint8_t type, uint32_t streamId) {
    const uint32_t wanted = uint32_t(input.byte()) << 8 | input.byte();
    MediaMessage* message = MediaMessage::create(wanted);
    uint32_t length = 0;
    while (length < wanted && !input.atEnd())
        message->data()[length++] = input.byte();
    message->setType(type);
    message->setLength(length);
    message->setStreamId(streamId);
    return message;
}

// A method or "onResult" that answers its first argument.
inline void answerFirstArgument(NativeCallInfo* call) {
    if (call->argc >= 1)
        call->result = call->argv[0];
}

// A handler that takes its call and does nothing.
inline void ignoreCall(NativeCallInfo*) {}

inline ScriptAtom scriptFunction(CorePlayer& player, NativeFunction native) {
    ScriptAtom function, prototype;
    player.makeNativeClass(native, 0, &function, &prototype);
    return function;
}

// The responder of a call waiting for an answer: kind 0 has "onResult",
// kind 1 "onStatus", any other neither.
inline ScriptObject* serverCallResponder(CorePlayer& player, int kind) {
    ScriptObject* responder = player.newScriptObject(0);
    if (kind == 0)
        responder->setMemberByName("onResult", scriptFunction(player, &answerFirstArgument), 0);
    if (kind == 1)
        responder->setMemberByName("onStatus", scriptFunction(player, &ignoreCall), 0);
    return responder;
}

}  // namespace legacyfuzz
