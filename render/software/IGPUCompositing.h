// IGPUCompositing: the GPU side of a stage canvas that has a texture. Such a
// canvas carries it as a base and answers it from Canvas::gpuBacking; the
// backing can composite display nodes itself and takes the rectangles the
// software rasterizer paints. No canvas kind of this system has one yet:
// the GPU display contexts bring them.
#pragma once

#include <cstdint>

#include "display/geometry/Rect.h"

class Canvas;
class SObject;
struct ColorTransform;
struct MATRIX;

class IGPUCompositing {
public:
    IGPUCompositing() = default;
    virtual ~IGPUCompositing() = default;
    IGPUCompositing(const IGPUCompositing&) = delete;
    IGPUCompositing& operator=(const IGPUCompositing&) = delete;

    // The base answers 1 for the value 1 only; texture canvases answer 0.
    virtual int32_t query(int32_t value) { return value == 1 ? 1 : 0; }
    // A hook the base (and the texture canvases) leave empty.
    virtual void notify() {}
    // Fills the rectangle with the colour (0: clears it).
    virtual bool fillRect(const SRECT& rect, uint32_t argb) = 0;
    // Fills a solid rectangle seen through the transform.
    virtual bool fillSolidRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t argb,
                               const MATRIX* transform) = 0;
    // Draws the rectangle (twips) under the transform filled with the
    // whole texture of the size: a video frame the GPU holds.
    virtual void drawTexture(uint32_t texture, int32_t width, int32_t height, const SRECT& bounds,
                             const MATRIX& transform, bool filtered) = 0;
    // The base answers 0; texture canvases answer 1.
    virtual int32_t queryTexture() { return 0; }
    // Copies the source's pixels of the rectangle into the texture.
    virtual void upload(Canvas& source, const SRECT& rect, int32_t x, int32_t y) = 0;
    virtual void endUpload(int32_t mode) = 0;
    // Whether the backing composites the node itself, with the blend mode
    // and colour transform.
    virtual bool acceptNode(SObject& node, uint8_t blendMode, const ColorTransform& transform) = 0;

    // Set while the texture must be filled again: after construction,
    // whenever the canvas (re)creates it; an ended upload clears it.
    uint8_t needsUpload = 1;
    float texCoordScaleX = 0;  // 1 / the render texture's width
    float texCoordScaleY = 0;  // 1 / its height
    int32_t drawParameter = 0;  // what the texture's drawing was started with
    // While above 0 the canvas answers no backing: its pixels are painted
    // in software (a software copy into the canvas raises it meanwhile).
    int32_t suspendCount = 0;
};
