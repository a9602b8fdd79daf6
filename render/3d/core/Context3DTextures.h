// The texture resources of a Context3D: the common base (formats, the
// memory they account, streaming levels and the available base level) and
// the 2D, cube and rectangle textures with their mip-level bookkeeping: a
// mask of missing levels, level 0 the largest.
#pragma once

#include <cstdint>

#include "render/3d/core/Context3DResource.h"

class Context3DTextureBase : public Context3DResource {
public:
    Context3DTextureBase(Context3DDevice* owner, int32_t kind, uint32_t format);
    // Gives back the accounted memory.
    ~Context3DTextureBase() override;
    int32_t kind() const final { return m_kind; }

    // Complete for base-only sampling (level 0 present) or for mipmapped
    // sampling (every level from the streaming levels on present).
    virtual bool isComplete(bool baseOnly) const = 0;
    virtual void markAllLevelsPresent(int32_t selector) = 0;
    // The GPU side's choice of format; this base (the empty device's)
    // keeps none and treats every texture as format 1.
    virtual void setNativeFormat(uint32_t) { format = 1; }
    virtual uint32_t nativeFormat() const { return 0; }
    virtual bool canRenderTo() const { return false; }
    virtual bool fitsDevice() const = 0;

    // Returns the accounted bytes to the owner's budget (and the compressed
    // statistics for formats 6 and 8).
    void releaseTextureMemory();

    uint32_t format = 0;
    uint32_t requestedFormat = 0;
    uint32_t accountedBytes = 0;
    uint32_t streamingLevels = 0;
    int32_t availableBaseLevel = 0;
    int32_t firstSampler = -1;

protected:
    void recomputeBaseLevel(uint32_t missing);
    int32_t m_kind;
    static bool completeFor(uint32_t missing, uint32_t streamingLevels, bool baseOnly);
};

class Context3DTexture : public Context3DTextureBase {
public:
    Context3DTexture(Context3DDevice* owner, int32_t width, int32_t height, uint32_t format);
    bool isValid() const override;
    bool isComplete(bool baseOnly) const override {
        return completeFor(m_missing, streamingLevels, baseOnly);
    }
    void markAllLevelsPresent(int32_t selector) override;
    bool fitsDevice() const override;

    void setSize(int32_t width, int32_t height);
    void levelUploaded(uint32_t level);
    // Level `level` from 32-bit BGRA pixels (the BitmapData layout), rows
    // `stride` bytes apart; this base (the empty device's) keeps no pixels
    // and only marks the level present.
    virtual bool uploadLevel(uint32_t level, const uint8_t* bgra, int32_t stride) {
        (void)bgra, (void)stride;
        levelUploaded(level);
        return true;
    }
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    uint32_t missingLevels() const { return m_missing; }

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
    uint32_t m_missing = 0xFFFFFFFF;
};

class Context3DCubeTexture : public Context3DTextureBase {
public:
    Context3DCubeTexture(Context3DDevice* owner, int32_t edge, uint32_t format);
    bool isValid() const override { return m_edge != 0 && format >= 1 && format <= 15; }
    bool isComplete(bool baseOnly) const override {
        return completeFor(m_combined, streamingLevels, baseOnly);
    }
    // One face (0..5) complete at once.
    void markAllLevelsPresent(int32_t face) override;
    bool fitsDevice() const override { return m_edge > 0 && m_edge <= 1024 && format >= 1 && format <= 15; }

    void levelUploaded(uint32_t face, uint32_t level);
    // As the 2D texture's, for face 0..5.
    virtual bool uploadFace(uint32_t face, uint32_t level, const uint8_t* bgra, int32_t stride) {
        (void)bgra, (void)stride;
        levelUploaded(face, level);
        return true;
    }
    int32_t edge() const { return m_edge; }

private:
    void combine();
    int32_t m_edge;
    uint32_t m_faces[6];
    uint32_t m_combined = 0xFFFFFFFF;
};

class Context3DRectangleTexture : public Context3DTextureBase {
public:
    Context3DRectangleTexture(Context3DDevice* owner, int32_t width, int32_t height, uint32_t format);
    bool isValid() const override { return m_width != 0 && m_height != 0 && format >= 1 && format <= 15; }
    bool isComplete(bool) const override { return !m_notUploaded; }
    void markAllLevelsPresent(int32_t) override { m_notUploaded = false; }
    // The one level, as the 2D texture's.
    virtual bool upload(const uint8_t* bgra, int32_t stride) {
        (void)bgra, (void)stride;
        markAllLevelsPresent(0);
        return true;
    }
    bool fitsDevice() const override;
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }

private:
    int32_t m_width;
    int32_t m_height;
    bool m_notUploaded = true;
};

// The bit length of a | b | c (0 for 0): 256 gives 9.
uint32_t mipLevelCount(uint32_t a, uint32_t b, uint32_t c);
inline bool isPowerOfTwo(uint32_t n) {
    return (n & (n - 1)) == 0;
}
// Whether a compressed container's format code suits the texture format.
bool compressedFormatMatches(uint32_t textureFormat, uint32_t dataFormat);
