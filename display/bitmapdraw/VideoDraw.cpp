#include "display/bitmapdraw/VideoDraw.h"

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/NodeRenderCache.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/bitmapdraw/BitmapFillMatrix.h"
#include "display/edges/RectEdges.h"
#include "media/video/VideoCodec.h"
#include "media/video/VideoFrameSource.h"
#include "render/bitmap/BitmapCacheItem.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "render/software/RenderHost.h"
#include "render/software/TransformRecord.h"

namespace {

constexpr uint8_t kFirstEmbeddedCodec = 2;  // Sorenson H.263, screen video, VP6, VP6 with alpha
constexpr uint8_t kLastEmbeddedCodec = 5;

// The frames of an embedded stream and the bytes they lie in.
struct EmbeddedFrames {
    const SCharacter& video;
    const uint8_t* data;

    bool hasData(int32_t frame) const { return video.videoFrames[frame].length > 0; }
    const uint8_t* bytes(int32_t frame) const { return data + video.videoFrames[frame].position; }
    int32_t length(int32_t frame) const { return video.videoFrames[frame].length; }
};

// The first frame to decode on the way to `frame`: on from the last one
// decoded when that lies just below a candidate, else the nearest keyframe
// at or below it; -1 when there is none.
int32_t firstFrameToDecode(SObject& node, const EmbeddedFrames& frames, VideoCodec& codec, int32_t frame,
                           int32_t last) {
    for (int32_t candidate = frame; candidate >= 0; candidate--) {
        if (last >= candidate - 1 && last < frame) {
            for (int32_t next = last + 1; next <= frame; next++) {
                if (frames.hasData(next)) {
                    return next;
                }
            }
            return -1;
        }
        if (frames.hasData(candidate) &&
            codec.checkFrame(&node, frames.bytes(candidate), size_t(frames.length(candidate)))) {
            return candidate;
        }
    }
    return -1;
}

void decodeEmbeddedFrames(SObject& node, const SCharacter& video, VideoCodec& codec) {
    ScriptPlayer* movie = video.movie();
    const uint8_t* data = movie != nullptr ? movie->parser().data() : nullptr;
    if (video.videoFrames == nullptr || video.frameCount <= 0 || data == nullptr) {
        return;
    }
    const EmbeddedFrames frames{video, data};
    int32_t frame = int32_t(uint32_t(node.aux().ratio) % uint32_t(video.frameCount));
    while (frame >= 0 && !frames.hasData(frame)) {
        frame--;
    }
    const uint16_t lastDecoded = node.aux().lastVideoFrame;
    if (frame < 0 || frame == lastDecoded) {
        return;
    }
    const int32_t start = firstFrameToDecode(node, frames, codec, frame, lastDecoded);
    if (start < 0) {
        return;
    }
    for (int32_t i = start; i <= frame; i++) {
        if (!frames.hasData(i)) {
            continue;
        }
        const uint8_t* bytes = frames.bytes(i);
        const size_t length = size_t(frames.length(i));
        if (codec.activity().allowDecode(&node, bytes, length) && codec.decodeFrame(&node, bytes, length)) {
            codec.activity().noteDecoded();
            node.setLastVideoFrame(uint16_t(i));
        }
    }
}

bool showsPixels(const SBitmapCore& pixels) {
    return pixels.bits() != nullptr || pixels.pixelBase() != nullptr || pixels.rebuildItem() != nullptr ||
           pixels.format() == bmTexture;
}

}  // namespace

SBitmapCore* VideoDraw::currentPicture(SObject& node) {
    SCharacter* video = node.character();
    VideoFrameSource* source = node.aux().videoSource;
    if (video == nullptr || source == nullptr || source->pixels == nullptr) {
        return nullptr;
    }
    // A stream's decoder that makes the display wait has shown nothing yet.
    if (source->readiness != nullptr && !source->readiness->isVideoReady()) {
        return nullptr;
    }
    SBitmapCore& pixels = *source->pixels;
    if (VideoCodec* codec = source->codec) {
        if (video->videoCodec >= kFirstEmbeddedCodec && video->videoCodec <= kLastEmbeddedCodec) {
            decodeEmbeddedFrames(node, *video, *codec);
            source->framePending = false;
        }
    }
    if (!showsPixels(pixels) || source->framePending || pixels.width() < 1 || pixels.height() < 1) {
        return nullptr;
    }
    return &pixels;
}

void VideoDraw::draw(SObject& node, const TransformRecord& state, bool forHitTest) {
    SBitmapCore* shown = currentPicture(node);
    if (shown == nullptr) {
        return;
    }
    SCharacter* video = node.character();
    SBitmapCore& pixels = *shown;
    NodeRenderCache* cache = node.ensureRenderCache();
    if (cache == nullptr) {
        return;
    }
    NodeEdges& edges = cache->edges;
    RenderHost& host = edges.player();
    Rasterizer* target = edges.renderTarget;
    const int32_t aa = target != nullptr ? target->aa() : 1;
    if (edges.clipDepth != 0) {
        makeRectEdges(video->edgeBounds, state.matrix, clipColour(edges), host, &edges.edges);
        snapRectEdges(edges.edges, aa);
        return;
    }
    RColor* fill = new RColor();
    *edges.colourRingEnd() = fill;
    MATRIX picture;
    MATRIX::mapRectToRect(SRECT{0, pixels.width(), 0, pixels.height()}, video->edgeBounds, picture,
                          MatrixForm::Float);
    fill->setBitmap(&state.colorTransform, &pixels, picture, true, false);
    if (fill->fillType() == FillType::Bitmap) {
        bitmapFillMatrix(state.matrix, picture, aa, fill->bitmapInverse(), host.contentVersion());
    }
    if (!forHitTest && target != nullptr) {
        fill->buildCache(target);
    }
    makeRectEdges(video->edgeBounds, state.matrix, fill, host, &edges.edges);
    snapRectEdges(edges.edges, aa);
}
