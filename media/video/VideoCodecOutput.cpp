// Where a codec's frames go: the GPU texture cache (which the node's
// bitmap then shows), the frame plane of the stage video its node hosts,
// the node's bitmap; the decoder choice, the detach, and the renderState
// notices that wait for the next frame.
#include <algorithm>
#include <cstring>
#include <utility>

#include "content/SCharacter.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/geometry/Matrix.h"
#include "media/video/StagePlane.h"
#include "media/video/VideoCodec.h"
#include "media/video/VideoFrameConversion.h"
#include "media/video/VideoSurface.h"
#include "player/CorePlayer.h"
#include "player/util/DisplayContext.h"
#include "player/view/View.h"
#include "settings/PlayerLog.h"

namespace {

// Texture-cache requests: a frame texture, with an alpha plane.
constexpr uint32_t kFrameTextureFlags = 0x1000;
constexpr uint32_t kFrameTextureAlphaFlags = 0x9000;
constexpr int32_t kGpuRenderKind = 2;
// The plane's colour code for converted RGB pictures.
constexpr int32_t kRgbColorCode = 6;
// renderState statuses and the colour space of none.
constexpr int32_t kVideoStatusUnavailable = 0;
constexpr int32_t kVideoStatusSoftware = 1;
constexpr int32_t kVideoColorSpaceUnknown = 5;

coreplayer::View* videoViewOf(SObject* node) {
    DisplayList* list = node != nullptr ? node->getDisplayList() : nullptr;
    return list != nullptr ? list->view() : nullptr;
}

bool bitmapHasPixels(const SBitmapCore& bitmap) {
    return bitmap.bits() != nullptr || bitmap.pixelBase() != nullptr;
}

// The colour-space index script reads for a plane's code.
int32_t planeColorSpaceIndex(int32_t code) {
    return (code >= 0 && code <= 3) || (code >= 16 && code <= 19) ? code : kVideoColorSpaceUnknown;
}

}  // namespace

coreplayer::StageVideoEntry* VideoCodec::stageVideoOf(SObject* node) {
    coreplayer::View* view = videoViewOf(node);
    return view != nullptr ? view->findStageVideo(node) : nullptr;
}

int32_t VideoCodec::colorSpaceCode() const {
    const int32_t space = m_colorSpace >= 0 && m_colorSpace <= 3 ? m_colorSpace : 0;
    return space + (m_fullRange ? 16 : 0);
}

VideoStagePlane* VideoCodec::planeOf(SObject* node) const {
    if (m_plane < 0)
        return nullptr;
    coreplayer::View* view = videoViewOf(node);
    const DisplayContext* context = view != nullptr ? view->existingDisplayContext() : nullptr;
    return context != nullptr ? context->videoPlane(m_plane) : nullptr;
}

void VideoCodec::linkStageVideo(SObject* node, coreplayer::StageVideoEntry* sv, int32_t plane) {
    if (sv == nullptr)
        return;
    sv->plane = plane;
    sv->planeWriter = this;
    if (coreplayer::View* view = videoViewOf(node))
        view->stageVideoChanged();
}

void VideoCodec::releaseOwnPlane(SObject* node) {
    const coreplayer::StageVideoEntry* sv = stageVideoOf(node);
    // The plane is the stage video's of another node the codec also feeds.
    if (m_plane < 0 || sv == nullptr)
        return;
    // A plane another codec took over is no longer this codec's to empty.
    if (sv->planeWriter == this) {
        if (VideoStagePlane* plane = planeOf(node)) {
            if (m_shownFrame != nullptr)
                plane->releaseFrame(m_shownFrame);
            plane->releaseIdleSlots();
        }
    }
    m_plane = -1;
    m_shownFrame = nullptr;
}

void VideoCodec::configureOutput(SObject* node, int32_t width, int32_t height, bool useGpu, bool alpha,
                                 int32_t format) {
    if (node == nullptr)
        return;
    if (width > kLargestOutputSide || height > kLargestOutputSide) {
        if (bitmapHasPixels(m_bitmap))
            m_bitmap.purge(false);
        return;
    }
    coreplayer::View* view = videoViewOf(node);
    coreplayer::StageVideoEntry* sv = stageVideoOf(node);
    DisplayContext* context = view != nullptr ? view->existingDisplayContext() : nullptr;
    m_surfaceDropped = false;
    // A stage video's plane lies beneath the stage and shows its frames
    // opaque; its host node is never drawn. Frames with an alpha plane go
    // to the plane without it: kept, the alpha would send them into the
    // hidden node's bitmap, and the stage video would show nothing.
    if (sv != nullptr)
        alpha = false;

    // GPU texture cache.
    if (useGpu && view != nullptr && sv == nullptr) {
        if (!m_stale && context != nullptr && context->renderKind() == kGpuRenderKind) {
            if (bitmapHasPixels(m_bitmap) || m_bitmap.format() != bmTexture || m_bitmap.width() != width ||
                m_bitmap.height() != height) {
                m_bitmap.purge(false);
                m_bitmap.setup(bmTexture, width, height, nullptr, false, false);
            }
            // A cache of a context that went is of no use.
            if (m_textureCache != nullptr &&
                (m_textureCacheContext != context || !m_textureCache->isValid() ||
                 m_textureCache->frameWidth() != width || m_textureCache->frameHeight() != height ||
                 (alpha && !m_textureCacheAlpha))) {
                dropTextureCache();
                m_surfaceDropped = true;
            }
            if (m_textureCache == nullptr && width != 0 && height != 0) {
                m_textureCache = context->createVideoSurface(
                    width, height, alpha ? kFrameTextureAlphaFlags : kFrameTextureFlags);
                m_textureCacheAlpha = alpha;
                m_textureCacheContext = context;
            }
            if (m_textureCache != nullptr || width == 0 || height == 0) {
                if (m_renderStatePending)
                    dispatchRenderState(node, sv);
                return;
            }
            // No frame texture: the codec stays off the GPU.
            m_stale = true;
            m_gpuUnavailable = true;
            m_bitmap.purge(false);
        } else {
            dropTextureCache();
        }
    }

    // Another codec wrote into the stage video's plane: this one takes it
    // over rather than asking for a second.
    if (sv != nullptr && !alpha) {
        if (m_outputNode != node)
            m_stageVideoChanged = true;
        if (sv->plane != coreplayer::StageVideoEntry::kNoPlane && sv->planeWriter != nullptr &&
            sv->planeWriter != this) {
            m_stageVideoChanged = true;
            if (m_plane != sv->plane)
                releaseOwnPlane(node);
            m_plane = sv->plane;
            if (VideoStagePlane* plane = planeOf(node)) {
                if (useGpu)
                    plane->setColorTransform(m_colorMatrix.data(), m_lumaOffset, colorSpaceCode());
                else
                    plane->setColorTransform(nullptr, 0, kRgbColorCode);
            }
            linkStageVideo(node, sv, m_plane);
        }
    }

    // The stage video's frame plane.
    if (sv != nullptr && !m_planeFailed && !alpha) {
        VideoStagePlane* plane = planeOf(node);
        if (plane == nullptr)
            m_plane = -1;
        if (plane != nullptr) {
            if (plane->width() != width || plane->height() != height) {
                m_stageVideoChanged = true;
                if (!plane->resizeSlots(width, height)) {
                    unlinkStageVideo(node, m_plane);
                    m_planeFailed = true;
                }
            }
        } else {
            int32_t index = -1;
            VideoStagePlane* made = context != nullptr ? context->createVideoPlane(index) : nullptr;
            if (made != nullptr && made->resizeSlots(width, height)) {
                m_plane = index;
                if (useGpu)
                    made->setColorTransform(m_colorMatrix.data(), m_lumaOffset, colorSpaceCode());
                else
                    made->setColorTransform(nullptr, 0, kRgbColorCode);
                linkStageVideo(node, sv, index);
            } else {
                m_planeFailed = true;
            }
            m_stageVideoChanged = true;
        }
    }

    const bool renderStateDue = reallocateBitmap(node, width, height, useGpu, alpha, format);
    m_outputNode = node;

    // A plane that shows nothing yet: the stage is drawn again over it.
    if (useGpu) {
        const VideoStagePlane* plane = planeOf(node);
        if (plane != nullptr && plane->viewportIsEmpty())
            if (DisplayList* list = node->getDisplayList())
                list->invalidateAll();
    }
    if (renderStateDue || m_renderStatePending)
        dispatchRenderState(node, sv);
    if (m_stageVideoChanged) {
        m_stageVideoChanged = false;
        if (sv != nullptr)
            tellStageVideo(node);
    }
}

bool VideoCodec::reallocateBitmap(SObject* node, int32_t width, int32_t height, bool useGpu, bool alpha,
                                  int32_t format) {
    const bool texture = m_bitmap.format() == bmTexture;
    const bool keep = m_bitmap.width() == width && m_bitmap.height() == height &&
                      (bitmapHasPixels(m_bitmap) || (texture && !alpha)) && !(texture && !useGpu) &&
                      m_bitmap.alphaPresent() == alpha;
    if (keep)
        return false;
    // The node's render cache is kept: this may run while the node draws.
    addRef();
    m_bitmap.purge(false);
    ++m_bitmapGeneration;
    const MATRIX& matrix = node->matrix();
    const bool transformed = matrix.getB() != 0 || matrix.getC() != 0;
    if (!useGpu || ((transformed || alpha) && m_plane < 0)) {
        if (m_bitmap.setup(format, width, height, nullptr, false, false) && m_bitmap.bits() != nullptr)
            std::memset(m_bitmap.bits(), 0, size_t(m_bitmap.rowBytes()) * size_t(height));
    } else {
        m_bitmap.setup(bmTexture, width, height, nullptr, false, false);
    }
    // Frames with an alpha plane are blended where they are drawn; the
    // others are copied as opaque.
    m_bitmap.setAlphaPresent(alpha);
    release();
    return true;
}

void VideoCodec::dropTextureCache() {
    if (m_textureCache != nullptr && m_bitmap.texture() == m_textureCache->textureSource())
        m_bitmap.setTexture(nullptr);
    m_textureCache.reset();
}

bool VideoCodec::drawsOnGpuContext(SObject* node) {
    coreplayer::View* view = videoViewOf(node);
    const DisplayContext* context = view != nullptr ? view->existingDisplayContext() : nullptr;
    return context != nullptr && context->renderKind() == kGpuRenderKind;
}

SBitmapCore* VideoCodec::prepareOutput(SObject* node, int32_t width, int32_t height, bool alpha,
                                       bool allowExternalFrame) {
    // A stage video's host, and a node the GPU renderer draws when the
    // frame may go out unconverted, take their frames unconverted.
    configureOutput(node, width, height, (drawsOnGpuContext(node) && allowExternalFrame) || stageVideoOf(node) != nullptr,
                    alpha, bm32Bit);
    if (m_bitmap.format() != bm32Bit || !bitmapHasPixels(m_bitmap) || m_bitmap.width() != width ||
        m_bitmap.height() != height)
        return nullptr;
    return &m_bitmap;
}

void VideoCodec::writeTextureCache() {
    const YuvPicture picture = softwareDecoder();
    const int32_t height = std::min(m_textureCache->frameHeight(), picture.height);
    if (picture.y == nullptr || picture.yPitch == 0 || picture.chromaPitch == 0 || height < 1 ||
        picture.width < m_textureCache->frameWidth())
        return;
    VideoSurface::Frame written;
    written.planes = {picture.y, picture.u, picture.v, picture.a, picture.alphaPitch};
    written.lumaStride = picture.yPitch;
    written.chromaStride = picture.chromaPitch;
    written.rowCount = height;
    written.colorSpace = m_colorSpace;
    written.fullRange = m_fullRange;
    if (m_textureCache->writeFrame(&written))
        attachVideoTexture(m_bitmap, *m_textureCache);
}

VideoStagePlane* VideoCodec::writtenPlaneOf(SObject* node) const {
    VideoStagePlane* plane = planeOf(node);
    const coreplayer::StageVideoEntry* sv = stageVideoOf(node);
    return plane != nullptr && sv != nullptr && sv->planeWriter == this ? plane : nullptr;
}

void VideoCodec::presentSlot(SObject* node, VideoStagePlane& plane, VideoSurface& frame, bool written) {
    if (!written || !plane.presentFrame(&frame)) {
        plane.releaseFrame(&frame);
        return;
    }
    if (m_shownFrame != nullptr && m_shownFrame != &frame)
        plane.releaseFrame(m_shownFrame);
    m_shownFrame = &frame;
    if (coreplayer::View* view = videoViewOf(node))
        view->stageVideoChanged();
}

void VideoCodec::showPicture(SObject* node) {
    if (m_textureCache != nullptr && m_plane < 0) {
        writeTextureCache();
        return;
    }
    VideoStagePlane* plane = writtenPlaneOf(node);
    if (plane == nullptr)
        return;
    const YuvPicture picture = softwareDecoder();
    const int32_t width = std::min(m_bitmap.width(), picture.width);
    const int32_t height = std::min(m_bitmap.height(), picture.height);
    if (picture.y == nullptr || picture.yPitch == 0 || picture.chromaPitch == 0 || width < 1 || height < 1)
        return;
    VideoSurface* frame = plane->acquireSlot(width, height);
    if (frame == nullptr)
        return;
    VideoSurface::Frame written;
    written.planes = {picture.y, picture.u, picture.v, nullptr, 0};
    written.lumaStride = picture.yPitch;
    written.chromaStride = picture.chromaPitch;
    written.rowCount = height;
    written.colorSpace = m_colorSpace;
    written.fullRange = m_fullRange;
    presentSlot(node, *plane, *frame, frame->writeFrame(&written));
}

void VideoCodec::showBitmap(SObject* node) {
    VideoStagePlane* plane = writtenPlaneOf(node);
    const int32_t width = m_bitmap.width();
    const int32_t height = m_bitmap.height();
    if (plane == nullptr || m_bitmap.format() != bm32Bit || m_bitmap.bits() == nullptr || width < 1 ||
        height < 1)
        return;
    VideoSurface* frame = plane->acquireSlot(width, height);
    if (frame == nullptr)
        return;
    const bool rgba = frame->switchToRgba();
    if (rgba) {
        // The plane's texels are bytes R, G, B, A; the bitmap's pixels
        // premultiplied 0xAARRGGBB words.
        m_planeRows.resize(size_t(width) * 4 * size_t(height));
        uint8_t* out = m_planeRows.data();
        for (int32_t y = 0; y < height; y++) {
            const auto* row =
                reinterpret_cast<const uint32_t*>(m_bitmap.bits() + ptrdiff_t(y) * m_bitmap.rowBytes());
            for (int32_t x = 0; x < width; x++, out += 4) {
                const uint32_t word = row[x];
                out[0] = uint8_t(word >> 16);
                out[1] = uint8_t(word >> 8);
                out[2] = uint8_t(word);
                out[3] = uint8_t(word >> 24);
            }
        }
        frame->writeRgbRows(m_planeRows.data(), width * 4, VideoSurface::kRowsRgba);
    }
    presentSlot(node, *plane, *frame, rgba);
}

bool VideoCodec::preferGpuFrames(int32_t width, int32_t height, SObject* node) {
    if (stageVideoOf(node) != nullptr)
        return true;
    int32_t stageWidth = 0;
    int32_t stageHeight = 0;
    if (const coreplayer::View* view = videoViewOf(node))
        view->getStageViewPixelSize(&stageWidth, &stageHeight);
    const int64_t stage = int64_t(stageWidth) * stageHeight;
    m_preferGpuFrames = stage + stage / 10 < int64_t(width) * height;
    return m_preferGpuFrames;
}

void VideoCodec::chooseDecoder(SObject* node, int32_t codecId) {
    if (node == nullptr)
        return;
    coreplayer::View* view = videoViewOf(node);
    if (view != nullptr && view->existingDisplayContext() == nullptr)
        view->updateDisplay();
    // No display context or view client makes hardware decoders.
    playerLog(kExternalVideoLog, "INFO: SW decoder(%d) has been enabled\r\n", codecId);
}

void VideoCodec::detach(SObject* node) {
    unlinkStageVideo(node, m_plane);
    forgetNode(node);
}

void VideoCodec::unlinkStageVideo(SObject* node, int32_t plane) {
    releaseOwnPlane(node);
    m_planeFailed = false;
    coreplayer::View* view = videoViewOf(node);
    if (view == nullptr)
        return;
    bool unlinked = false;
    for (const std::unique_ptr<coreplayer::StageVideoEntry>& entry : view->stageVideos()) {
        const bool own = entry->node == node && entry->planeWriter == this;
        const bool showsPlane = plane >= 0 && entry->plane == plane && entry->planeWriter == this;
        if ((own || showsPlane) && entry->plane != coreplayer::StageVideoEntry::kNoPlane) {
            entry->plane = coreplayer::StageVideoEntry::kNoPlane;
            entry->planeWriter = nullptr;
            unlinked = true;
        }
    }
    if (unlinked)
        view->stageVideoChanged();
}

bool VideoCodec::describeForScript(SObject* node, std::string& out) const {
    DisplayList* list = node->getDisplayList();
    CorePlayer* player = list != nullptr ? list->player() : nullptr;
    return player != nullptr && player->isRootFromMakerDomain() && describeCodec(out);
}

void VideoCodec::tellStageVideo(SObject* node) {
    if (coreplayer::View* view = videoViewOf(node))
        view->stageVideoChanged();
    RenderStateNotice notice;
    notice.stageVideo = true;
    const VideoStagePlane* plane = planeOf(node);
    notice.status = plane != nullptr ? kVideoStatusSoftware : kVideoStatusUnavailable;
    notice.colorSpace = plane != nullptr ? planeColorSpaceIndex(plane->colorCode()) : kVideoColorSpaceUnknown;
    notice.hasDescription = describeForScript(node, notice.description);
    queueRenderState(node, notice);
}

void VideoCodec::dispatchRenderState(SObject* node, coreplayer::StageVideoEntry* sv) {
    const SCharacter* character = node->character();
    if (character == nullptr || character->kind() != SCharacter::kVideoStream)
        return;
    if (m_plane >= 0 && sv != nullptr)
        return;
    m_renderStatePending = false;
    if (node->scriptObject() == nullptr)
        return;
    RenderStateNotice notice;
    notice.status = kVideoStatusSoftware;
    notice.hasDescription = describeForScript(node, notice.description);
    queueRenderState(node, notice);
}

void VideoCodec::queueRenderState(SObject* node, const RenderStateNotice& notice) {
    ActiveVideos* videos = m_activity.videos();
    if (videos == nullptr)
        return;
    if (m_noticeNode != node)
        m_notices.clear();
    m_noticeNode = node;
    m_notices.push_back(notice);
    if (!m_noticeQueued) {
        m_noticeQueued = true;
        addRef();
        videos->renderStateQueue.push_back(this);
    }
}

std::vector<VideoCodec::RenderStateNotice> VideoCodec::takeRenderStateNotices() {
    m_noticeQueued = false;
    std::vector<RenderStateNotice> taken;
    taken.swap(m_notices);
    return taken;
}

void VideoCodec::forgetNode(const SObject* node) {
    if (m_noticeNode != node || node == nullptr)
        return;
    m_noticeNode = nullptr;
    m_notices.clear();
}
