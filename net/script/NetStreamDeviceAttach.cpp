#include "net/script/NetStreamDeviceAttach.h"

#include <algorithm>

#include "PlayerLibraryConstants.h"
#include "media/audio/script/MicrophoneObject.h"
#include "media/video/script/VideoObject.h"
#include "net/script/BoundNetStreamEngine.h"
#include "net/script/NetStreamObject.h"
#include "net/stream/connection/PublishedDeviceAttach.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/events/PlayerClassCheck.h"

namespace PlayerScript {

namespace {

Nerith::ScriptInstance* objectOf(Nerith::TaggedValue value) {
    return Nerith::isObjectValue(value) && !Nerith::isNull(value) ? Nerith::scriptObjectOf(value) : nullptr;
}

// A stream of a group has no publishing path for devices yet.
void refuseGroupStream(NetStreamObject* stream, BoundNetStreamEngine& engine, const char* member) {
    if (engine.peerRole() == BoundNetStreamEngine::kGroupMember)
        stream->notBuilt(member);
}

}  // namespace

void attachStreamMicrophone(NetStreamObject* stream, BoundNetStreamEngine& engine, Nerith::TaggedValue microphone) {
    refuseGroupStream(stream, engine, "attachAudio on a group stream");
    if (Nerith::ScriptInstance* object = objectOf(microphone)) {
        const bool isMicrophone =
            isPlayerClassInstance(stream->playerCore(), object, PlayerLibraryAbc::Microphone::kClassId);
        attachPublishedMicrophone(
            engine, isMicrophone ? static_cast<MicrophoneObject*>(object)->instance() : nullptr);
    } else {
        detachPublishedMicrophone(engine);
    }
}

void attachStreamCamera(NetStreamObject* stream, BoundNetStreamEngine& engine, Nerith::TaggedValue camera,
                        int32_t snapshotMilliseconds) {
    refuseGroupStream(stream, engine, "attachCamera on a group stream");
    if (Nerith::ScriptInstance* object = objectOf(camera)) {
        const int32_t snapshot = snapshotMilliseconds == -1 ? -1 : std::max(snapshotMilliseconds, 0);
        attachPublishedCamera(engine, cameraDeviceOf(stream->playerCore(), object), snapshot);
    } else {
        detachPublishedCamera(engine);
    }
}

}  // namespace PlayerScript
