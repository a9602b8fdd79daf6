#include "media/video/script/VideoRenderStates.h"

#include <vector>

#include "PlayerLibraryConstants.h"
#include "display/SObject.h"
#include "media/video/VideoActivity.h"
#include "media/video/VideoCodec.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/events/EventDispatcherObject.h"
#include "player/script/events/EventObject.h"
#include "player/view/StageVideoEntry.h"
#include "vm/exec/CompiledBodySlots.h"

namespace PlayerScript {

namespace {

namespace VideoEventSlots = PlayerLibraryAbc::VideoEvent::Instance;
constexpr auto kVideoCodecInfo = Nerith::slotField<Nerith::String*, EventObject>(
    VideoEventSlots::kAnchor, VideoEventSlots::Offset::codecInfo);

void sendVideoRenderState(PlayerAvmCore* core, SObject& node, const VideoCodec::RenderStateNotice& notice) {
    auto* video = static_cast<EventDispatcherObject*>(node.scriptObject());
    if (video == nullptr)
        return;
    Nerith::String* description =
        notice.hasDescription ? core->internCString(notice.description.c_str()) : nullptr;
    dispatchEventOfClass(video, PlayerLibraryAbc::VideoEvent::kClassId, core->internCString("renderState"),
                         false, false, {Nerith::stringValue(core->internCString("software"))},
                         [&](EventObject* event) { kVideoCodecInfo.set(event, description); });
}

}  // namespace

void deliverVideoRenderStates(PlayerAvmCore* core, ActiveVideos& videos) {
    std::vector<VideoCodec*> queue;
    queue.swap(videos.renderStateQueue);
    for (VideoCodec* codec : queue) {
        const std::vector<VideoCodec::RenderStateNotice> notices = codec->takeRenderStateNotices();
        for (const VideoCodec::RenderStateNotice& notice : notices) {
            // A listener may let the node go.
            SObject* node = codec->noticeNode();
            if (node == nullptr)
                break;
            if (!notice.stageVideo) {
                sendVideoRenderState(core, *node, notice);
                continue;
            }
            coreplayer::StageVideoEntry* entry = VideoCodec::stageVideoOf(node);
            if (entry != nullptr && entry->holder != nullptr)
                entry->holder->renderStateChanged(notice.status, notice.colorSpace,
                                                  notice.hasDescription ? &notice.description : nullptr);
        }
        codec->release();
    }
}

}  // namespace PlayerScript
