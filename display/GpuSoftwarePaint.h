// GpuSoftwarePaint: what the gpu mode's render pass paints with the
// software rasterizer. Text fields lay their glyphs, underlines,
// background and border out as software edges and glyph images; the pass
// paints such a node into a canvas of its pixel bounds, exactly as the cpu
// mode paints it, and draws the canvas as a texture quad. Over it go the
// field's runs of platform fonts, from its device's string cache
// (GPUTextCache), and its grey glyph runs, through the glyph atlas. Text
// lines paint their glyphs the same way, their grey glyph runs through the
// atlas too. One lives for a frame's pass; the display list points to it
// meanwhile.
#pragma once

#include <cstdint>
#include <memory>

#include "render/software/RasterTarget.h"

class Canvas;
class Rasterizer;
class DisplayList;
class GLRenderInterface;
class GlyphAtlas;
class RenderSurface;
class SObject;
struct BlendModeStack;
struct SRECT;
struct TransformRecord;

namespace PlayerScript {
enum class LinePass : uint8_t;
}  // namespace PlayerScript

class GpuSoftwarePaint {
public:
    explicit GpuSoftwarePaint(DisplayList& list);
    ~GpuSoftwarePaint();
    GpuSoftwarePaint(const GpuSoftwarePaint&) = delete;
    GpuSoftwarePaint& operator=(const GpuSoftwarePaint&) = delete;

    // Paints the text field node (its own drawing, its colour transform
    // included) at the state's matrix, whose units are the interface's
    // anti-alias units, and draws the pixels over the interface's current
    // target with the blend stack. False when it could not be drawn.
    bool drawEditText(SObject& node, GLRenderInterface& ri, const TransformRecord& state,
                      const BlendModeStack* blends);

    // Paints the text line node's glyphs (its colour transform included)
    // as the cpu mode paints them, over the line's ink in pixels: its
    // device text into the line's own bitmap, the rest into the paint's
    // canvas, each drawn over the interface's current target with the
    // blend stack; its grey glyph runs are drawn over them through the
    // glyph atlas. False when it could not be drawn.
    // (GpuSoftwarePaintLine.cpp)
    bool drawTextLine(SObject& node, GLRenderInterface& ri, const TransformRecord& state,
                      const BlendModeStack* blends);

    // A rasterizer over the paint's canvas at the interface's anti-alias
    // factor, for text that lays glyph runs out in a glyph fill (their
    // images are drawn through the glyph atlas, not painted); null when
    // no canvas can be had.
    Rasterizer* glyphRunRasterizer(GLRenderInterface& ri);

private:
    // The line's glyphs of the pass painted into the canvas, whose corner is
    // the target's pixel (pixels.xmin, pixels.ymin); with an atlas its grey
    // glyph runs are queued there instead. True when any were queued.
    bool paintLinePass(SObject& node, Canvas& canvas, const TransformRecord& state, const SRECT& pixels,
                       int32_t factor, PlayerScript::LinePass pass, GlyphAtlas* atlas);
    // The canvas's top left corner, the pixels' size, drawn over them.
    static bool drawCanvasQuad(GLRenderInterface& ri, const Canvas& canvas, const SRECT& pixels,
                               const BlendModeStack* blends);
    // The node's grey glyph runs queued in the atlas, moved by (dx, dy)
    // pixels, and taken out of the paint (sub-pixel runs, three coverages
    // per pixel, stay painted); true when any were queued.
    static bool queueGreyGlyphRuns(SObject& node, GlyphAtlas& atlas, int32_t dx, int32_t dy);
    // A canvas of at least the size, locked; null when none can be had.
    Canvas* canvasOf(int32_t width, int32_t height);
    // The interface's string canvas, at least the target's size; null when
    // none can be had.
    Canvas* textScratch(GLRenderInterface& ri, int32_t width, int32_t height);

    DisplayList& m_list;
    SurfaceRef<RenderSurface> m_surface;
    std::unique_ptr<Canvas> m_canvas;
};
