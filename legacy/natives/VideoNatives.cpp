// Video (class 667): a placed video's source, size, picture and decoding
// options. A legacy Video shows a camera or a legacy NetStream's frames
// (through the stream's video output, as a script Video does); the size
// comes from the pictures decoded or copied into the node, and the options
// from the video character's flag byte.
#include <algorithm>
#include <cmath>

#include "content/SCharacter.h"
#include "content/ScriptThread.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "legacy/natives/LegacyNetStream.h"
#include "legacy/natives/LegacyVideoStreamView.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "legacy/natives/PlacedConstruction.h"
#include "media/camera/CameraInstance.h"
#include "media/camera/CameraInstanceManager.h"
#include "media/video/VideoFrameSource.h"
#include "player/CorePlayer.h"
#include "render/bitmap/SBitmapCore.h"

namespace {

enum VideoMethod : intptr_t {
    kVideoConstruct = 0,
    kAttachVideo = 1,
    kClearVideo = 2,
    kVideoWidth = 32,
    kVideoHeight = 34,
    kGetSmoothing = 36,
    kSetSmoothing = 37,
    kGetDeblocking = 38,
    kSetDeblocking = 39,
};

// The video character's flag byte: smoothing in bit 0, deblocking in bits
// 1 to 3.
constexpr uint8_t kSmoothingBit = 0x1;
constexpr int kDeblockingShift = 1;
constexpr uint8_t kDeblockingMask = 0x7;

void videoSize(NativeCallInfo* call, SObject* node, bool width) {
    const VideoFrameSource* source = node->aux().videoSource;
    const SBitmapCore* pixels = source != nullptr ? source->pixels : nullptr;
    if (pixels != nullptr)
        call->result.setInt(call->player, width ? pixels->width() : pixels->height());
}

void videoOption(NativeCallInfo* call, SObject* node, intptr_t method) {
    SCharacter* character = node->character();
    if (character == nullptr || character->kind() != SCharacter::kVideoStream)
        return;
    uint8_t& flags = character->videoDeblocking;
    switch (method) {
        case kGetSmoothing:
            call->result.setBool((flags & kSmoothingBit) != 0);
            break;
        case kSetSmoothing:
            // A true write sets the bit, so a script can turn smoothing back
            // on after turning it off.
            if (hasArguments(call, 1))
                flags =
                    call->player->atomToBool(call->argv[0]) ? flags | kSmoothingBit : flags & ~kSmoothingBit;
            break;
        case kGetDeblocking:
            call->result.setInt(call->player, (flags >> kDeblockingShift) & kDeblockingMask);
            break;
        case kSetDeblocking: {
            if (!hasArguments(call, 1))
                break;
            const double number = std::trunc(call->player->atomToNumber(call->argv[0], 0));
            const int32_t level =
                std::isnan(number) || number < 0 ? 0 : int32_t(std::min<double>(number, kDeblockingMask));
            flags = uint8_t((flags & ~(kDeblockingMask << kDeblockingShift)) | (level << kDeblockingShift));
            break;
        }
        default:
            break;
    }
}

// A legacy Camera object or a legacy NetStream becomes the node's source;
// anything else (null) takes the source off.
void attachVideoSource(NativeCallInfo* call, ScriptObject* self, SObject* node) {
    ScriptObject* source = hasArguments(call, 1) ? call->player->atomToObject(call->argv[0]) : nullptr;
    LegacyNetStream* stream = LegacyNetStream::of(source);
    LegacyVideoStreamView* view = LegacyVideoStreamView::of(self);
    if (view != nullptr && (stream == nullptr || view->stream() != stream))
        view->stop();
    CameraInstanceManager* cameras = call->player->cameraManager();
    if (cameras != nullptr) {
        for (CameraInstance* instance : cameras->instances())
            instance->detachLegacyVideo(node);
        if (CameraInstance* instance = cameras->findCamera(source)) {
            instance->attachLegacyVideo(node);
            return;
        }
    }
    if (stream == nullptr)
        return;
    if (view == nullptr)
        view = LegacyVideoStreamView::ensure(call->player, self);
    if (view != nullptr)
        view->show(*stream, node);
}

// The picture goes until the source gives its next frame: a stream drops
// the frame it shows, any other source's pixels are let go.
void clearVideo(ScriptObject* self, SObject* node) {
    const LegacyVideoStreamView* view = LegacyVideoStreamView::of(self);
    NetStreamEngine* stream = view != nullptr ? view->stream() : nullptr;
    if (NetStreamVideoOutput* output = stream != nullptr ? stream->videoOutput() : nullptr)
        output->dropCurrentFrame();
    else if (VideoFrameSource* source = node->aux().videoSource;
             source != nullptr && source->pixels != nullptr)
        source->pixels->purge(false);
    node->setDirty(SObject::kNeedsRedraw);
}

}  // namespace

void VideoNatives::dispatch(NativeCallInfo* call) {
    ScriptObject* self = thisObject(call);
    if (self == nullptr)
        return;
    if (call->methodIndex == kVideoConstruct) {
        if (isConstruction(call)) {
            self->setKind(kNativeKindVideo);
            self->addNativeProperties("width\0height\0smoothing\0deblocking\0", &VideoNatives::dispatch,
                                      kVideoWidth);
        }
        return;
    }
    ScriptThread* timeline = self->kind() == kNativeKindVideo ? self->getScriptThread() : nullptr;
    SObject* node = timeline != nullptr ? timeline->rootNode() : nullptr;
    if (node == nullptr)
        return;
    switch (call->methodIndex) {
        case kAttachVideo:
            attachVideoSource(call, self, node);
            break;
        case kClearVideo:
            clearVideo(self, node);
            break;
        case kVideoWidth:
        case kVideoHeight:
            videoSize(call, node, call->methodIndex == kVideoWidth);
            break;
        default:
            videoOption(call, node, call->methodIndex);
            break;
    }
}
