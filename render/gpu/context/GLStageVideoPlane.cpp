#include "render/gpu/context/GLStageVideoPlane.h"

#include "render/gpu/context/GLDisplayContext.h"

GLStageVideoPlane::GLStageVideoPlane(GLDisplayContext& context)
    : ListenerLink(&context), m_context(context) {}

GLStageVideoPlane::~GLStageVideoPlane() {
    m_context.makeCurrent();
    for (std::unique_ptr<GLPlaneFrameTexture>& frame : m_frames)
        frame.reset();
    m_overlay.releaseTextures(false);
}

GLPlaneFrameTexture* GLStageVideoPlane::frameTexture(int32_t index) const {
    return validIndex(index) ? m_frames[size_t(index)].get() : nullptr;
}

GLPlaneFrameTexture* GLStageVideoPlane::currentFrameTexture() const {
    const int32_t current = currentSurface();
    if (current < 0 || current >= surfaceCount() || !surfaceEntry(current).valid)
        return nullptr;
    return m_frames[size_t(current)].get();
}

void GLStageVideoPlane::update() {
    SRECT destination;
    SRECT source;
    if (computeRects(SRECT{0, m_context.drawableWidth(), 0, m_context.drawableHeight()}, destination, source))
        setShownRects(destination, source);
    else
        setShownRects(SRECT{0, 0, 0, 0}, SRECT{0, 0, 0, 0});
    setChanged(true);
}

GLPlaneFrameTexture* GLStageVideoPlane::createFrameTexture(int32_t index, int32_t width, int32_t height) {
    if (!validIndex(index))
        return nullptr;
    destroyFrameTexture(index);
    // A frame texture whose staging planes could not be made is kept all
    // the same: binding it fails.
    m_frames[size_t(index)] = std::make_unique<GLPlaneFrameTexture>(m_context, *this, width, height);
    setSurfaceEntry(index, m_frames[size_t(index)].get());
    return m_frames[size_t(index)].get();
}

void GLStageVideoPlane::destroyFrameTexture(int32_t index) {
    if (!validIndex(index) || m_frames[size_t(index)] == nullptr)
        return;
    if (currentSurface() == index)
        setCurrentSurface(-1);
    m_context.makeCurrent();
    m_frames[size_t(index)].reset();
    setSurfaceEntry(index, nullptr);
}

GLPlaneFrameTexture* GLStageVideoPlane::frameTextureOfSize(int32_t index, int32_t width, int32_t height) {
    GLPlaneFrameTexture* frame = frameTexture(index);
    if (frame != nullptr &&
        ((frame->frameWidth() == width && frame->frameHeight() == height) || frame->resize(width, height)))
        return frame;
    return createFrameTexture(index, width, height);
}

void GLStageVideoPlane::forgetSurface(const VideoSurface* surface) {
    for (int32_t i = 0; i < kSurfaceEntries; i++)
        if (surfaceEntry(i).surface == surface)
            invalidateSurfaceEntry(i);
}

void GLStageVideoPlane::releaseGLTextures(bool contextGone) {
    for (std::unique_ptr<GLPlaneFrameTexture>& frame : m_frames)
        if (frame != nullptr)
            frame->releaseTextures(contextGone);
    m_overlay.releaseTextures(contextGone);
}

int32_t GLStageVideoPlane::width() const {
    const GLPlaneFrameTexture* frame = currentFrameTexture();
    return frame != nullptr ? frame->frameWidth() : 0;
}

int32_t GLStageVideoPlane::height() const {
    const GLPlaneFrameTexture* frame = currentFrameTexture();
    return frame != nullptr ? frame->frameHeight() : 0;
}
