#include "net/stream/VideoSurfaceProvider.h"

#include <utility>

VideoSurfaceProvider::~VideoSurfaceProvider() {
    releaseSurfaces();
}

VideoDisplayResource* VideoSurfaceProvider::createSurface(int32_t width, int32_t height, int32_t format,
                                                          uint32_t flags) {
    VideoSurfaceView* view = m_view.load();
    if (view == nullptr)
        return nullptr;
    CriticalSectionHolder hold(&view->viewLock());
    // A software context cannot hold what such a surface is for.
    if (view->displayContextKind() != VideoSurfaceView::kSurfaceContext && (flags & kContextOnlySurface) != 0)
        return nullptr;
    VideoDisplayResource* surface = view->createSurface(width, height, format, flags);
    if (surface != nullptr)
        m_allocated = true;
    return surface;
}

std::unique_ptr<VideoFrameBuffer> VideoSurfaceProvider::takeFrameBuffer() {
    m_allocated = true;
    {
        CriticalSectionHolder hold(&m_poolLock);
        while (!m_framePool.empty()) {
            FrameRecord record = std::move(m_framePool.back());
            m_framePool.pop_back();
            if (record.buffer)
                return std::move(record.buffer);
            clearFrameRecord(record);
        }
    }
    return std::make_unique<VideoFrameBuffer>();
}

void VideoSurfaceProvider::returnFrameBuffer(std::unique_ptr<VideoFrameBuffer> buffer) {
    if (!buffer)
        return;
    CriticalSectionHolder hold(&m_poolLock);
    FrameRecord record;
    record.buffer = std::move(buffer);
    m_framePool.push_back(std::move(record));
}

int32_t VideoSurfaceProvider::renderInterfaceCall(int32_t a, int32_t b) {
    VideoRenderInterface* render = getRenderInterface();
    return render != nullptr ? render->textureOperation(a, b) : 0;
}

VideoDisplayResource* VideoSurfaceProvider::createTexture(int32_t kind) {
    VideoSurfaceView* view = m_view.load();
    if (view == nullptr)
        return nullptr;
    CriticalSectionHolder hold(&view->viewLock());
    VideoDisplayResource* texture = nullptr;
    if (view->displayContextKind() != VideoSurfaceView::kNoDisplayContext) {
        if (m_stageVideoOutput)
            texture = view->createContextTexture(kStageVideoTexture);
        if (texture == nullptr)
            texture = view->createContextTexture(kind);
    } else {
        texture = view->createClientTexture(kind);
    }
    if (texture != nullptr && !texture->usable()) {
        texture->release();
        texture = nullptr;
    }
    if (texture != nullptr)
        m_allocated = true;
    return texture;
}

int32_t VideoSurfaceProvider::hardwareSupport(int32_t codec, int32_t secondWord) {
    VideoSurfaceView* view = m_view.load();
    if (codec != kHardwareCodec || secondWord != kHardwareSecondWord || view == nullptr ||
        !view->allowsHardwareVideo())
        return 0;
    return m_stageVideoOutput ? view->contextHardwareDecoder(codec, true) : view->clientHardwareDecoder(codec);
}

void VideoSurfaceProvider::releaseObject(VideoDisplayResource* object) {
    if (object != nullptr)
        object->release();
}

void VideoSurfaceProvider::renderInterfaceNotify(uintptr_t value) {
    CriticalSectionHolder hold(&m_poolLock);
    if (m_renderInterface != nullptr)
        m_renderInterface->notify(value);
}

void VideoSurfaceProvider::releaseFrameRecord(FrameRecord& record) {
    CriticalSectionHolder hold(&m_poolLock);
    if (record.buffer)
        returnFrameBuffer(std::move(record.buffer));
    if (record.surface != nullptr)
        record.surface->release();
    if (record.texture != nullptr && m_renderInterface != nullptr)
        m_renderInterface->notify(reinterpret_cast<uintptr_t>(record.texture));
    record = FrameRecord();
}

VideoRenderInterface* VideoSurfaceProvider::getRenderInterface() {
    if (!m_stageVideoOutput)
        return nullptr;
    VideoSurfaceView* view = m_view.load();
    CriticalSectionHolder hold(&m_poolLock);
    if (m_renderInterface == nullptr && view != nullptr)
        m_renderInterface = view->renderInterface();
    if (m_renderInterface != nullptr)
        m_allocated = true;
    return m_renderInterface;
}

void VideoSurfaceProvider::clearFrameRecord(FrameRecord& record) {
    if (record.surface != nullptr)
        record.surface->release();
    record = FrameRecord();
}

void VideoSurfaceProvider::drainFramePool() {
    CriticalSectionHolder hold(&m_poolLock);
    while (!m_framePool.empty()) {
        FrameRecord record = std::move(m_framePool.back());
        m_framePool.pop_back();
        clearFrameRecord(record);
    }
    if (m_renderInterface != nullptr)
        m_renderInterface->notify(0);
}

void VideoSurfaceProvider::releaseSurfaces() {
    drainFramePool();
    CriticalSectionHolder hold(&m_poolLock);
    if (m_renderInterface != nullptr)
        std::exchange(m_renderInterface, nullptr)->release();
    m_allocated = false;
}

size_t VideoSurfaceProvider::pooledCount() {
    CriticalSectionHolder hold(&m_poolLock);
    return m_framePool.size();
}
