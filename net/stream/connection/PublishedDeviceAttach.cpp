#include "net/stream/connection/PublishedDeviceAttach.h"

#include "media/audio/MicrophoneInstance.h"
#include "media/camera/CameraInstance.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/NetStreamEngine.h"

void attachPublishedMicrophone(NetStreamEngine& stream, MicrophoneInstance* microphone) {
    if (microphone != nullptr && stream.microphone() != microphone) {
        if (stream.microphone() != nullptr)
            stream.microphone()->detachStream(&stream);
        microphone->attachStream(&stream, stream.microphoneLink());
        stream.restartCapturedAudioTimes();
    }
    stream.restartPublishClock(-1);
}

void detachPublishedMicrophone(NetStreamEngine& stream) {
    if (stream.microphone() != nullptr) {
        stream.microphone()->detachStream(&stream);
        // Nothing is delivered to the stream any more: what the microphone
        // captured before goes out ahead of the end of audio, never after it.
        stream.sendCapturedAudio();
        NetStreamConnectionLink* connection = stream.connection();
        if (connection != nullptr && !connection->isNullConnection()) {
            MediaMessage* end = MediaMessage::create(0);
            end->setType(MediaMessage::kTypeAudio);
            end->setTimestamp(uint32_t(stream.connectionTime()));
            stream.sendStreamMessage(end, NetStreamEngine::kAudioChannel, false);
            stream.refreshTime();
        }
    }
    stream.restartPublishClock(-1);
}

void attachPublishedCamera(NetStreamEngine& stream, CameraInstance* camera, int32_t snapshotTrailerMs) {
    if (camera != nullptr) {
        if (stream.camera() != nullptr && stream.camera() != camera)
            stream.camera()->detachStream(&stream);
        camera->addStream(&stream, stream.cameraLink(), snapshotTrailerMs);
    }
    stream.restartPublishClock(-1);
}

void detachPublishedCamera(NetStreamEngine& stream) {
    if (stream.camera() != nullptr)
        stream.camera()->detachStream(&stream);
    stream.restartPublishClock(-1);
}
