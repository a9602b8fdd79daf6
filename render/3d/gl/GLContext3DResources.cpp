#include "render/3d/gl/GLContext3DResources.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "render/3d/core/TexturePixels.h"
#include "render/3d/gl/GLContext3DDevice.h"
#include "render/3d/kgal/GLSLProgramBuilder.h"
#include "render/3d/kgal/KgalGlsl.h"

namespace {

const char* glText(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : nullptr;
}

}  // namespace

GLTexture3D::GLTexture3D(GLContext3DDevice* owner, int32_t width, int32_t height, uint32_t format)
    : Context3DTexture(owner, width, height, format) {
    GLuint name = 0;
    glGenTextures(1, &name);
    m_name = name;
    // Level 0 exists from the start, so that the texture can be drawn into
    // before anything is uploaded.
    if (format == 1 && width > 0 && height > 0) {
        glBindTexture(GL_TEXTURE_2D, name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
}

void GLTexture3D::releaseGL() {
    if (m_name != 0 && owner() != nullptr) {
        const GLuint name = m_name;
        glDeleteTextures(1, &name);
    }
    m_name = 0;
}

void GLTexture3D::detachOwner() {
    releaseGL();
    Context3DTexture::detachOwner();
}

bool GLTexture3D::uploadLevel(uint32_t level, const uint8_t* bgra, int32_t stride) {
    if (m_name == 0 || format != 1 || level >= 32) {
        if (format != 1)
            std::fprintf(stderr, "3D: uploading texture format %u is not built yet\n", format);
        return false;
    }
    const int32_t w = std::max(width() >> level, 1);
    const int32_t h = std::max(height() >> level, 1);
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    copyRowsPadded(bgra, 4, stride, w * 4, w, h, 0, 0, rgba.data(), true);
    glBindTexture(GL_TEXTURE_2D, m_name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, GLint(level), GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    levelUploaded(level);
    return glGetError() == GL_NO_ERROR;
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
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(startVertex) * vertexBytes, GLsizeiptr(vertexCount) * vertexBytes, data);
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
    if (!emitGlslFromKgal(builder, 0, vertexCode, vertexLength, vertexInfo, vendor, renderer, separateAlpha) ||
        !emitGlslFromKgal(builder, 1, fragmentCode, fragmentLength, fragmentInfo, vendor, renderer, separateAlpha))
        return reportKgalExternalError(reporter, 3614, "the program could not be translated");
    std::unique_ptr<GLShaderProgram> shader = builder.build();
    if (shader == nullptr)
        return reportKgalExternalError(reporter, 3614, builder.message());
    m_shader = std::move(shader);
    return 1;
}
