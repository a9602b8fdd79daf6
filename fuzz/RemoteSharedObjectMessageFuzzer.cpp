// libFuzzer target for the shared-object messages a streaming connection
// hands in: each input becomes one incoming message for a remote
// SharedObject "room" of rtmp://host/app connected to a connection of that
// URI. The first byte picks the message type (bits 0-1: 16, 15, 19, 16),
// whether the use request is acknowledged first (bit 2), and whether the
// rest is the whole body (bit 3 clear) or only its events behind a header
// for "room" (bit 3 set). After the message the pending changes are sent
// and the object is closed. A script error is the expected end of a bad
// input; anything else (a crash, a sanitizer report, an abort, a hang) is a
// finding. One player serves every input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "SharedScriptPlayer.h"
#include "legacy/ScriptAtom.h"
#include "legacy/ScriptObject.h"
#include "net/stream/connection/NetConnectionCore.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "storage/sharedobject/SharedObjectNative.h"
#include "storage/sharedobject/script/SharedObjectObject.h"
#include "vm/exec/TryFrame.h"
#include "vm/objects/ClassClosure.h"

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;

// The header of a type-16 message for "room": lead byte, name, version,
// flags, reserved word.
const uint8_t kRoomHeader[] = {0, 0, 4, 'r', 'o', 'o', 'm', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

void operate(CorePlayer& player, PlayerScript::SharedObjectObject* so, int32_t method, ScriptAtom argument) {
    ScriptAtom result;
    sharedObjectNative(&player, method, ScriptAtom::ofObject(so->boundLegacyObject()), 1, &argument, &result);
}

void receiveMessage(CorePlayer& player, PlayerScript::PlayerAvmCore* core, PlayerScript::PlayerToplevel* toplevel,
                    const uint8_t* data, int32_t size) {
    if (size < 1)
        return;
    static const uint8_t kTypes[] = {kStreamingSharedObjectAmf3, kStreamingSharedObjectAmf3Legacy,
                                     kStreamingSharedObjectAmf0, kStreamingSharedObjectAmf3};
    const uint8_t mode = data[0];
    const uint8_t type = kTypes[mode & 3];
    std::vector<uint8_t> body;
    if ((mode & 8) != 0)
        body.assign(kRoomHeader + (type == kStreamingSharedObjectAmf0 ? 1 : 0), kRoomHeader + sizeof kRoomHeader);
    body.insert(body.end(), data + 1, data + size);

    auto connection = std::make_unique<NetConnectionCore>(&player, "rtmp://host/app");
    ScriptObject* legacyConnection = player.newScriptObject(0);
    legacyConnection->setKind(kObjectKindNetConnection);
    legacyConnection->setNativeData(connection.get());
    PlayerScript::SharedObjectObject* so = nullptr;
    Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&] {
            auto* cls = static_cast<PlayerScript::SharedObjectClass*>(
                toplevel->playerClass(Abc::SharedObject::kClassId));
            so = static_cast<PlayerScript::SharedObjectObject*>(cls->getRemote(
                core->internCString("room"), core->internCString("rtmp://host/app"), Nerith::kFalseValue, false));
            ScriptAtom arguments[2] = {ScriptAtom::ofObject(legacyConnection), ScriptAtom::undefined()};
            ScriptAtom result;
            sharedObjectNative(&player, kSharedObjectConnect, ScriptAtom::ofObject(so->boundLegacyObject()), 2,
                               arguments, &result);
            if ((mode & 4) != 0) {
                std::vector<uint8_t> use(kRoomHeader, kRoomHeader + sizeof kRoomHeader);
                use.insert(use.end(), {11, 0, 0, 0, 0});
                connection->receiveMessage(kStreamingSharedObjectAmf3, use.data(), int32_t(use.size()));
            }
            connection->receiveMessage(type, body.data(), int32_t(body.size()));
            ScriptAtom zero;
            zero.setInt(&player, 0);
            operate(player, so, kSharedObjectSetFrameRate, zero);
        },
        [&](Nerith::Exception*) {});
    if (so != nullptr && so->engineObject() != nullptr)
        operate(player, so, kSharedObjectClose, ScriptAtom::undefined());
    connection->close();
    legacyConnection->setNativeData(nullptr);
}

scriptfuzz::SharedScriptPlayer* g_shared = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_shared = &scriptfuzz::openSharedScriptPlayer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > size_t(INT32_MAX))
        return 0;
    scriptfuzz::runOnSharedScriptPlayer(*g_shared, [&](scriptfuzz::SharedScriptPlayer& shared) {
        receiveMessage(*shared.player, shared.core, shared.toplevel, data, int32_t(size));
    });
    return 0;
}
