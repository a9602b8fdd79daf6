// libFuzzer target for the shared-object messages a streaming connection
// hands in: each input becomes one incoming message for a remote
// SharedObject "room" of rtmp://host/app connected to a connection of that
// URI. The first byte picks the message type (bits 0-1: 16, 15, 19, 16),
// whether the use request is acknowledged first (bit 2), and whether the
// rest is the whole body (bit 3 clear) or only its events behind a header
// for "room" (bit 3 set); bit 4 makes the object a legacy script's (its
// data tree holding a changed member "a") instead of a SharedObject
// instance's. After the message the pending changes are sent
// and the object is closed. A script error is the expected end of a bad
// input; anything else (a crash, a sanitizer report, an abort, a hang) is a
// finding. One player serves every input.
//
// Some 240 inputs a second: the collection that ends an input's second run
// (HeapLeakRoots.h) takes two fifths of the run, libFuzzer's bookkeeping
// of its edges a third.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "SharedScriptPlayer.h"
#include "legacy/AuxiliaryData.h"
#include "legacy/ScriptAtom.h"
#include "legacy/ScriptObject.h"
#include "memory/RCMember.h"
#include "net/stream/connection/NetConnectionCore.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "storage/sharedobject/PlayerSharedObject.h"
#include "storage/sharedobject/SharedObjectList.h"
#include "storage/sharedobject/SharedObjectNative.h"
#include "storage/sharedobject/script/SharedObjectObject.h"
#include "vm/exec/TryFrame.h"
#include "vm/objects/ClassClosure.h"

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;

// The header of a type-16 message for "room": lead byte, name, version,
// flags, reserved word.
const uint8_t kRoomHeader[] = {0, 0, 4, 'r', 'o', 'o', 'm', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

void operate(CorePlayer& player, ScriptObject* legacy, int32_t method, ScriptAtom argument) {
    ScriptAtom result;
    sharedObjectNative(&player, method, ScriptAtom::ofObject(legacy), 1, &argument, &result);
}

// The legacy object of a new "room": a SharedObject instance's, or a
// legacy script's with a changed member "a"; null when refused.
ScriptObject* makeRoom(CorePlayer& player, PlayerScript::PlayerAvmCore* core,
                       PlayerScript::PlayerToplevel* toplevel, bool legacyScript) {
    if (!legacyScript) {
        auto* cls =
            static_cast<PlayerScript::SharedObjectClass*>(toplevel->playerClass(Abc::SharedObject::kClassId));
        auto* so = static_cast<PlayerScript::SharedObjectObject*>(cls->getRemote(
            core->internCString("room"), core->internCString("rtmp://host/app"), Nerith::kFalseValue, false));
        return so->boundLegacyObject();
    }
    ScriptObject* legacy = player.newScriptObject(0);
    const int version = player.getContentVersion();
    ScriptAtom arguments[4] = {ScriptAtom::ofObject(legacy), player.cStringToStringAtom("room", version),
                               player.cStringToStringAtom("rtmp://host/app", version),
                               ScriptAtom::boolean(false)};
    ScriptAtom made;
    sharedObjectNative(&player, kSharedObjectCreateRemoteLegacy, ScriptAtom::undefined(), 4, arguments,
                       &made);
    auto* object = static_cast<PlayerSharedObject*>(legacy->auxiliaryData()->nativeData());
    if (object == nullptr)
        return nullptr;
    ScriptObject* data = object->dataObject();
    ScriptAtom one;
    one.setInt(&player, 1);
    object->markChanged(data, data->setMember(player.cStringToStringAtom("a", version), one, 0));
    return legacy;
}

bool isOpen(ScriptObject* legacy) {
    return legacy != nullptr && legacy->auxiliaryData()->nativeData() != nullptr;
}

void receiveMessage(CorePlayer& player, PlayerScript::PlayerAvmCore* core,
                    PlayerScript::PlayerToplevel* toplevel, const uint8_t* data, int32_t size) {
    if (size < 1)
        return;
    static const uint8_t kTypes[] = {kStreamingSharedObjectAmf3, kStreamingSharedObjectAmf3Legacy,
                                     kStreamingSharedObjectAmf0, kStreamingSharedObjectAmf3};
    const uint8_t mode = data[0];
    const uint8_t type = kTypes[mode & 3];
    std::vector<uint8_t> body;
    if ((mode & 8) != 0)
        body.assign(kRoomHeader + (type == kStreamingSharedObjectAmf0 ? 1 : 0),
                    kRoomHeader + sizeof kRoomHeader);
    body.insert(body.end(), data + 1, data + size);

    auto connection = std::make_unique<NetConnectionCore>(&player, "rtmp://host/app");
    ScriptObject* legacyConnection = player.newScriptObject(0);
    legacyConnection->setKind(kObjectKindNetConnection);
    legacyConnection->setNativeData(connection.get());
    // Counted, so a close inside the message leaves it to the end.
    TXgc::RCMember<ScriptObject> room;
    Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&] {
            room = makeRoom(player, core, toplevel, (mode & 16) != 0);
            if (room == nullptr)
                return;
            ScriptAtom arguments[2] = {ScriptAtom::ofObject(legacyConnection), ScriptAtom::undefined()};
            ScriptAtom result;
            sharedObjectNative(&player, kSharedObjectConnect, ScriptAtom::ofObject(room), 2, arguments,
                               &result);
            if ((mode & 4) != 0) {
                std::vector<uint8_t> use(kRoomHeader, kRoomHeader + sizeof kRoomHeader);
                use.insert(use.end(), {11, 0, 0, 0, 0});
                connection->receiveMessage(kStreamingSharedObjectAmf3, use.data(), int32_t(use.size()));
            }
            connection->receiveMessage(type, body.data(), int32_t(body.size()));
            ScriptAtom zero;
            zero.setInt(&player, 0);
            operate(player, room, kSharedObjectSetFrameRate, zero);
        },
        [&](Nerith::Exception*) {});
    if (isOpen(room))
        operate(player, room, kSharedObjectClose, ScriptAtom::undefined());
    // A close asked for inside the message happens at the next frame.
    player.sharedObjects()->processSharedObjects(SharedObjectList::kFrameAdvance);
    room = nullptr;
    connection->close();
    legacyConnection->setNativeData(nullptr);
}

scriptfuzz::SharedScriptPlayer* g_remoteSOShared = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_remoteSOShared = &scriptfuzz::openSharedScriptPlayer();
    // The texts an input's sync events convert keep their UTF-8 copies
    // outside the collected heap, until their finalizers run.
    g_remoteSOShared->collectRepeatedRuns = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > size_t(INT32_MAX))
        return 0;
    scriptfuzz::runOnSharedScriptPlayer(*g_remoteSOShared, [&](scriptfuzz::SharedScriptPlayer& shared) {
        receiveMessage(*shared.player, shared.core, shared.toplevel, data, int32_t(size));
    });
    return 0;
}
