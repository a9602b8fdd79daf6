// BitmapDecodeJob: the decode a Loader asks for before it shows a loaded
// image (imageDecodingPolicy "onLoad"). A worker thread decodes the image's
// bitmap tag into a core of its own; the finished decode reaches the main
// thread as a message, where the pixels move into the character's core and
// the waiting Loader adds its content. A cancelled job reports nothing; the
// core then decodes on its first lock as usual.
#pragma once

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "content/images/BitmapTagDecoder.h"
#include "player/util/NetworkASync.h"

class SBitmapCore;
class ScriptPlayer;

namespace Nerith {
class ScriptInstance;
}

namespace PlayerScript {
class LoaderObject;
}

class BitmapDecodeJob final : public NetworkASync {
public:
    // For image content whose object shows a bitmap character: the decode
    // runs from now on and the job is returned; null for anything else.
    static BitmapDecodeJob* startForLoader(PlayerScript::LoaderObject* loader, Nerith::ScriptInstance* object,
                                           ScriptPlayer* content);
    // The Loader no longer waits: nothing is reported, the manager reaps
    // the job once its worker has ended.
    void cancel() { close(); }

private:
    class Finished;

    BitmapDecodeJob(MessageQueue& queue, uint16_t characterId, const BitmapTagInput& input);
    ~BitmapDecodeJob() override;
    void run();
    // Main thread: the pixels join the character's core; the Loader of the
    // content, when it still waits for this job, adds its content.
    void finish();

    uint16_t m_characterId;
    // Copies: the worker never reads the content's buffers.
    std::vector<uint8_t> m_tag;
    std::vector<uint8_t> m_jpegTables;
    bool m_hasJpegTables = false;
    int32_t m_contentVersion;
    // The worker's own until its message is posted.
    std::unique_ptr<SBitmapCore> m_decoded;
    ImageDecodeError m_error = ImageDecodeError::none;
    std::thread m_worker;
};
