#include "render/gpu/context/GLFramebuffer.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "render/gpu/context/GLEntryPoints.h"
#include "render/gpu/context/GLPlatformContext.h"
#include "render/gpu/context/GLResourceOwner.h"
#include "render/gpu/context/GLHelpers.h"

namespace {

constexpr GLenum kCoverageComponent4NV = 0x8ED1;
constexpr GLenum kCoverageAttachmentNV = 0x8ED2;

const char* const kResolveVertexSource =
    "attribute vec2 posAttr;\nattribute vec2 texAttr;\nvarying vec2   texVary;\nvoid main() {\n"
    "  gl_Position.xy = 2.0*posAttr - 1.0;\n  gl_Position.zw = vec2(0.0, 1.0);\n  texVary = texAttr;\n}\n";
const char* const kResolveFragmentSource =
    "precision mediump float;\nvarying vec2      texVary;\nuniform sampler2D img;\nvoid main() {\n"
    "  gl_FragColor = texture2D(img, texVary);\n}\n";

bool isPowerOfTwo(int32_t value) {
    return value > 0 && (value & (value - 1)) == 0;
}

int32_t roundUpTo32(int32_t value) {
    return (value + 31) & ~31;
}

GLuint compileShader(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

}  // namespace

GLFramebuffer::GLFramebuffer(GLResourceOwner& owner)
    : ListenerLink(&owner), m_owner(owner), m_platform(owner.platformContext()) {}

GLFramebuffer::~GLFramebuffer() {
    releaseGpuResources();
}

void GLFramebuffer::resize(int32_t width, int32_t height) {
    if (width != m_width || height != m_height) {
        m_width = width;
        m_height = height;
        m_dirty = true;
    }
}

void GLFramebuffer::setScreenSize(int32_t width, int32_t height) {
    if (!m_toScreen || m_targetTexture != 0) {
        m_toScreen = true;
        m_targetTexture = 0;
        m_targetIsTexture = false;
        m_dirty = true;
    }
    resize(width, height);
}

void GLFramebuffer::setOffscreenSize(int32_t width, int32_t height) {
    if (m_toScreen || m_targetTexture != 0 || m_targetIsTexture) {
        m_toScreen = false;
        m_targetTexture = 0;
        m_targetIsTexture = false;
        m_dirty = true;
    }
    resize(width, height);
}

void GLFramebuffer::setTextureTarget(uint32_t texture, int32_t width, int32_t height, bool targetIsTexture) {
    if (texture != m_targetTexture || targetIsTexture != m_targetIsTexture) {
        m_targetTexture = texture;
        m_targetIsTexture = targetIsTexture;
        m_dirty = true;
    }
    resize(width, height);
}

void GLFramebuffer::setLevel(int32_t level) {
    m_level = level;
    m_dirty |= level != m_appliedLevel;
}

void GLFramebuffer::setFlat(bool flat) {
    m_flat = flat;
    m_dirty |= flat != m_appliedFlat;
}

void GLFramebuffer::setDepthAndStencil(bool on) {
    m_depthAndStencil = on;
    m_dirty |= on != m_appliedDepthAndStencil;
}

void GLFramebuffer::setCopyBack(const SRECT& rect) {
    m_copyBackRect = rect;
    m_copyBackPending = true;
}

bool GLFramebuffer::fail() {
    releaseGpuResources();
    return false;
}

bool GLFramebuffer::build() {
    m_owner.noteFramebufferDeleted(m_framebuffers[0]);
    if (m_width <= 0 || m_height <= 0)
        return false;
    const GLCapabilities& caps = m_platform->caps();
    const SampleConfig& entry =
        m_platform->levelEntry(m_toScreen ? kLevelSetOffscreen : kLevelSetLayer, m_flat ? 0 : m_level);
    if (entry.supersampleFactor >= 2) {
        std::fprintf(stderr, "render_gpu: supersampled framebuffers are not built\n");
        return fail();
    }
    m_framebufferCount = m_textureCount = 0;
    m_passes.clear();
    m_framebufferTexture = {-1, -1, -1};

    const bool multisampled = entry.samples >= 2 || entry.coverageSamples >= 2;
    const bool textureCapable = m_targetTexture != 0 || m_targetIsTexture || caps.textureColourAttachments;
    const uint32_t external = m_renderbuffers[kExternal].name;
    const bool screenExternal = m_toScreen && (external != 0 || m_attachingExternal);
    const bool exact = (!m_flat && caps.extensions.framebufferObjectLevel == 0) || screenExternal;
    const bool needsResolve = multisampled || (m_targetTexture != 0 && exact && caps.limitedNPOT &&
                                               (!isPowerOfTwo(m_width) || !isPowerOfTwo(m_height)));
    const bool colourIsTexture =
        entry.samples < 2 && (entry.coverageSamples < 2 || entry.coverageFlag != 0) && textureCapable;

    m_framebufferCount = 1;
    if (colourIsTexture && !screenExternal)
        m_framebufferTexture[0] = m_textureCount++;
    const bool colourRenderbuffer = !colourIsTexture;

    const bool appleResolve = caps.extensions.framebufferMultisample == 6;
    const bool blit = caps.extensions.framebufferBlit != 0 && GLEntryPoints::get().blitFramebuffer != nullptr;
    auto addFramebufferWithTexture = [&](bool withTexture) {
        const int32_t index = m_framebufferCount++;
        if (withTexture)
            m_framebufferTexture[size_t(index)] = m_textureCount++;
        return index;
    };
    if (blit) {
        if (needsResolve) {
            const int32_t source = m_framebufferCount - 1;
            const int32_t destination = addFramebufferWithTexture(true);
            m_passes.push_back({kPassBlit, source, destination, -1});
        }
    } else if (appleResolve) {
        if (needsResolve) {
            const int32_t source = m_framebufferCount - 1;
            const int32_t destination = addFramebufferWithTexture(!screenExternal);
            m_passes.push_back({kPassResolve, source, destination, -1});
        }
    } else {
        if (needsResolve) {
            const int32_t texture = m_textureCount++;
            m_passes.push_back({kPassCopy, m_framebufferCount - 1, -1, texture});
        }
        if (m_toScreen) {
            const int32_t texture = m_textureCount - 1;
            const int32_t destination = addFramebufferWithTexture(true);
            m_passes.push_back({kPassDraw, -1, destination, texture});
        }
    }
    // On the screen the last pass draws into the drawable itself.
    if (m_toScreen && !appleResolve && m_framebufferCount > 1) {
        m_framebufferCount--;
        m_framebufferTexture[size_t(m_framebufferCount)] = -1;
        m_textureCount--;
        m_passes.back().destination = m_framebufferCount;
    }

    // Render and allocation sizes.
    m_renderWidth = m_width;
    m_renderHeight = m_height;
    int32_t allocWidth = m_renderWidth;
    int32_t allocHeight = m_renderHeight;
    if (!m_toScreen) {
        if (caps.limitedNPOT) {
            allocWidth = nextPowerOfTwo(allocWidth);
            allocHeight = nextPowerOfTwo(allocHeight);
        }
        const Renderbuffer& existing = m_renderbuffers[colourRenderbuffer ? kColour : kPackedDepthStencil];
        if (exact && existing.name != 0 && existing.width >= allocWidth && existing.height >= allocHeight &&
            existing.samples == entry.samples && existing.coverageSamples == entry.coverageSamples) {
            allocWidth = existing.width;
            allocHeight = existing.height;
        }
    } else if (screenExternal) {
        if (!m_platform->drawableSize(allocWidth, allocHeight))
            return fail();
    }
    if (!screenExternal) {
        allocWidth = roundUpTo32(allocWidth);
        allocHeight = roundUpTo32(allocHeight);
    }

    // Framebuffer names.
    for (int32_t i = 0; i < 3; i++) {
        uint32_t& name = m_framebuffers[size_t(i)];
        if (i < m_framebufferCount && name == 0) {
            glGenFramebuffers(1, &name);
        } else if (i >= m_framebufferCount && name != 0) {
            m_owner.noteFramebufferDeleted(name);
            glDeleteFramebuffers(1, &name);
            name = 0;
        }
    }
    for (int32_t i = 0; i < m_framebufferCount; i++) {
        m_owner.bindFramebuffer(m_framebuffers[size_t(i)]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
        if (i == 0) {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        }
    }

    // Renderbuffers of the roles this level needs; the others go.
    m_renderbuffers[kExternal] = Renderbuffer{};
    const bool depthAndStencil = !m_flat || m_depthAndStencil;
    const bool needs[kRoleCount] = {
        colourRenderbuffer,
        false,
        depthAndStencil && !caps.packedDepthStencil,
        depthAndStencil && !caps.packedDepthStencil,
        depthAndStencil && caps.packedDepthStencil,
        entry.coverageFlag != 0,
        false,
    };
    for (int32_t role = 0; role < kRoleCount; role++) {
        if (role == kExternal)
            continue;
        if (!needs[role]) {
            deleteRenderbuffer(Role(role));
            continue;
        }
        if (!allocateRenderbuffer(Role(role), allocWidth, allocHeight, entry.samples, entry.coverageSamples,
                                  exact))
            return fail();
    }

    // Textures: the first at the allocation size, the later ones at the
    // render size.
    for (int32_t index = 0; index < m_textureCount; index++) {
        const bool first = index == 0 && m_framebufferTexture[0] == 0;
        const bool isTarget = m_targetTexture != 0 && index == m_textureCount - 1;
        if (isTarget) {
            if (m_textures[size_t(index)].owned && m_textures[size_t(index)].name != 0)
                glDeleteTextures(1, &m_textures[size_t(index)].name);
            m_textures[size_t(index)] = {m_targetTexture, m_width, m_height, false};
            continue;
        }
        if (!allocateTexture(index, first ? allocWidth : m_renderWidth, first ? allocHeight : m_renderHeight,
                             first && exact))
            return fail();
    }
    for (int32_t index = m_textureCount; index < 3; index++) {
        Texture& texture = m_textures[size_t(index)];
        if (texture.owned && texture.name != 0)
            glDeleteTextures(1, &texture.name);
        texture = Texture{};
    }
    m_filter = GL_NEAREST;

    if (!attachAndCheck())
        return fail();
    if (m_textureCount > 0) {
        m_markWidth = m_textures[size_t(m_textureCount - 1)].width;
        m_markHeight = m_textures[size_t(m_textureCount - 1)].height;
    } else {
        m_markWidth = allocWidth;
        m_markHeight = allocHeight;
    }
    m_dirty = false;
    m_appliedLevel = m_level;
    m_appliedFlat = m_flat;
    m_appliedDepthAndStencil = m_depthAndStencil;
    return true;
}

bool GLFramebuffer::allocateRenderbuffer(Role role, int32_t width, int32_t height, int32_t samples,
                                         int32_t coverage, bool exact) {
    Renderbuffer& buffer = m_renderbuffers[role];
    if (buffer.name != 0) {
        const bool sameSamples = buffer.samples == samples && buffer.coverageSamples == coverage;
        const bool fits = exact ? buffer.width == width && buffer.height == height
                                : buffer.width >= width && buffer.height >= height;
        if (sameSamples && fits)
            return true;
        if (!exact) {
            width = std::max(width, buffer.width);
            height = std::max(height, buffer.height);
        }
        deleteRenderbuffer(role);
    }
    const bool rgba4First = m_platform->caps().preferRGBA4Renderbuffers;
    std::vector<GLenum> formats;
    switch (role) {
        case kColour:
        case kSecondColour:
            formats = rgba4First ? std::vector<GLenum>{GL_RGBA4, GL_RGBA8_OES, GL_RGBA}
                                 : std::vector<GLenum>{GL_RGBA8_OES, GL_RGBA4, GL_RGBA};
            break;
        case kDepth:
            formats = {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT};
            break;
        case kStencil:
            formats = {GL_STENCIL_INDEX8};
            break;
        case kPackedDepthStencil:
            formats = {GL_DEPTH24_STENCIL8_OES};
            break;
        default:
            formats = {kCoverageComponent4NV};
            break;
    }
    glGenRenderbuffers(1, &buffer.name);
    glBindRenderbuffer(GL_RENDERBUFFER, buffer.name);
    const GLEntryPoints& entries = GLEntryPoints::get();
    for (const GLenum format : formats) {
        clearGLErrors();
        if (coverage > 0)
            entries.storageMultisampleCoverage(GL_RENDERBUFFER, coverage, samples, format, width, height);
        else if (samples > 0)
            entries.storageMultisample(GL_RENDERBUFFER, samples, format, width, height);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
        if (glGetError() == GL_NO_ERROR) {
            buffer.width = width;
            buffer.height = height;
            buffer.samples = samples;
            buffer.coverageSamples = coverage;
            return true;
        }
    }
    deleteRenderbuffer(role);
    return false;
}

bool GLFramebuffer::allocateTexture(int32_t index, int32_t width, int32_t height, bool exact) {
    Texture& texture = m_textures[size_t(index)];
    if (texture.name != 0 && texture.owned) {
        const bool fits = exact ? texture.width == width && texture.height == height
                                : texture.width >= width && texture.height >= height;
        if (fits)
            return true;
        glDeleteTextures(1, &texture.name);
    }
    texture = Texture{};
    const bool rgba4 = m_platform->caps().preferRGBA4Renderbuffers;
    clearGLErrors();
    glGenTextures(1, &texture.name);
    glBindTexture(GL_TEXTURE_2D, texture.name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA,
                 rgba4 ? GL_UNSIGNED_SHORT_4_4_4_4 : GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (glGetError() != GL_NO_ERROR)
        return false;
    texture.width = width;
    texture.height = height;
    return true;
}

bool GLFramebuffer::attachAndCheck() {
    clearGLErrors();
    m_owner.bindFramebuffer(m_framebuffers[0]);
    if (m_renderbuffers[kPackedDepthStencil].name != 0) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  m_renderbuffers[kPackedDepthStencil].name);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  m_renderbuffers[kPackedDepthStencil].name);
    }
    if (m_renderbuffers[kDepth].name != 0)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  m_renderbuffers[kDepth].name);
    if (m_renderbuffers[kStencil].name != 0)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  m_renderbuffers[kStencil].name);
    if (m_renderbuffers[kCoverage].name != 0)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, kCoverageAttachmentNV, GL_RENDERBUFFER,
                                  m_renderbuffers[kCoverage].name);
    const bool colourIsExternal = m_renderbuffers[kColour].name == 0 && m_framebufferTexture[0] < 0;
    if (m_renderbuffers[kColour].name != 0)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  m_renderbuffers[kColour].name);
    if (glGetError() == GL_INVALID_OPERATION)
        return false;
    // A colour that is the layer's renderbuffer is checked once attached.
    if (!colourIsExternal && m_framebufferTexture[0] < 0 &&
        glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return false;
    for (int32_t i = 0; i < m_framebufferCount; i++) {
        const int32_t texture = m_framebufferTexture[size_t(i)];
        if (texture < 0)
            continue;
        m_owner.bindFramebuffer(m_framebuffers[size_t(i)]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               m_textures[size_t(texture)].name, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            return false;
    }
    return true;
}

void GLFramebuffer::deleteRenderbuffer(Role role) {
    Renderbuffer& buffer = m_renderbuffers[role];
    if (buffer.name != 0 && role != kExternal)
        glDeleteRenderbuffers(1, &buffer.name);
    buffer = Renderbuffer{};
}

bool GLFramebuffer::bind(const SRECT* rect, bool setViewport) {
    if (m_dirty && !build())
        return false;
    if (m_copyBackPending && m_toScreen && m_textureCount > 0) {
        m_copyBackPending = false;
        const Texture& texture = m_textures[0];
        const SRECT& area = m_copyBackRect;
        m_owner.bindFramebuffer(0);
        glBindTexture(GL_TEXTURE_2D, texture.name);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, area.xmin, texture.height - area.ymax, area.xmin,
                            m_height - area.ymax, area.xmax - area.xmin, area.ymax - area.ymin);
    }
    m_owner.bindFramebuffer(m_framebuffers[0]);
    if (setViewport)
        m_owner.setViewport(rect != nullptr ? *rect : SRECT{0, m_renderWidth, 0, m_renderHeight}, 1.0f);
    return true;
}

bool GLFramebuffer::bindColourTexture(int32_t unit, int32_t filterMode) {
    if ((m_dirty && !build()) || m_textureCount == 0)
        return false;
    glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    glBindTexture(GL_TEXTURE_2D, m_textures[size_t(m_textureCount - 1)].name);
    const uint32_t wanted = filterMode == 2 ? GL_LINEAR : GL_NEAREST;
    if (wanted != m_filter) {
        m_filter = wanted;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(wanted));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(wanted));
    }
    return true;
}

bool GLFramebuffer::attachExternalRenderbuffer(uint32_t name, bool force) {
    if (m_dirty) {
        m_attachingExternal = true;
        const bool built = build();
        m_attachingExternal = false;
        if (!built)
            return false;
    }
    if (!force && m_renderbuffers[kExternal].name == name)
        return true;
    clearGLErrors();
    m_owner.bindFramebuffer(m_framebuffers[size_t(m_framebufferCount - 1)]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, name);
    if (glGetError() != GL_NO_ERROR || glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        m_renderbuffers[kExternal] = Renderbuffer{};
        return false;
    }
    m_renderbuffers[kExternal].name = name;
    return true;
}

void GLFramebuffer::detachTarget() {
    for (int32_t i = 0; i < m_framebufferCount; i++) {
        const int32_t texture = m_framebufferTexture[size_t(i)];
        if (texture < 0 || m_textures[size_t(texture)].owned)
            continue;
        m_owner.bindFramebuffer(m_framebuffers[size_t(i)]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    }
}

void GLFramebuffer::useResolveProgram() {
    if (m_program == 0) {
        m_vertexShader = compileShader(GL_VERTEX_SHADER, kResolveVertexSource);
        m_fragmentShader = compileShader(GL_FRAGMENT_SHADER, kResolveFragmentSource);
        m_program = glCreateProgram();
        glAttachShader(m_program, m_vertexShader);
        glAttachShader(m_program, m_fragmentShader);
        glLinkProgram(m_program);
        m_positionAttribute = glGetAttribLocation(m_program, "posAttr");
        m_textureAttribute = glGetAttribLocation(m_program, "texAttr");
        glUseProgram(m_program);
        glUniform1i(glGetUniformLocation(m_program, "img"), 0);
    }
    glUseProgram(m_program);
}

bool GLFramebuffer::resolve(const SRECT* rect) {
    const SRECT area = rect != nullptr ? *rect : SRECT{0, m_width, 0, m_height};
    const GLint x = area.xmin;
    // GL counts rows from the bottom.
    const GLint y = m_height - area.ymax;
    const GLsizei width = area.xmax - area.xmin;
    const GLsizei height = area.ymax - area.ymin;
    auto framebufferOf = [&](int32_t index) {
        return index >= m_framebufferCount ? 0u : m_framebuffers[size_t(index)];
    };
    if (m_targetTexture != 0 && m_framebufferTexture[0] < 0) {
        m_owner.bindFramebuffer(m_framebuffers[0]);
        glBindTexture(GL_TEXTURE_2D, m_targetTexture);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x, y, x, y, width, height);
    }
    const GLEntryPoints& entries = GLEntryPoints::get();
    for (const Pass& pass : m_passes) {
        if (pass.source >= 0 && pass.destination >= 0) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, framebufferOf(pass.source));
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebufferOf(pass.destination));
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER,
                              framebufferOf(pass.destination >= 0 ? pass.destination : pass.source));
        }
        if (pass.texture >= 0) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, m_textures[size_t(pass.texture)].name);
        }
        switch (pass.type) {
            case kPassBlit:
                entries.blit(x, y, x + width, y + height, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT,
                             GL_NEAREST);
                break;
            case kPassResolve:
                glEnable(GL_SCISSOR_TEST);
                glScissor(x, y, width, height);
                entries.resolve();
                glDisable(GL_SCISSOR_TEST);
                break;
            case kPassCopy:
                glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x, y, x, y, width, height);
                break;
            default: {
                const Texture& texture = m_textures[size_t(pass.texture)];
                useResolveProgram();
                glViewport(0, 0, m_width, m_height);
                glEnable(GL_SCISSOR_TEST);
                glScissor(x, y, width, height);
                glBindBuffer(GL_ARRAY_BUFFER, 0);
                glDisable(GL_BLEND);
                glDisable(GL_DEPTH_TEST);
                glDisable(GL_STENCIL_TEST);
                const float left = float(x) / float(m_width);
                const float right = float(x + width) / float(m_width);
                const float bottom = float(y) / float(m_height);
                const float top = float(y + height) / float(m_height);
                const float u0 = float(x) / float(texture.width);
                const float u1 = float(x + width) / float(texture.width);
                const float v0 = float(y) / float(texture.height);
                const float v1 = float(y + height) / float(texture.height);
                const float vertices[] = {left, bottom, u0, v0, right, bottom, u1, v0,
                                          left, top,    u0, v1, right, top,    u1, v1};
                glEnableVertexAttribArray(GLuint(m_positionAttribute));
                glEnableVertexAttribArray(GLuint(m_textureAttribute));
                glVertexAttribPointer(GLuint(m_positionAttribute), 2, GL_FLOAT, GL_FALSE, 16, vertices);
                glVertexAttribPointer(GLuint(m_textureAttribute), 2, GL_FLOAT, GL_FALSE, 16, vertices + 2);
                glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
                glDisableVertexAttribArray(GLuint(m_positionAttribute));
                glDisableVertexAttribArray(GLuint(m_textureAttribute));
                glDisable(GL_SCISSOR_TEST);
                break;
            }
        }
        if (m_toScreen && pass.source >= 0 && m_platform->caps().extensions.discardFramebuffer != 0) {
            glBindFramebuffer(GL_FRAMEBUFFER, framebufferOf(pass.source));
            GLenum attachments[3];
            GLsizei count = 0;
            if (m_renderbuffers[kPackedDepthStencil].name != 0 || m_renderbuffers[kDepth].name != 0)
                attachments[count++] = GL_DEPTH_ATTACHMENT;
            if (m_renderbuffers[kPackedDepthStencil].name != 0 || m_renderbuffers[kStencil].name != 0)
                attachments[count++] = GL_STENCIL_ATTACHMENT;
            if (m_renderbuffers[kColour].name != 0)
                attachments[count++] = GL_COLOR_ATTACHMENT0;
            if (count > 0)
                entries.discard(GL_FRAMEBUFFER, count, attachments);
        }
    }
    m_owner.markStateDirty(GLResourceOwner::kDirtyAll);
    return true;
}

int GLFramebuffer::count() {
    int64_t bytes = 0;
    for (int32_t role = 0; role < kRoleCount; role++) {
        const Renderbuffer& buffer = m_renderbuffers[role];
        if (role != kExternal && buffer.name != 0)
            bytes += int64_t(buffer.width) * buffer.height * 4 * std::max(buffer.samples, 1);
    }
    for (const Texture& texture : m_textures) {
        if (texture.owned && texture.name != 0)
            bytes += int64_t(texture.width) * texture.height * 4;
    }
    return int(std::min<int64_t>(bytes, INT32_MAX));
}

void GLFramebuffer::releaseGpuResources() {
    for (uint32_t& name : m_framebuffers) {
        if (name == 0)
            continue;
        m_owner.noteFramebufferDeleted(name);
        glDeleteFramebuffers(1, &name);
        name = 0;
    }
    m_renderbuffers[kExternal] = Renderbuffer{};
    for (int32_t role = 0; role < kRoleCount; role++)
        deleteRenderbuffer(Role(role));
    for (Texture& texture : m_textures) {
        if (texture.owned && texture.name != 0)
            glDeleteTextures(1, &texture.name);
        texture = Texture{};
    }
    if (m_program != 0) {
        glDeleteProgram(m_program);
        glDeleteShader(m_vertexShader);
        glDeleteShader(m_fragmentShader);
        m_program = m_vertexShader = m_fragmentShader = 0;
    }
    m_framebufferCount = m_textureCount = 0;
    m_passes.clear();
    m_dirty = true;
}
