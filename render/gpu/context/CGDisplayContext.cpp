#include "render/gpu/context/CGDisplayContext.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>
#include <cstring>

#include "diagnostics/Telemetry.h"
#include "platform/ioskit/EAGLLayer.h"
#include "platform/ioskit/GLContext.h"
#include "platform/ioskit/GLES1Extensions.h"
#include "render/gpu/context/CGBitmapCanvas.h"
#include "render/gpu/context/GLHelpers.h"

namespace {

// The texel that nearest sampling shows on screen pixel `at` of `screen`
// for a canvas of `canvas` texels, as the quad's: the one under the pixel's
// centre, floor((at + 0.5) * canvas / screen). Where the centre falls
// exactly on the edge of two texels (an odd ratio) this takes the upper;
// the quad takes either, by its rounding.
int32_t nearestSource(int32_t at, int32_t screen, int32_t canvas) {
    const int64_t scaled = (int64_t(2 * at + 1) * canvas) / (2 * int64_t(screen));
    return int32_t(std::min<int64_t>(scaled, canvas - 1));
}

}  // namespace

CGDisplayContext::CGDisplayContext(const StageViewTarget& target, int32_t width, int32_t height,
                                   int32_t pixelFormat)
    : DisplayContext(target.view),
      m_target(target),
      m_stageCanvas(std::make_unique<CGBitmapCanvas>(*target.globalsLock, width, height, pixelFormat,
                                                     kStageCanvasFlags, this)) {
    if (drawsWithGL())
        setupGL(width, height);
    else
        setupMemoryTexture(width, height);
}

CGDisplayContext::~CGDisplayContext() {
    m_stageCanvas.reset();
    if (!drawsWithGL())
        return;
    makeCurrent();
    deleteGLObjects();
    if (ioskit::GLContext::currentContext() == m_target.glContext)
        ioskit::GLContext::setCurrentContext(nullptr);
}

bool CGDisplayContext::initSurface() {
    return m_stageCanvas->createCGContext();
}

void CGDisplayContext::releaseSurface() {
    m_stageCanvas->releaseCGContext();
}

Canvas* CGDisplayContext::stageCanvas() const {
    return m_stageCanvas.get();
}

bool CGDisplayContext::resizeStageCanvas(int32_t width, int32_t height) {
    const int32_t format = m_stageCanvas->pixelFormat();
    m_stageCanvas.reset();
    m_stageCanvas = std::make_unique<CGBitmapCanvas>(*m_target.globalsLock, width, height, format,
                                                     kStageCanvasFlags, this);
    if (drawsWithGL()) {
        makeCurrent();
        deleteGLObjects();
        setupGL(width, height);
    } else {
        setupMemoryTexture(width, height);
    }
    return m_stageCanvas->createCGContext();
}

std::unique_ptr<Canvas> CGDisplayContext::createBitmapSurface(int32_t width, int32_t height, int32_t format,
                                                              uint32_t flags) const {
    if ((flags & kCanvasFlagSoftwareSurface) == 0)
        return nullptr;
    auto surface =
        std::make_unique<CGBitmapCanvas>(*m_target.globalsLock, width, height, format, flags, nullptr);
    if (!surface->createCGContext())
        return nullptr;
    return surface;
}

void CGDisplayContext::makeCurrent() const {
    ioskit::GLContext::setCurrentContext(m_target.glContext);
}

void CGDisplayContext::uploadRows(int32_t top, int32_t bottom, const uint8_t* rows) {
    if (top >= bottom)
        return;
    if (drawsWithGL()) {
        makeCurrent();
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, m_width, bottom - top, GL_BGRA_EXT, GL_UNSIGNED_BYTE, rows);
    } else {
        const size_t rowBytes = size_t(m_width) * 4;
        std::memcpy(&m_memoryTexels[rowBytes * size_t(top)], rows, rowBytes * size_t(bottom - top));
    }
    rowsUploaded(top, bottom);
}

void CGDisplayContext::rowsUploaded(int32_t top, int32_t bottom) {
    if (top >= bottom)
        return;
    if (m_uploadedTop >= m_uploadedBottom) {
        m_uploadedTop = top;
        m_uploadedBottom = bottom;
        return;
    }
    m_uploadedTop = std::min(m_uploadedTop, top);
    m_uploadedBottom = std::max(m_uploadedBottom, bottom);
}

void CGDisplayContext::changedScreenRows(int32_t& top, int32_t& bottom) const {
    const int32_t screenHeight = m_screenHeight;
    if (m_uploadedTop >= m_uploadedBottom || m_height <= 0) {
        top = bottom = 0;
        return;
    }
    if (screenHeight == m_height) {
        top = m_uploadedTop;
        bottom = m_uploadedBottom;
        return;
    }
    // Nearest sampling shows canvas row floor((row + 0.5) * height / screen)
    // on screen row `row`: a row more on each side covers every rounding.
    const int64_t scaledTop = int64_t(m_uploadedTop) * screenHeight / m_height - 1;
    const int64_t scaledBottom = (int64_t(m_uploadedBottom) * screenHeight + m_height - 1) / m_height + 1;
    top = int32_t(std::max<int64_t>(scaledTop, 0));
    bottom = int32_t(std::min<int64_t>(scaledBottom, screenHeight));
}

float CGDisplayContext::textureRight() const {
    return float(m_width) / float(m_textureWidth);
}

float CGDisplayContext::textureBottom() const {
    return float(m_height) / float(m_textureHeight);
}

void CGDisplayContext::setupGL(int32_t width, int32_t height) {
    const ioskit::GLES1Extensions& gl = ioskit::GLES1Extensions::get();
    makeCurrent();
    ioskit::EAGLLayer& layer = *m_target.layer;
    layer.setOpaque(true);
    layer.setDrawableProperties(false, ioskit::EAGLColorFormat::kRGBA8);

    gl.genFramebuffers(1, &m_framebuffer);
    gl.genRenderbuffers(1, &m_renderbuffer);
    gl.bindFramebuffer(GL_FRAMEBUFFER_OES, m_framebuffer);
    gl.bindRenderbuffer(GL_RENDERBUFFER_OES, m_renderbuffer);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                               m_renderbuffer);
    layer.renderbufferStorageFromDrawable();

    m_width = width;
    m_height = height;
    setCurrentSize(width, height);
    GLint renderbufferWidth = 0;
    GLint renderbufferHeight = 0;
    gl.getRenderbufferParameteriv(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_WIDTH_OES, &renderbufferWidth);
    gl.getRenderbufferParameteriv(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_HEIGHT_OES, &renderbufferHeight);

    glDisable(GL_BLEND);
    glGenTextures(1, &m_texture);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The texels are shown as they are: modulating them by the white
    // current colour gives the same bytes at more cost a pixel.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    m_textureWidth = nextPowerOfTwo(width);
    m_textureHeight = nextPowerOfTwo(height);
    // The phone takes RGBA storage for BGRA data; OpenGL ES proper wants the
    // two formats equal, and the texels read back the same either way.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, m_textureWidth, m_textureHeight, 0, GL_BGRA_EXT,
                 GL_UNSIGNED_BYTE, nullptr);
    m_screenWidth = renderbufferWidth;
    m_screenHeight = renderbufferHeight;
    glViewport(0, 0, renderbufferWidth, renderbufferHeight);
    // The new renderbuffer holds nothing yet: the first present draws it all.
    m_uploadedTop = 0;
    m_uploadedBottom = height;
}

void CGDisplayContext::setupMemoryTexture(int32_t width, int32_t height) {
    ioskit::EAGLLayer& layer = *m_target.layer;
    layer.setOpaque(true);
    layer.setDrawableProperties(false, ioskit::EAGLColorFormat::kRGBA8);
    m_width = width;
    m_height = height;
    setCurrentSize(width, height);
    m_textureWidth = nextPowerOfTwo(width);
    m_textureHeight = nextPowerOfTwo(height);
    m_memoryTexels.assign(size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 4, 0);
    // The storage takes the layer's size, as the drawable's renderbuffer.
    m_screenWidth = std::max(layer.width(), 0);
    m_screenHeight = std::max(layer.height(), 0);
    layer.memoryStorage(m_screenWidth, m_screenHeight);
    m_screenColumnSources.resize(size_t(m_screenWidth));
    for (int32_t x = 0; x < m_screenWidth; x++)
        m_screenColumnSources[size_t(x)] = nearestSource(x, m_screenWidth, width);
    m_uploadedTop = 0;
    m_uploadedBottom = height;
}

void CGDisplayContext::presentFromMemory(int32_t top, int32_t bottom) {
    ioskit::EAGLLayer& layer = *m_target.layer;
    std::vector<uint8_t>& frame = layer.memoryStorage(m_screenWidth, m_screenHeight);
    if (m_width > 0 && m_height > 0) {
        const size_t texelRowBytes = size_t(m_width) * 4;
        const size_t screenRowBytes = size_t(m_screenWidth) * 4;
        for (int32_t row = top; row < bottom; row++) {
            const int32_t source = nearestSource(row, m_screenHeight, m_height);
            const uint8_t* in = &m_memoryTexels[texelRowBytes * size_t(source)];
            uint8_t* out = &frame[screenRowBytes * size_t(row)];
            // The texels are BGRA; the frame is read back as RGBA.
            for (int32_t x = 0; x < m_screenWidth; x++, out += 4) {
                const uint8_t* texel = in + size_t(m_screenColumnSources[size_t(x)]) * 4;
                out[0] = texel[2];
                out[1] = texel[1];
                out[2] = texel[0];
                out[3] = texel[3];
            }
        }
    }
    layer.presentMemoryStorage(top, bottom);
}

void CGDisplayContext::deleteGLObjects() {
    const ioskit::GLES1Extensions& gl = ioskit::GLES1Extensions::get();
    glBindTexture(GL_TEXTURE_2D, 0);
    gl.bindFramebuffer(GL_FRAMEBUFFER_OES, 0);
    gl.bindRenderbuffer(GL_RENDERBUFFER_OES, 0);
    glDeleteTextures(1, &m_texture);
    gl.deleteFramebuffers(1, &m_framebuffer);
    gl.deleteRenderbuffers(1, &m_renderbuffer);
    m_texture = m_framebuffer = m_renderbuffer = 0;
}

void CGDisplayContext::present() {
    const TelemetrySpan span(m_target.telemetry, ".rend.screen");
    const DisplayGPULockHolder hold(&gpuLock(), DisplayGPULock::kTagPresent, this);
    int32_t top = 0;
    int32_t bottom = 0;
    changedScreenRows(top, bottom);
    m_uploadedTop = m_uploadedBottom = 0;
    if (!drawsWithGL()) {
        presentFromMemory(top, bottom);
        return;
    }
    const ioskit::GLES1Extensions& gl = ioskit::GLES1Extensions::get();
    makeCurrent();
    gl.bindFramebuffer(GL_FRAMEBUFFER_OES, m_framebuffer);
    if (top < bottom) {
        // GL counts rows from the bottom.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, m_screenHeight - bottom, m_screenWidth, bottom - top);
        glClearColor(0, 0, 0, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);

        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        const GLfloat vertices[] = {-1, 1, 0, 1, 1, 0, -1, -1, 0, 1, -1, 0};
        const GLfloat right = textureRight();
        const GLfloat textureBottomEdge = textureBottom();
        // Canvas row 0 at the top of the screen.
        const GLfloat coordinates[] = {0, 0, right, 0, 0, textureBottomEdge, right, textureBottomEdge};
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_TEXTURE_2D);
        glVertexPointer(3, GL_FLOAT, 0, vertices);
        glTexCoordPointer(2, GL_FLOAT, 0, coordinates);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisable(GL_SCISSOR_TEST);
    }

    gl.bindFramebuffer(GL_FRAMEBUFFER_OES, m_framebuffer);
    if (gl.discardFramebuffer != nullptr) {
        const GLenum depth = GL_DEPTH_ATTACHMENT_OES;
        gl.discardFramebuffer(GL_FRAMEBUFFER_OES, 1, &depth);
    }
    gl.bindRenderbuffer(GL_RENDERBUFFER_OES, m_renderbuffer);
    m_target.layer->presentRenderbuffer(top, bottom);
    gl.bindRenderbuffer(GL_RENDERBUFFER_OES, 0);
    gl.bindFramebuffer(GL_FRAMEBUFFER_OES, 0);
}
