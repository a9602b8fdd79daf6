#include "render/3d/gl/GLContext3DDevice.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "render/3d/Stage3DDeviceGuard.h"
#include "render/3d/Stage3DSurface.h"
#include "render/3d/gl/GLContext3DResources.h"

namespace {

GLenum blendFactor(int32_t code) {
    static const GLenum kFactors[] = {GL_ZERO,
                                      GL_ONE,
                                      GL_SRC_COLOR,
                                      GL_SRC_ALPHA,
                                      GL_ONE_MINUS_SRC_ALPHA,
                                      GL_ONE_MINUS_SRC_COLOR,
                                      GL_DST_COLOR,
                                      GL_DST_ALPHA,
                                      GL_ONE_MINUS_DST_ALPHA,
                                      GL_ONE_MINUS_DST_COLOR};
    return code >= 0 && code < 10 ? kFactors[code] : GL_ONE;
}

GLenum compareFunction(int32_t code) {
    static const GLenum kFunctions[] = {GL_ALWAYS, GL_NEVER,  GL_LESS,    GL_LEQUAL,
                                        GL_EQUAL,  GL_GEQUAL, GL_GREATER, GL_NOTEQUAL};
    return code >= 0 && code < 8 ? kFunctions[code] : GL_ALWAYS;
}

GLenum stencilAction(int32_t code) {
    static const GLenum kActions[] = {GL_KEEP,   GL_ZERO,      GL_INCR,      GL_DECR,
                                      GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP, GL_REPLACE};
    return code >= 0 && code < 8 ? kActions[code] : GL_KEEP;
}

GLenum minFilter(const kgal::Sampler& s) {
    const bool linear = s.filter() == 1;
    switch (s.mipmap()) {
        case 1:
            return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        case 2:
            return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        default:
            return linear ? GL_LINEAR : GL_NEAREST;
    }
}

}  // namespace

GLContext3DDevice::GLContext3DDevice(Stage3DSurface& surface, int32_t profile)
    : Context3DDevice(profile), m_surface(&surface) {
    m_surface->attachDevice(*this);
}

GLContext3DDevice::~GLContext3DDevice() {
    // The resources' GL objects go while the context is still there.
    if (m_surface != nullptr) {
        makeCurrent();
        if (m_attached)
            m_attached->removePendingUse();
        m_attached = nullptr;
        const GLuint framebuffer = m_framebuffer, depthStencil = m_depthStencil;
        if (framebuffer != 0) {
            glDeleteFramebuffers(1, &framebuffer);
            glDeleteRenderbuffers(1, &depthStencil);
        }
        shutdown();
        m_surface->detachAndDestroy();
    }
}

void GLContext3DDevice::configureBackBuffer(int32_t width, int32_t height) {
    setBackBufferSize(width, height);
}

bool GLContext3DDevice::makeCurrent() {
    return m_surface != nullptr && m_surface->makeContextCurrent();
}

int GLContext3DDevice::detectCapabilities() {
    if (!makeCurrent())
        return 0;
    GLint renderbuffer = 0;
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    m_maxBackBuffer =
        std::min({kMaxBackBuffer, int32_t(renderbuffer), int32_t(viewport[0]), int32_t(viewport[1])});
    const auto text = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
    };
    m_driverInfo = "OpenGL ES (" + text(GL_VENDOR) + ", " + text(GL_RENDERER) + ", " + text(GL_VERSION) + ")";
    return m_maxBackBuffer > 0 ? 1 : 0;
}

void GLContext3DDevice::driverInfo(std::string& out) const {
    out = m_driverInfo;
}

void GLContext3DDevice::endOfFrame() {
    present();
}

bool GLContext3DDevice::readBack(uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes,
                                 bool opaque) {
    if (pixels == nullptr || width <= 0 || height <= 0 || rowBytes < width * 4)
        return false;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    for (int32_t y = 0; y < height; y++) {
        uint8_t* row = pixels + size_t(y) * size_t(rowBytes);
        glReadPixels(0, y, width, 1, GL_RGBA, GL_UNSIGNED_BYTE, row);
        // GL's red, green, blue, alpha bytes into 0xAARRGGBB words.
        for (int32_t x = 0; x < width; x++) {
            uint8_t* p = row + size_t(x) * 4;
            const uint32_t word = uint32_t(opaque ? 0xff : p[3]) << 24 | uint32_t(p[0]) << 16 |
                                  uint32_t(p[1]) << 8 | uint32_t(p[2]);
            std::memcpy(p, &word, 4);
        }
    }
    return glGetError() == GL_NO_ERROR;
}

void GLContext3DDevice::flipRows(uint8_t* pixels, int32_t height, int32_t width, int32_t rowBytes) {
    if (pixels == nullptr || height < 2)
        return;
    const size_t bytes = std::min<size_t>(size_t(width) * 4, size_t(rowBytes));
    std::vector<uint8_t> spare(bytes);
    for (int32_t top = 0, bottom = height - 1; top < bottom; top++, bottom--) {
        uint8_t* a = pixels + size_t(top) * size_t(rowBytes);
        uint8_t* b = pixels + size_t(bottom) * size_t(rowBytes);
        std::memcpy(spare.data(), a, bytes);
        std::memcpy(a, b, bytes);
        std::memcpy(b, spare.data(), bytes);
    }
}

bool GLContext3DDevice::clear(uint32_t argb) {
    if (m_surface == nullptr)
        return false;
    const Stage3DDeviceGuard guard(*m_surface, kLockTag, nullptr);
    if (!guard.allowed() || !makeCurrent() || !m_surface->bindScreenAsRenderTarget())
        return false;
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(float((argb >> 16) & 0xff) / 255.0f, float((argb >> 8) & 0xff) / 255.0f,
                 float(argb & 0xff) / 255.0f, float(argb >> 24) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

bool GLContext3DDevice::readBackInto(Canvas& canvas) {
    return m_surface != nullptr && m_surface->readBack(*this, canvas);
}

bool GLContext3DDevice::present() {
    return m_surface != nullptr && m_surface->present(*this, true);
}

int GLContext3DDevice::drawToBitmap(Canvas* canvas) {
    return canvas != nullptr && readBackInto(*canvas) ? 1 : 0;
}

int GLContext3DDevice::draw() {
    bool execute;
    if (!beginCommand(execute))
        return 0;
    if (!execute)
        return 1;
    if (m_surface == nullptr)
        return 0;
    const Stage3DDeviceGuard guard(*m_surface, kLockTag, nullptr);
    const Context3DRenderState& s = *executingState();
    if (!guard.allowed() || !makeCurrent() || !bindTarget(s))
        return 0;
    glViewport(0, 0, s.currentTarget.width, s.currentTarget.height);
    if (s.command == kContext3DClear)
        executeClear(s);
    else
        executeDraw(s);
    commandExecuted();
    return glGetError() == GL_NO_ERROR ? 1 : 0;
}

bool GLContext3DDevice::bindTarget(const Context3DRenderState& s) {
    Context3DTextureBase* texture = s.renderTexture.get();
    if (texture != m_attached) {
        if (m_attached)
            m_attached->removePendingUse();
        m_attached = texture;
        if (m_attached)
            m_attached->addPendingUse();
    }
    if (texture == nullptr)
        return m_surface->bindScreenAsRenderTarget();
    if (m_framebuffer == 0) {
        GLuint names[2] = {};
        glGenFramebuffers(1, &names[0]);
        glGenRenderbuffers(1, &names[1]);
        m_framebuffer = names[0];
        m_depthStencil = names[1];
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, glTextureName(texture), 0);
    GLuint depthStencil = 0;
    if (s.targetDepthStencil) {
        if (m_depthStencilWidth != s.targetWidth || m_depthStencilHeight != s.targetHeight) {
            glBindRenderbuffer(GL_RENDERBUFFER, m_depthStencil);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, s.targetWidth, s.targetHeight);
            m_depthStencilWidth = s.targetWidth;
            m_depthStencilHeight = s.targetHeight;
        }
        depthStencil = m_depthStencil;
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void GLContext3DDevice::executeClear(const Context3DRenderState& s) {
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(s.clearColor[0], s.clearColor[1], s.clearColor[2], s.clearColor[3]);
    glClearDepthf(s.clearDepth);
    glClearStencil(s.clearStencil);
    GLbitfield bits = 0;
    if (s.clearMask & kClearColor)
        bits |= GL_COLOR_BUFFER_BIT;
    if (s.clearMask & kClearDepth)
        bits |= GL_DEPTH_BUFFER_BIT;
    if (s.clearMask & kClearStencil)
        bits |= GL_STENCIL_BUFFER_BIT;
    glClear(bits);
}

void GLContext3DDevice::applyRenderState(const Context3DRenderState& s) {
    glEnable(GL_BLEND);
    glBlendFunc(blendFactor(s.blendSource), blendFactor(s.blendDestination));
    glColorMask((s.maskWord & 1) != 0, (s.maskWord & 2) != 0, (s.maskWord & 4) != 0, (s.maskWord & 8) != 0);
    if (s.currentTarget.depthStencil) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(compareFunction(s.depthCompare));
        glDepthMask((s.maskWord & 16) != 0);
        glEnable(GL_STENCIL_TEST);
        glStencilMask(s.stencilWriteMask);
        const struct {
            GLenum face;
            const Context3DStencilGroup& group;
        } faces[] = {{GL_BACK, s.backStencil}, {GL_FRONT, s.frontStencil}};
        for (const auto& f : faces) {
            glStencilFuncSeparate(f.face, compareFunction(f.group.compare), s.stencilReference,
                                  s.stencilReadMask);
            glStencilOpSeparate(f.face, stencilAction(f.group.depthPassStencilFail),
                                stencilAction(f.group.depthFail), stencilAction(f.group.bothPass));
        }
    } else {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_STENCIL_TEST);
    }
    // Drawing into a texture flips y, and with it the winding.
    glFrontFace(s.renderTexture ? GL_CW : GL_CCW);
    switch (s.cullFace) {
        case 1:
            glEnable(GL_CULL_FACE);
            glCullFace(GL_FRONT);
            break;
        case 2:
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            break;
        default:
            glDisable(GL_CULL_FACE);
            break;
    }
    if (s.scissor[2] > 0 && s.scissor[3] > 0) {
        glEnable(GL_SCISSOR_TEST);
        // The script counts y down from the top; GL up from the bottom
        // (a texture target is drawn upside down, its top in row 0).
        const int32_t y =
            s.renderTexture ? s.scissor[1] : s.currentTarget.height - s.scissor[1] - s.scissor[3];
        glScissor(s.scissor[0], y, s.scissor[2], s.scissor[3]);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void GLContext3DDevice::executeDraw(const Context3DRenderState& s) {
    auto* program = static_cast<GLProgram3D*>(s.program.get());
    GLShaderProgram* shader = program->shader();
    if (shader == nullptr)
        return;
    shader->use();
    const int32_t* table = shader->constantLocations();
    if (table != nullptr) {
        for (int i = 0; i <= table[1]; ++i)
            if (table[GLShaderProgram::kFragmentConstantsAt + i] >= 0)
                glUniform4fv(table[GLShaderProgram::kFragmentConstantsAt + i], 1,
                             &s.fragmentConstants[i * 4]);
        if (table[0] >= 0) {
            glUniform4fv(table[0], 128, s.vertexConstants);
        } else {
            for (int i = 0; i <= table[30]; ++i)
                if (table[GLShaderProgram::kVertexConstantsAt + i] >= 0)
                    glUniform4fv(table[GLShaderProgram::kVertexConstantsAt + i], 1,
                                 &s.vertexConstants[i * 4]);
        }
        // A texture's first row is the top of what was drawn into it.
        if (table[GLShaderProgram::kYflipAt] >= 0)
            glUniform1f(table[GLShaderProgram::kYflipAt], s.renderTexture ? -1.0f : 1.0f);
    }
    GLint attributes = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attributes);
    for (GLint i = 0; i < attributes; ++i)
        glDisableVertexAttribArray(GLuint(i));
    for (int i = 0; i < 8; ++i) {
        const Context3DVertexStream& stream = s.streams[i];
        if (!stream.buffer)
            continue;
        const std::string name = "a" + std::to_string(i);
        const GLint location = glGetAttribLocation(shader->programName(), name.c_str());
        if (location < 0)
            continue;
        const auto* buffer = static_cast<const GLVertexBuffer3D*>(stream.buffer.get());
        glBindBuffer(GL_ARRAY_BUFFER, buffer->name());
        glEnableVertexAttribArray(GLuint(location));
        const GLsizei stride = buffer->wordsPerVertex() * 4;
        const void* offset = reinterpret_cast<const void*>(intptr_t(stream.byteOffset));
        if (stream.format == 65)
            glVertexAttribPointer(GLuint(location), 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset);
        else
            glVertexAttribPointer(GLuint(location), stream.format / 16, GL_FLOAT, GL_FALSE, stride, offset);
    }
    for (int i = 0; i < 8; ++i) {
        const Context3DTextureBase* texture = s.textures[i].get();
        if (texture == nullptr)
            continue;
        const kgal::Sampler& sampler = s.samplerStates[i];
        const GLenum target = texture->kind() == kContext3DCubeTexture ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
        // Without separate alpha textures sampler k takes unit k.
        glActiveTexture(GL_TEXTURE0 + GLenum(i));
        glBindTexture(target, glTextureName(texture));
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GLint(minFilter(sampler)));
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, sampler.filter() == 1 ? GL_LINEAR : GL_NEAREST);
        const GLint wrap = sampler.wrap() == 1 ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
    }
    glActiveTexture(GL_TEXTURE0);
    applyRenderState(s);
    const auto* indices = static_cast<const GLIndexBuffer3D*>(s.indexBuffer.get());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices->name());
    glDrawElements(GL_TRIANGLES, s.triangleCount * 3, GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(intptr_t(s.firstIndex) * 2));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// The creation calls reserve a resource's share of the budget before they
// ask for it (and the resource gives it back when it goes): the device only
// keeps it on its live list.
template <typename T>
static T* live(GLContext3DDevice& device, T* resource) {
    device.addLiveResource(resource);
    return resource;
}

Context3DTexture* GLContext3DDevice::createTexture(int32_t width, int32_t height, uint32_t format, bool,
                                                   uint32_t streamingLevels) {
    if (!makeCurrent())
        return nullptr;
    auto* texture = live(*this, new GLTexture3D(this, width, height, format));
    texture->streamingLevels = streamingLevels;
    texture->setSize(width, height);
    return texture;
}

Context3DCubeTexture* GLContext3DDevice::createCubeTexture(int32_t edge, uint32_t format, bool,
                                                           uint32_t streamingLevels) {
    if (!makeCurrent())
        return nullptr;
    auto* texture = live(*this, new GLCubeTexture3D(this, edge, format));
    texture->streamingLevels = streamingLevels;
    return texture;
}

Context3DRectangleTexture* GLContext3DDevice::createRectangleTexture(int32_t width, int32_t height,
                                                                     uint32_t format, bool) {
    if (!makeCurrent())
        return nullptr;
    return live(*this, new GLRectangleTexture3D(this, width, height, format));
}

Context3DProgram* GLContext3DDevice::createProgram() {
    return live(*this, new GLProgram3D(this));
}

Context3DIndexBuffer* GLContext3DDevice::createIndexBuffer(int32_t indexCount, const void*) {
    if (!makeCurrent())
        return nullptr;
    return live(*this, new GLIndexBuffer3D(this, indexCount));
}

Context3DVertexBuffer* GLContext3DDevice::createVertexBuffer(int32_t vertexCount, int32_t wordsPerVertex,
                                                             const void*) {
    if (!makeCurrent())
        return nullptr;
    return live(*this, new GLVertexBuffer3D(this, vertexCount, wordsPerVertex));
}
