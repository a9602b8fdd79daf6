#include "render/3d/gl/GLContext3DResources.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "render/3d/core/TexturePixels.h"
#include "render/3d/gl/GLContext3DDevice.h"
#include "render/3d/kgal/GLSLProgramBuilder.h"
#include "render/3d/kgal/KgalGlsl.h"

namespace {

// The GL layout of a texture format: 32-bit RGBA for format 1, 5-6-5 for 9
// and 4-4-4-4 for 10 (GL ES takes both packed layouts as they are).
struct GLLayout {
    GLenum format;
    GLenum type;
};

bool glLayout(uint32_t format, GLLayout& layout) {
    switch (format) {
        case 1:
            layout = {GL_RGBA, GL_UNSIGNED_BYTE};
            return true;
        case 9:
            layout = {GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
            return true;
        case 10:
            layout = {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
            return true;
        default:
            return false;
    }
}

// The upload converts 32-bit BGRA into the packed value with alpha in the
// top four bits; GL's 4-4-4-4 keeps red there and alpha in the lowest.
void moveAlphaToLowBits(uint8_t* pixels, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const uint16_t v = uint16_t(pixels[2 * i] | pixels[2 * i + 1] << 8);
        const uint16_t moved = uint16_t(v << 4 | v >> 12);
        pixels[2 * i] = uint8_t(moved);
        pixels[2 * i + 1] = uint8_t(moved >> 8);
    }
}

// 32-bit BGRA rows into the texture image `target`, level `level`, in the
// texture's own layout.
bool uploadPixels(const Context3DTextureBase& texture, GLenum target, uint32_t level, int32_t width,
                  int32_t height, const uint8_t* bgra, int32_t stride) {
    GLLayout layout;
    if (!glLayout(texture.format, layout)) {
        std::fprintf(stderr, "3D: uploading texture format %u is not built yet\n", texture.format);
        return false;
    }
    if (texture.format == 1) {
        std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
        copyRowsPadded(bgra, 4, stride, width * 4, width, height, 0, 0, rgba.data(), true);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(target, GLint(level), GLint(layout.format), width, height, 0, layout.format, layout.type,
                     rgba.data());
        return true;
    }
    int32_t rowBytes = 0;
    std::unique_ptr<uint8_t[]> packed =
        convertPixelsForUpload(texture, bgra, 1, stride, width, height, texture.format, rowBytes);
    if (packed == nullptr)
        return false;
    if (texture.format == 10)
        moveAlphaToLowBits(packed.get(), size_t(width) * size_t(height));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    glTexImage2D(target, GLint(level), GLint(layout.format), width, height, 0, layout.format, layout.type,
                 packed.get());
    return true;
}

uint32_t newTexture(GLenum target, uint32_t format, const GLenum* images, int imageCount, int32_t width,
                    int32_t height) {
    GLuint name = 0;
    glGenTextures(1, &name);
    // Level 0 exists from the start, so that the texture can be drawn into
    // before anything is uploaded.
    GLLayout layout;
    if (glLayout(format, layout) && width > 0 && height > 0) {
        glBindTexture(target, name);
        for (int i = 0; i < imageCount; ++i)
            glTexImage2D(images[i], 0, GLint(layout.format), width, height, 0, layout.format, layout.type,
                         nullptr);
    }
    return name;
}

void deleteTexture(uint32_t& name, bool owned) {
    if (name != 0 && owned) {
        const GLuint n = name;
        glDeleteTextures(1, &n);
    }
    name = 0;
}

const char* glText(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : nullptr;
}

}  // namespace

GLTexture3D::GLTexture3D(GLContext3DDevice* owner, int32_t width, int32_t height, uint32_t format)
    : Context3DTexture(owner, width, height, format) {
    const GLenum image = GL_TEXTURE_2D;
    m_name = newTexture(GL_TEXTURE_2D, format, &image, 1, width, height);
}

void GLTexture3D::releaseGL() {
    deleteTexture(m_name, owner() != nullptr);
}

void GLTexture3D::detachOwner() {
    releaseGL();
    Context3DTexture::detachOwner();
}

bool GLTexture3D::uploadLevel(uint32_t level, const uint8_t* bgra, int32_t stride) {
    if (m_name == 0 || level >= 32)
        return false;
    glBindTexture(GL_TEXTURE_2D, m_name);
    if (!uploadPixels(*this, GL_TEXTURE_2D, level, std::max(width() >> level, 1),
                      std::max(height() >> level, 1), bgra, stride))
        return false;
    levelUploaded(level);
    return glGetError() == GL_NO_ERROR;
}

namespace {
const GLenum kCubeFaces[6] = {GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X,
                              GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
                              GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z};
}  // namespace

GLCubeTexture3D::GLCubeTexture3D(GLContext3DDevice* owner, int32_t edge, uint32_t format)
    : Context3DCubeTexture(owner, edge, format) {
    m_name = newTexture(GL_TEXTURE_CUBE_MAP, format, kCubeFaces, 6, edge, edge);
}

void GLCubeTexture3D::releaseGL() {
    deleteTexture(m_name, owner() != nullptr);
}

void GLCubeTexture3D::detachOwner() {
    releaseGL();
    Context3DCubeTexture::detachOwner();
}

bool GLCubeTexture3D::uploadFace(uint32_t face, uint32_t level, const uint8_t* bgra, int32_t stride) {
    if (m_name == 0 || face >= 6 || level >= 32)
        return false;
    const int32_t size = std::max(edge() >> level, 1);
    glBindTexture(GL_TEXTURE_CUBE_MAP, m_name);
    if (!uploadPixels(*this, kCubeFaces[face], level, size, size, bgra, stride))
        return false;
    levelUploaded(face, level);
    return glGetError() == GL_NO_ERROR;
}

GLRectangleTexture3D::GLRectangleTexture3D(GLContext3DDevice* owner, int32_t width, int32_t height,
                                           uint32_t format)
    : Context3DRectangleTexture(owner, width, height, format) {
    const GLenum image = GL_TEXTURE_2D;
    m_name = newTexture(GL_TEXTURE_2D, format, &image, 1, width, height);
}

void GLRectangleTexture3D::releaseGL() {
    deleteTexture(m_name, owner() != nullptr);
}

void GLRectangleTexture3D::detachOwner() {
    releaseGL();
    Context3DRectangleTexture::detachOwner();
}

bool GLRectangleTexture3D::upload(const uint8_t* bgra, int32_t stride) {
    if (m_name == 0)
        return false;
    glBindTexture(GL_TEXTURE_2D, m_name);
    if (!uploadPixels(*this, GL_TEXTURE_2D, 0, width(), height(), bgra, stride))
        return false;
    markAllLevelsPresent(0);
    return glGetError() == GL_NO_ERROR;
}

uint32_t glTextureName(const Context3DTextureBase* texture) {
    if (texture == nullptr)
        return 0;
    switch (texture->kind()) {
        case kContext3DTexture:
            return static_cast<const GLTexture3D*>(texture)->name();
        case kContext3DCubeTexture:
            return static_cast<const GLCubeTexture3D*>(texture)->name();
        case kContext3DRectangleTexture:
            return static_cast<const GLRectangleTexture3D*>(texture)->name();
        default:
            return 0;
    }
}

GLIndexBuffer3D::GLIndexBuffer3D(GLContext3DDevice* owner, int32_t indexCount)
    : Context3DIndexBuffer(owner, indexCount, nullptr) {
    GLuint name = 0;
    glGenBuffers(1, &name);
    m_name = name;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexCount) * 2, nullptr, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void GLIndexBuffer3D::releaseGL() {
    if (m_name != 0 && owner() != nullptr) {
        const GLuint name = m_name;
        glDeleteBuffers(1, &name);
    }
    m_name = 0;
}

void GLIndexBuffer3D::detachOwner() {
    releaseGL();
    Context3DIndexBuffer::detachOwner();
}

bool GLIndexBuffer3D::upload(const uint16_t* indices, uint32_t startOffset, uint32_t count) {
    if (m_name == 0 || uint64_t(startOffset) + count > uint64_t(indexCount()))
        return false;
    std::vector<uint16_t> copied(count);
    // A whole-buffer upload starts the extremes afresh.
    if (!copyIndices(indices, copied.data(), count))
        return false;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_name);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(startOffset) * 2, GLsizeiptr(count) * 2, copied.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    notUploaded().removeRange(startOffset, count);
    return glGetError() == GL_NO_ERROR;
}

GLVertexBuffer3D::GLVertexBuffer3D(GLContext3DDevice* owner, int32_t vertexCount, int32_t wordsPerVertex)
    : Context3DVertexBuffer(owner, vertexCount, wordsPerVertex, nullptr) {
    GLuint name = 0;
    glGenBuffers(1, &name);
    m_name = name;
    glBindBuffer(GL_ARRAY_BUFFER, name);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexCount) * wordsPerVertex * 4, nullptr, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GLVertexBuffer3D::releaseGL() {
    if (m_name != 0 && owner() != nullptr) {
        const GLuint name = m_name;
        glDeleteBuffers(1, &name);
    }
    m_name = 0;
}

void GLVertexBuffer3D::detachOwner() {
    releaseGL();
    Context3DVertexBuffer::detachOwner();
}

bool GLVertexBuffer3D::upload(const float* data, uint32_t startVertex, uint32_t vertexCount) {
    if (m_name == 0 || uint64_t(startVertex) + vertexCount > uint64_t(this->vertexCount()))
        return false;
    const GLsizeiptr vertexBytes = GLsizeiptr(wordsPerVertex()) * 4;
    glBindBuffer(GL_ARRAY_BUFFER, m_name);
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(startVertex) * vertexBytes,
                    GLsizeiptr(vertexCount) * vertexBytes, data);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    notUploaded().removeRange(startVertex, vertexCount);
    return glGetError() == GL_NO_ERROR;
}

GLProgram3D::GLProgram3D(GLContext3DDevice* owner) : Context3DProgram(owner) {}

void GLProgram3D::detachOwner() {
    m_shader.reset();
    Context3DProgram::detachOwner();
}

int GLProgram3D::upload(const uint8_t* vertexCode, size_t vertexLength, const uint8_t* fragmentCode,
                        size_t fragmentLength, KgalErrorReporter& reporter) {
    auto* device = static_cast<GLContext3DDevice*>(owner());
    if (device == nullptr || !device->makeCurrent())
        return 0;
    const uint32_t cap = device->profile() == kBaselineConstrained ? 0 : 1;
    if (!validateAndAnalyze(*this, fragmentCode, fragmentLength, vertexCode, vertexLength, cap, reporter))
        return 0;
    GLSLProgramBuilder builder;
    const char* vendor = glText(GL_VENDOR);
    const char* renderer = glText(GL_RENDERER);
    const bool separateAlpha = (device->capabilityFlags() & 0x20) != 0;
    if (!emitGlslFromKgal(builder, 0, vertexCode, vertexLength, vertexInfo, vendor, renderer,
                          separateAlpha) ||
        !emitGlslFromKgal(builder, 1, fragmentCode, fragmentLength, fragmentInfo, vendor, renderer,
                          separateAlpha))
        return reportKgalExternalError(reporter, 3614, "the program could not be translated");
    std::unique_ptr<GLShaderProgram> shader = builder.build();
    if (shader == nullptr)
        return reportKgalExternalError(reporter, 3614, builder.message());
    m_shader = std::move(shader);
    return 1;
}
