// The render pass's video nodes. A stream decoded onto a hardware layer is
// shown by the layer: the pass places the layer over the node's rectangle
// and, when the layer lies under the canvas, leaves a transparent hole in
// the canvas for it to show through. A frame held as a GPU texture is drawn
// by the canvas's GPU backing. Everything else draws the node's pixels as
// any shape (VideoDraw.cpp).
#include <algorithm>
#include <cmath>

#include "content/SCharacter.h"
#include "display/DisplayList.h"
#include "display/NodeRenderCache.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/edges/OutlineEdges.h"
#include "media/video/VideoFrameSource.h"
#include "media/video/VideoDecoderState.h"
#include "player/view/View.h"
#include "render/software/Canvas.h"
#include "render/software/IGPUCompositing.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "render/software/TransformRecord.h"

namespace {

bool shownByStageVideo(const SObject& node) {
    const DisplayList* list = node.getDisplayList();
    const coreplayer::View* view = list != nullptr ? list->view() : nullptr;
    return view != nullptr && view->findStageVideo(&node) != nullptr;
}

// The frame on the GPU: the decoder's current one for a stream, else the
// source's own.
const VideoFrameImage* frameOf(const VideoFrameSource& source) {
    return source.stream != nullptr ? source.stream->currentFrame : source.frame;
}

// The node's rectangle on screen (pixels), the whole video as its source,
// both cut to a rectangular clip.
struct LayerPlacement {
    VideoLayerRect destination;
    VideoLayerRect source;
};

LayerPlacement placeLayer(Rasterizer& rasterizer, const MATRIX& matrix, const SRECT& frame,
                          const VideoDecoderState& stream, RColor* clip) {
    const double aa = rasterizer.aa();
    SPOINT topLeft, bottomRight;
    matrix.transformPoint({frame.xmin, frame.ymin}, topLeft);
    matrix.transformPoint({frame.xmax, frame.ymax}, bottomRight);
    LayerPlacement placed;
    placed.destination = {topLeft.x / aa, topLeft.y / aa, (bottomRight.x - topLeft.x) / aa,
                          (bottomRight.y - topLeft.y) / aa};
    placed.source = {0, 0, double(stream.videoWidth), double(stream.videoHeight)};
    SRECT clipPixels;
    if (clip == nullptr || !rasterizer.passClipLayers().clipRectOfChain(clip, rasterizer.aa(), clipPixels))
        return placed;
    VideoLayerRect& to = placed.destination;
    if (to.width == 0 || to.height == 0)
        return placed;
    const double scaleX = placed.source.width / to.width;
    const double scaleY = placed.source.height / to.height;
    const double left = std::max(to.x, double(clipPixels.xmin));
    const double top = std::max(to.y, double(clipPixels.ymin));
    const double right = std::min(to.x + to.width, double(clipPixels.xmax));
    const double bottom = std::min(to.y + to.height, double(clipPixels.ymax));
    placed.source = {(left - to.x) * scaleX, (top - to.y) * scaleY, std::max(right - left, 0.0) * scaleX,
                     std::max(bottom - top, 0.0) * scaleY};
    to = {left, top, std::max(right - left, 0.0), std::max(bottom - top, 0.0)};
    return placed;
}

// The destination cut to the dirty area, in whole pixels.
SRECT holeInDirtyArea(Rasterizer& rasterizer, const VideoLayerRect& destination) {
    const SRECT dirty = rasterizer.dirtyBounds();
    const int32_t aa = rasterizer.aa();
    if (dirty.isEmpty())
        return SRECT::empty();
    const double left = std::max(destination.x, double(dirty.xmin) / aa);
    const double top = std::max(destination.y, double(dirty.ymin) / aa);
    const double right = std::min(destination.x + destination.width, double(dirty.xmax) / aa);
    const double bottom = std::min(destination.y + destination.height, double(dirty.ymax) / aa);
    if (!(right > left) || !(bottom > top))
        return SRECT::empty();
    return {int32_t(std::floor(left)), int32_t(std::ceil(right)), int32_t(std::floor(top)),
            int32_t(std::ceil(bottom))};
}

}  // namespace

int SObject::renderVideo(Rasterizer& rasterizer, const TransformRecord& state, RColor* clip,
                         VideoRenderMode mode) {
    if (mode == kVideoHidden)
        return 1;
    VideoFrameSource* source = aux().videoSource;
    if (source == nullptr || m_character == nullptr)
        return 0;
    const bool onStageVideo = shownByStageVideo(*this);
    VideoDecoderState* stream = source->stream;
    const SRECT& frame = m_character->bounds;
    Canvas* canvas = rasterizer.canvas();
    IGPUCompositing* backing = canvas != nullptr ? canvas->gpuBacking() : nullptr;

    if (stream != nullptr && !onStageVideo && stream->decodesToLayer() && !source->attachedTarget) {
        // What the rasterizer holds lies under the video.
        rasterizer.paintToBackedCanvas();
        if (clip != nullptr && backing != nullptr)
            rasterizer.passClipLayers().restoreClipLayers(rasterizer, clip);
        const LayerPlacement placed = placeLayer(rasterizer, state.matrix, frame, *stream, clip);
        if (!(placed.destination == stream->lastDestination) || !(placed.source == stream->lastSource)) {
            stream->layer->setRects(placed.destination, placed.source);
            stream->lastDestination = placed.destination;
            stream->lastSource = placed.source;
        }
        if (stream->layerUnderCanvas && !source->staysVisible) {
            const SRECT hole = holeInDirtyArea(rasterizer, placed.destination);
            if (!hole.isEmpty() && (backing == nullptr || !backing->fillRect(hole, 0)))
                buildVideoHoleQuad(rasterizer, state, clip, frame);
        }
    }

    const VideoFrameImage* image = frameOf(*source);
    if (image == nullptr || backing == nullptr) {
        if (!source->attachedTarget || onStageVideo)
            return 0;
        if (stream != nullptr)
            return (stream->status & VideoDecoderState::kStatusShown) != 0 ? 1 : 0;
        return source->secondaryTarget ? 1 : 0;
    }
    if (image->texture == 0)
        return 1;
    backing->drawTexture(image->texture, image->width, image->height, frame, state.matrix,
                         (image->flags & VideoFrameImage::kFiltered) != 0);
    return 1;
}

void SObject::buildVideoHoleQuad(Rasterizer& rasterizer, const TransformRecord& state, RColor* clip,
                                 const SRECT& frameBounds) {
    NodeRenderCache* cache = ensureRenderCache();
    if (cache == nullptr)
        return;
    if (cache->videoHole == nullptr)
        cache->videoHole = std::make_unique<NodeEdges>(*cache->host);
    NodeEdges& hole = *cache->videoHole;
    hole.clear();
    SPOINT corners[4];
    state.matrix.transformPoint({frameBounds.xmin, frameBounds.ymin}, corners[0]);
    state.matrix.transformPoint({frameBounds.xmax, frameBounds.ymin}, corners[1]);
    state.matrix.transformPoint({frameBounds.xmax, frameBounds.ymax}, corners[2]);
    state.matrix.transformPoint({frameBounds.xmin, frameBounds.ymax}, corners[3]);
    RColor* eraser = new RColor();
    eraser->makeEraser();
    eraser->buildCache(&rasterizer);
    *hole.colourRingEnd() = eraser;
    RenderHost& host = hole.player();
    appendLineEdge(corners[0], corners[3], eraser, &hole.edges, host);
    appendLineEdge(corners[3], corners[2], eraser, &hole.edges, host);
    appendLineEdge(corners[2], corners[1], eraser, &hole.edges, host);
    appendLineEdge(corners[1], corners[0], eraser, &hole.edges, host);
    rasterizer.addShape(hole.edges, hole.colours, clip, state.layerStack.count > 0 ? &state.layerStack : nullptr);
}
