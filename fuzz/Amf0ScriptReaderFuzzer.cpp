// libFuzzer target for the AMF0 form of script values and the data
// sections of script shared objects. The first byte picks the road: even,
// the rest is read as one AMF0 value (what reads is written again, and the
// bytes written must read back); odd, the rest is read as the file of a
// SharedObject instance's object named "score". A script error is the
// expected end of a bad input; anything else (a crash, a sanitizer report,
// an abort, a hang) is a finding. Unlike the other player targets, one
// player serves every input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "memory/GC.h"
#include "platform/ios/player/CTPlayer.h"
#include "PlayerLibraryConstants.h"
#include "SharedScriptPlayer.h"
#include "legacy/ScriptObject.h"
#include "net/stream/rtmp/TagRecordWriter.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "storage/amf/script/Amf0ScriptCodec.h"
#include "storage/sharedobject/SharedObjectFile.h"
#include "storage/sharedobject/script/BoundSharedObject.h"
#include "storage/sharedobject/script/SharedObjectObject.h"
#include "vm/exec/TryFrame.h"
#include "vm/objects/ClassClosure.h"

namespace {

using PlayerScript::PlayerToplevel;

Nerith::TaggedValue readOne(PlayerToplevel* toplevel, const uint8_t* data, int32_t size) {
    TagRecordWriter buffer(data, size);
    PlayerScript::Amf0ScriptReader reader(toplevel, buffer, size);
    uint8_t marker = 0;
    return reader.readAmf0TaggedValue(marker);
}

void readValue(PlayerToplevel* toplevel, const uint8_t* data, int32_t size) {
    const Nerith::TaggedValue value = readOne(toplevel, data, size);
    TagRecordWriter written;
    PlayerScript::Amf0ScriptWriter writer(toplevel, written, false);
    writer.writeAmf0ScriptValue(value);
    readOne(toplevel, written.data(), written.position());
}

void readFile(CorePlayer& player, PlayerToplevel* toplevel, const uint8_t* data, int32_t size) {
    namespace Abc = PlayerScript::PlayerLibraryAbc;
    auto* instance = static_cast<PlayerScript::SharedObjectObject*>(
        toplevel->playerClass(Abc::SharedObject::kClassId)->constructNoArguments());
    ScriptObject* legacy = player.newScriptObject(0);
    instance->bind(legacy);
    auto* object = new PlayerScript::BoundSharedObject(&player, legacy, instance);
    object->name.assign("score");
    object->flags = PlayerSharedObject::kLocalOnly;
    object->resetData(false);
    readSharedObjectImage(*object, data, size);
    delete object;
}

scriptfuzz::SharedScriptPlayer* g_amf0Shared = nullptr;

void readInput(CorePlayer& player, PlayerScript::PlayerAvmCore* core, PlayerToplevel* toplevel, const uint8_t* data,
               int32_t size) {
    if (size < 1)
        return;
    Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&] {
            if ((data[0] & 1) == 0)
                readValue(toplevel, data + 1, size - 1);
            else
                readFile(player, toplevel, data + 1, size - 1);
        },
        [&](Nerith::Exception*) {});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_amf0Shared = &scriptfuzz::openSharedScriptPlayer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > size_t(INT32_MAX))
        return 0;
    scriptfuzz::runOnSharedScriptPlayer(*g_amf0Shared, [&](scriptfuzz::SharedScriptPlayer& shared) {
        readInput(*shared.player, shared.core, shared.toplevel, data, int32_t(size));
    });
    return 0;
}
