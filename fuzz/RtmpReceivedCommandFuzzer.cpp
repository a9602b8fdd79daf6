// libFuzzer target for the commands a streaming server sends a script
// NetConnection: each input is a run of command messages (AMF0, type 20,
// or type 17 with its leading byte) handed one by one to the connection's
// engine as its per-frame service hands them over, with no transport: the
// answer to connect, answers to calls made with Responders, status, and
// calls of the client, whose answers are queued and dropped. The client is
// a plain object with one method "m", so no server call reaches the
// NetConnection's own methods but close. The first byte picks the object
// encoding (0 or 3) and how many calls wait for answers; each message is a
// flag byte (type 17 or 20), a two-byte length and the payload. A refused
// command or a script error is the expected end of a bad input; a crash, a
// sanitizer report or a hang is a finding. One player serves every input;
// each input has a NetConnection and engine of its own.
//
// Some 570 inputs a second: libFuzzer's bookkeeping of the edges the commands
// pass takes three fifths of an input, the collection that ends some inputs'
// second run a tenth.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "SharedScriptPlayer.h"
#include "net/script/NetConnectionObject.h"
#include "net/script/ScriptNetConnection.h"
#include "net/stream/MediaMessage.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "vm/exec/TryFrame.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/VmString.h"

namespace {

scriptfuzz::SharedScriptPlayer* g_receivedCommandShared = nullptr;

// An empty function (new Function()), or null when it cannot be made.
Nerith::TaggedValue receivedCommandFunction(PlayerScript::PlayerToplevel* toplevel) {
    Nerith::ClassClosure* functionClass = toplevel->builtinClass(Nerith::CoreLibraryAbc::Function::kClassId);
    Nerith::TaggedValue argv[] = {functionClass->toValue()};
    return functionClass->construct(0, argv);
}

Nerith::ScriptInstance* receivedCommandResponder(PlayerScript::PlayerToplevel* toplevel,
                                                 Nerith::TaggedValue result) {
    Nerith::ClassClosure* responderClass = toplevel->playerClass(PlayerScript::PlayerLibraryAbc::Responder::kClassId);
    Nerith::TaggedValue argv[] = {responderClass->toValue(), result};
    return Nerith::scriptObjectOf(responderClass->construct(1, argv));
}

// The NetConnection, its client and its engine with the calls the first
// byte asks for.
ScriptNetConnection* receivedCommandEngine(scriptfuzz::SharedScriptPlayer& shared, uint8_t settings) {
    PlayerScript::PlayerToplevel* toplevel = shared.toplevel;
    PlayerScript::PlayerAvmCore* core = shared.core;
    auto* object = static_cast<PlayerScript::NetConnectionObject*>(
        toplevel->playerClass(PlayerScript::PlayerLibraryAbc::NetConnection::kClassId)->constructNoArguments());
    const Nerith::TaggedValue function = receivedCommandFunction(toplevel);
    Nerith::ScriptInstance* client = toplevel->objectClass()->constructNoArguments();
    toplevel->setPublicProperty(client->toValue(), core->internStringUTF8("m"), function);
    object->set_client(client->toValue());

    auto* engine = new ScriptNetConnection(shared.player, "rtmp://127.0.0.1/app", object);
    engine->setObjectEncoding((settings & 1) != 0 ? 3 : 0);
    // The connect command's transaction, then the calls': responders with
    // and without a result function, and one call without a responder.
    engine->takeTransactionId();
    Nerith::String* method = core->internStringUTF8("m");
    const int32_t calls = (settings >> 1) & 3;
    for (int32_t i = 0; i < calls; i++)
        engine->call(method, receivedCommandResponder(toplevel, i == 0 ? function : Nerith::kNullObjectValue), nullptr,
                     0);
    if ((settings & 8) != 0)
        engine->call(method, nullptr, nullptr, 0);
    return engine;
}

void receiveCommands(scriptfuzz::SharedScriptPlayer& shared, const uint8_t* data, size_t size) {
    PlayerScript::PlayerAvmCore* core = shared.core;
    ScriptNetConnection* engine = nullptr;
    Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll, [&] { engine = receivedCommandEngine(shared, data[0]); },
        [](Nerith::Exception*) {});
    if (engine == nullptr)
        return;
    NetConnectionCore::Message sent;
    size_t at = 1;
    while (at + 3 <= size && !engine->isClosed()) {
        const uint8_t flags = data[at];
        const size_t length = std::min<size_t>(size - at - 3, size_t(data[at + 1]) << 8 | data[at + 2]);
        at += 3;
        MediaMessage* message = MediaMessage::create(uint32_t(length));
        message->setType((flags & 1) != 0 ? 17 : 20);
        message->setLength(uint32_t(length));
        std::copy(data + at, data + at + length, message->data());
        message->setStreamId(0);
        at += length;
        // A script error ends only this command, as the service's own
        // catches would.
        Nerith::tryCatch(
            core, Nerith::TryFrame::kCatchAll, [&] { engine->processCommandMessage(*message); },
            [](Nerith::Exception*) {});
        MediaMessage::release(message);
        while (engine->takeSentMessage(sent)) {
        }
    }
    engine->detachScript();
    engine->close();
    delete engine;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_receivedCommandShared = &scriptfuzz::openSharedScriptPlayer();
    // The byte arrays an input's AMF 3 values hold keep their storage
    // outside the collected heap, until their finalizers run.
    g_receivedCommandShared->collectRepeatedRuns = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 16) || g_receivedCommandShared->toplevel == nullptr)
        return 0;
    scriptfuzz::runOnSharedScriptPlayer(*g_receivedCommandShared, [&](scriptfuzz::SharedScriptPlayer& shared) {
        receiveCommands(shared, data, size);
    });
    return 0;
}
