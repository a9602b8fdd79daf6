// libFuzzer target for shared-object files: each input is read as the file
// of a local shared object named "score" (the header, the name, the AMF0
// data section), and searched for the record that holds a shortened file's
// full path. A file that is not used is the expected end of a bad input;
// anything else (a crash, a sanitizer report, an abort, a hang) is a
// finding.
//
// Each input's own player and collector (PlayerFuzzEnvironment.h) and
// libFuzzer's bookkeeping of the edges they pass cost about a millisecond of
// it; reading the file and its records adds as much again.
#include <cstddef>
#include <cstdint>

#include "PlayerFuzzEnvironment.h"
#include "legacy/ScriptObject.h"
#include "player/CorePlayer.h"
#include "storage/sharedobject/PlayerSharedObject.h"
#include "storage/sharedobject/SharedObjectFile.h"

namespace {

void readAsFile(CorePlayer& player, const uint8_t* data, int32_t size) {
    ScriptObject* legacy = player.newScriptObject(0);
    auto* object = new PlayerSharedObject(&player, legacy);
    object->name.assign("score");
    object->flags = PlayerSharedObject::kLocalOnly;
    object->resetData(false);
    readSharedObjectImage(*object, data, size);
    sharedObjectImageHasFullPath(data, size, "/#SharedObjects/Game.swf/score.sol");
    delete object;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    playerfuzz::initPlayerEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    playerfuzz::runOnPlayer(data, size, readAsFile);
    return 0;
}
