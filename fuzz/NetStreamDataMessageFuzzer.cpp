// libFuzzer target for the script data a stream's media carry: each input
// is a run of data messages (type 18 in AMF0, type 15 in its AMF3 form with
// the leading byte) handed to a script NetStream on a connection to null as
// its data delivery hands them over: read into values, "onMetaData" and
// "onXMPData" kept (and read back through the stream's info as script
// reads them), any other name calling the client's method. The client is a
// plain object whose "m", "onMetaData", "onCuePoint" and "onXMPData" are
// empty functions. Each message is a flag byte (bit 0: type 15; bit 1: read
// info afterwards), a two-byte length and the payload. A dropped message
// or a script error is the expected end of a bad input; a crash, a
// sanitizer report or a hang is a finding. One player serves every input;
// each input has a NetStream of its own.
//
// Some 480 inputs a second: libFuzzer's bookkeeping of the edges a stream's
// set-up and messages pass takes half of an input, and the leak checks after
// the few inputs whose stream outlives the collector's own sweeping a fifth; a
// collection after those would leave the sweeper nothing, and every input after
// it would keep blocks.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "SharedScriptPlayer.h"
#include "content/ScriptPlayer.h"
#include "net/script/NetStreamObject.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/NetStreamEngine.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerToplevel.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/exec/TryFrame.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/VmString.h"

namespace {

scriptfuzz::SharedScriptPlayer* g_dataMessageShared = nullptr;

constexpr const char* kClientMethods[] = {"m", "onMetaData", "onCuePoint", "onXMPData"};

// A NetStream on a new NetConnection connected to null, with its client.
PlayerScript::NetStreamObject* dataMessageStream(scriptfuzz::SharedScriptPlayer& shared) {
    namespace Abc = PlayerScript::PlayerLibraryAbc;
    PlayerScript::PlayerToplevel* toplevel = shared.toplevel;
    PlayerScript::PlayerAvmCore* core = shared.core;
    Nerith::ScriptInstance* connection = toplevel->playerClass(Abc::NetConnection::kClassId)->constructNoArguments();
    const Nerith::TaggedValue connect =
        toplevel->getPublicProperty(connection->toValue(), core->internStringUTF8("connect"));
    Nerith::TaggedValue connectArgs[] = {connection->toValue(), Nerith::kNullObjectValue};
    toplevel->callValue(connect, 1, connectArgs);
    Nerith::ClassClosure* streamClass = toplevel->playerClass(Abc::NetStream::kClassId);
    Nerith::TaggedValue streamArgs[] = {streamClass->toValue(), connection->toValue()};
    auto* stream =
        static_cast<PlayerScript::NetStreamObject*>(Nerith::scriptObjectOf(streamClass->construct(1, streamArgs)));
    Nerith::ClassClosure* functionClass = toplevel->builtinClass(Nerith::CoreLibraryAbc::Function::kClassId);
    Nerith::TaggedValue functionArgs[] = {functionClass->toValue()};
    const Nerith::TaggedValue function = functionClass->construct(0, functionArgs);
    Nerith::ScriptInstance* client = toplevel->objectClass()->constructNoArguments();
    for (const char* name : kClientMethods)
        toplevel->setPublicProperty(client->toValue(), core->internStringUTF8(name), function);
    stream->set_client(client->toValue());
    return stream;
}

void deliverDataMessages(scriptfuzz::SharedScriptPlayer& shared, const uint8_t* data, size_t size) {
    PlayerScript::PlayerAvmCore* core = shared.core;
    PlayerScript::PlayerCodeContext* context = PlayerScript::PlayerCodeContext::create(
        core, shared.content->domainEnv(), 14, shared.content, shared.content->securityContext());
    Nerith::CallFrameScope scope(core, context);
    PlayerScript::NetStreamObject* stream = nullptr;
    Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll, [&] { stream = dataMessageStream(shared); }, [](Nerith::Exception*) {});
    NetStreamEngine* engine = stream != nullptr ? stream->engine() : nullptr;
    if (engine == nullptr)
        return;
    size_t at = 0;
    while (at + 3 <= size) {
        const uint8_t flags = data[at];
        const size_t length = std::min<size_t>(size - at - 3, size_t(data[at + 1]) << 8 | data[at + 2]);
        at += 3;
        MediaMessage* message = MediaMessage::create(uint32_t(length));
        message->setType((flags & 1) != 0 ? 15 : 18);
        message->setLength(uint32_t(length));
        std::copy(data + at, data + at + length, message->data());
        at += length;
        // A script error ends only this message, as the delivery's own
        // catches would.
        Nerith::tryCatch(
            core, Nerith::TryFrame::kCatchAll,
            [&] {
                engine->receiveDataMessage(*message);
                if ((flags & 2) != 0) {
                    stream->metaData();
                    stream->xmpData();
                }
            },
            [](Nerith::Exception*) {});
        MediaMessage::release(message);
    }
    Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll, [&] { engine->close(false); }, [](Nerith::Exception*) {});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_dataMessageShared = &scriptfuzz::openSharedScriptPlayer();
    scriptfuzz::openApplicationContent(*g_dataMessageShared);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3 || size > (1u << 16) || g_dataMessageShared->toplevel == nullptr)
        return 0;
    scriptfuzz::runOnSharedScriptPlayer(*g_dataMessageShared, [&](scriptfuzz::SharedScriptPlayer& shared) {
        deliverDataMessages(shared, data, size);
    });
    return 0;
}
