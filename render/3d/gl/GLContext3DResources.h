// The OpenGL ES resources of a Context3D: 2D, cube and rectangle textures
// (uploads of 32-bit BGRA pixels), index and vertex buffers, and programs
// translated from KGAL. Each holds its GL object while its device lives;
// losing the device (shutdown orphans it) deletes the GL object while the
// context is still there. Textures hold 32-bit pixels (format 1) or the
// packed 5-6-5 (9) and 4-4-4-4 (10) layouts, into which uploads are
// converted; compressed formats are not uploaded.
#pragma once

#include <cstdint>
#include <memory>

#include "render/3d/core/Context3DBuffers.h"
#include "render/3d/core/Context3DProgram.h"
#include "render/3d/core/Context3DTextures.h"
#include "render/3d/kgal/GLShaderProgram.h"

class GLContext3DDevice;

class GLTexture3D final : public Context3DTexture {
public:
    GLTexture3D(GLContext3DDevice* owner, int32_t width, int32_t height, uint32_t format);
    ~GLTexture3D() override { releaseGL(); }
    void detachOwner() override;
    // Level `level` from 32-bit BGRA pixels (the BitmapData layout), in
    // the texture's format.
    bool uploadLevel(uint32_t level, const uint8_t* bgra, int32_t stride) override;
    // Format 1 textures can be drawn into (level 0).
    bool canRenderTo() const override { return format == 1 && m_name != 0; }
    uint32_t name() const { return m_name; }

private:
    void releaseGL();
    uint32_t m_name = 0;
};

class GLCubeTexture3D final : public Context3DCubeTexture {
public:
    GLCubeTexture3D(GLContext3DDevice* owner, int32_t edge, uint32_t format);
    ~GLCubeTexture3D() override { releaseGL(); }
    void detachOwner() override;
    // Level `level` of face 0..5 from 32-bit BGRA pixels.
    bool uploadFace(uint32_t face, uint32_t level, const uint8_t* bgra, int32_t stride) override;
    uint32_t name() const { return m_name; }

private:
    void releaseGL();
    uint32_t m_name = 0;
};

class GLRectangleTexture3D final : public Context3DRectangleTexture {
public:
    GLRectangleTexture3D(GLContext3DDevice* owner, int32_t width, int32_t height, uint32_t format);
    ~GLRectangleTexture3D() override { releaseGL(); }
    void detachOwner() override;
    bool upload(const uint8_t* bgra, int32_t stride) override;
    bool canRenderTo() const override { return format == 1 && m_name != 0; }
    uint32_t name() const { return m_name; }

private:
    void releaseGL();
    uint32_t m_name = 0;
};

// The GL texture name of any texture of this device (0 for none).
uint32_t glTextureName(const Context3DTextureBase* texture);

class GLIndexBuffer3D final : public Context3DIndexBuffer {
public:
    GLIndexBuffer3D(GLContext3DDevice* owner, int32_t indexCount);
    ~GLIndexBuffer3D() override { releaseGL(); }
    void detachOwner() override;
    bool upload(const uint16_t* indices, uint32_t startOffset, uint32_t count) override;
    uint32_t name() const { return m_name; }

private:
    void releaseGL();
    uint32_t m_name = 0;
};

class GLVertexBuffer3D final : public Context3DVertexBuffer {
public:
    GLVertexBuffer3D(GLContext3DDevice* owner, int32_t vertexCount, int32_t wordsPerVertex);
    ~GLVertexBuffer3D() override { releaseGL(); }
    void detachOwner() override;
    bool upload(const float* data, uint32_t startVertex, uint32_t vertexCount) override;
    uint32_t name() const { return m_name; }

private:
    void releaseGL();
    uint32_t m_name = 0;
};

class GLProgram3D final : public Context3DProgram {
public:
    explicit GLProgram3D(GLContext3DDevice* owner);
    int upload(const uint8_t* vertexCode, size_t vertexLength, const uint8_t* fragmentCode,
               size_t fragmentLength, KgalErrorReporter& reporter) override;
    void detachOwner() override;
    // Valid once an upload has linked it.
    bool isValid() const override { return m_shader != nullptr; }
    GLShaderProgram* shader() const { return m_shader.get(); }

private:
    std::unique_ptr<GLShaderProgram> m_shader;
};
