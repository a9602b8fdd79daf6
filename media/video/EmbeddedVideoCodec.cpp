#include <memory>

#include "content/SCharacter.h"
#include "display/SObject.h"
#include "media/video/ScreenVideoCodec.h"
#include "media/video/SorensonVideoCodec.h"
#include "media/video/VideoCodec.h"
#include "media/video/Vp6VideoCodec.h"
#include "player/CorePlayer.h"

std::unique_ptr<VideoCodec> makeVideoCodec(uint8_t codec, std::shared_ptr<ActiveVideos> videos) {
    switch (codec) {
        case 2:
            return std::make_unique<SorensonVideoCodec>(std::move(videos), 0);
        case 3:
            return std::make_unique<ScreenVideoCodec>(std::move(videos), 0);
        case 4:
        case 5:
            return std::make_unique<Vp6VideoCodec>(std::move(videos), 0);
        default:
            return nullptr;
    }
}

VideoCodec* createEmbeddedVideoCodec(SObject& node, CorePlayer& player) {
    const SCharacter* video = node.character();
    if (video == nullptr || video->kind() != SCharacter::kVideoStream)
        return nullptr;
    std::unique_ptr<VideoCodec> codec = makeVideoCodec(video->videoCodec, player.videoActivity());
    if (!codec)
        return nullptr;
    VideoCodec* attached = codec.release();
    node.adoptVideoCodec(attached);
    return attached;
}
