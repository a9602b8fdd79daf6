#include "net/script/NetStreamDeviceAttach.h"

#include <algorithm>

#include "media/audio/MicrophoneInstance.h"
#include "media/audio/script/MicrophoneObject.h"
#include "media/camera/CameraInstance.h"
#include "media/video/script/VideoObject.h"
#include "net/script/BoundNetStreamEngine.h"
#include "net/script/NetStreamObject.h"
#include "net/stream/MediaMessage.h"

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
        auto* script = dynamic_cast<MicrophoneObject*>(object);
        MicrophoneInstance* instance = script != nullptr ? script->instance() : nullptr;
        if (instance != nullptr && engine.microphone() != instance) {
            if (engine.microphone() != nullptr)
                engine.microphone()->detachStream(&engine);
            instance->attachStream(&engine, engine.microphoneLink());
            engine.restartCapturedAudioTimes();
        }
    } else if (engine.microphone() != nullptr) {
        engine.microphone()->detachStream(&engine);
        // An empty audio message tells the far end's decoder the sound ends.
        NetStreamConnectionLink* connection = engine.connection();
        if (connection != nullptr && !connection->isNullConnection()) {
            MediaMessage* end = MediaMessage::create(0);
            end->setType(MediaMessage::kTypeAudio);
            end->setTimestamp(uint32_t(engine.connectionTime()));
            engine.sendStreamMessage(end, NetStreamEngine::kAudioChannel, false);
            engine.refreshTime();
        }
    }
    engine.restartPublishClock(-1);
}

void attachStreamCamera(NetStreamObject* stream, BoundNetStreamEngine& engine, Nerith::TaggedValue camera,
                        int32_t snapshotMilliseconds) {
    refuseGroupStream(stream, engine, "attachCamera on a group stream");
    if (Nerith::ScriptInstance* object = objectOf(camera)) {
        if (CameraInstance* device = cameraDeviceOf(stream->playerCore(), object)) {
            if (engine.camera() != nullptr && engine.camera() != device)
                engine.camera()->detachStream(&engine);
            const int32_t snapshot = snapshotMilliseconds == -1 ? -1 : std::max(snapshotMilliseconds, 0);
            device->addStream(&engine, engine.cameraLink(), snapshot);
        }
    } else if (engine.camera() != nullptr) {
        engine.camera()->detachStream(&engine);
    }
    engine.restartPublishClock(-1);
}

}  // namespace PlayerScript
