// EDevice: the text device through which a text field measures runs of
// text and learns font metrics (its drawing comes with text drawing). It
// works in one of two modes, fixed by the outermost begin: embedded fonts,
// when the field uses outlines (the SWF font's layout tables give advances,
// kerning and metrics, in field twips), or device fonts (the platform's
// fonts, measured in device pixels and drawn as rendered glyph images).
//
// Every measuring query of the field runs between begin and endDrawing,
// which nest.
#pragma once

#include <cstdint>
#include <memory>

#include "display/geometry/Rect.h"
#include "memory/GCMember.h"
#include "text/field/device/ECharFormat.h"

struct BlendModeStack;
class Canvas;
class DeviceFont;
class GLRenderInterface;
class GPUTextCache;
struct GpuTextRuns;
struct EChar;
struct MATRIX;
class FontCharacter;
class NodeEdges;
class RColor;
class RichEdit;
struct EDrawTarget;

class EDevice {
public:
    enum Mode : int32_t { kIdle = 0, kDeviceFonts = 1, kEmbeddedFonts = 2 };

    explicit EDevice(RichEdit* owner);
    ~EDevice();
    EDevice(const EDevice&) = delete;
    EDevice& operator=(const EDevice&) = delete;

    // ---- Nesting ----
    void begin();
    // Lowers the depth (never below 0); true when it reached 0.
    bool endLevel();
    // Ends one level; the outermost end clears the device.
    void endDrawing();
    // No format selected, idle.
    void clear();
    Mode mode() const { return m_mode; }

    // ---- The current format ----
    void selectFormatForVersion(const ECharFormat& format, int swfVersion) {
        selectFormat(format, swfVersion);
    }
    // Makes a copy of the format current.
    void selectFormat(const ECharFormat& format, int swfVersion);
    // The current format asks for kerning.
    bool kerningEnabled() const { return (m_format.flags & ECharFormat::kKerning) != 0; }

    // ---- Measuring ----
    // The advance of `count` characters in the current format, starting at
    // x, in the field's layout units; `nextChar` follows the run (for
    // kerning). With lastKerning, the negated kerning adjustment between the
    // last character and nextChar is stored there; with ends, the x after
    // each character (x plus the advance so far).
    double measureRun(const EChar* chars, uint16_t nextChar, int32_t count, int32_t* lastKerning, int32_t x,
                      double* ends = nullptr);
    // Of the current format; tabUnit is (ascent + descent) / 2.
    void fontMetrics(int32_t* ascent, int32_t* descent, int32_t* tabUnit);

    // ---- Drawing ----
    // Where the drawing of this level goes (null: nowhere); the caller keeps
    // the target alive until it is reset.
    void setDrawTarget(const EDrawTarget* target) { m_target = target; }
    // Draws a run of the current format with its origin (left end of the
    // baseline) at x, y in layout units. Glyphs missing from an embedded
    // font draw nothing; damaged glyph data is the player's content error
    // and ends the run. Device text needs a canvas target.
    void drawRun(int32_t x, int32_t y, const EChar* chars, uint16_t nextChar, int32_t count, uint32_t color);
    // Device fonts fill opaque, without the colour transform.
    void fillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color);
    // The background fill and the one-pixel border, each when asked.
    void drawBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t borderColor, uint32_t backgroundColor,
                 bool drawBorder, bool drawBackground);
    // A line one pixel thick below the field-space segment (underlines).
    void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color);
    // A line one pixel wide right of the field-space segment from (x, top)
    // down to (x, bottom): the caret.
    void drawCaret(int32_t x, int32_t top, int32_t bottom, uint32_t color);
    // The list's solid fill of the ARGB colour after the target's colour
    // transform (unless not transformed): one already there, else a new one
    // at the head of the list one deeper than the deepest, premultiplied
    // below alpha 255.
    RColor* findColorRecord(uint32_t color, NodeEdges& list, bool transformed = true);

    // ---- Device fonts ----
    // The pixel size of device text of that height (twips, stored negated)
    // under the field's drawing matrix: rounded in float from SWF 8 with a
    // player of float matrices, else truncated in 16.16; from SWF 8 at
    // least 1.
    static float deviceFontPixelSize(int32_t height, const MATRIX& drawing, int swfVersion,
                                     bool floatMatrices);
    // The platform font the current format chose (null without one).
    DeviceFont* deviceFont();

    // ---- Device fonts in gpu mode ----
    // While set, runs of device fonts that lie upright on the target are
    // kept there instead of drawn; the caller keeps the list alive until
    // it is reset.
    void setGpuTextRuns(GpuTextRuns* runs) { m_gpuRuns = runs; }
    // Draws kept runs through the device's string cache (made on first
    // use) over the interface's target, each at its pixel moved by (dx,
    // dy) and cut to the clip; the scratch canvas is 32-bit and locked.
    void drawGpuTextRuns(GLRenderInterface& ri, Canvas& scratch, const GpuTextRuns& runs, int32_t dx, int32_t dy,
                         const SRECT& clip, const BlendModeStack* blends);
    // The string cache, or null before the first gpu-mode run.
    GPUTextCache* gpuText() const { return m_gpuText; }

    // ---- Embedded fonts ----
    // The font a format draws with: the one exported under the format's face
    // name by the field's movie, else its font of that name and style, else
    // the first such font of the player's other movies. Null unless it is a
    // font with layout; a font whose layout tables are damaged is the
    // player's content error.
    FontCharacter* embeddedFontFor(const ECharFormat& format);

private:
    // The current format's font, looked up once per face and style.
    FontCharacter* currentFont();
    // What a run's advances depend on, for the current format and font.
    struct RunSpacing {
        int32_t size;
        int32_t em;
        bool kerning;
        bool smallText;
        int64_t letterSpacing;
    };
    RunSpacing runSpacing(FontCharacter& font);
    // The pen's step after character i of the run (0 for a missing glyph).
    int64_t glyphStep(FontCharacter& font, const RunSpacing& spacing, uint16_t glyph, const EChar* chars,
                      int32_t i, int32_t count, uint16_t nextChar);
    // Draws one glyph at the pen, from its cached image when it can, else by
    // filling its outline with the run's solid fill (made on first need);
    // false when its data is damaged.
    bool drawGlyph(FontCharacter& font, uint16_t glyph, int64_t penX, int64_t penY, uint32_t color,
                   RColor*& fill);
    // The glyph's outline at the matrix into the list's edges, bounding the
    // fill; false when its data is damaged.
    bool buildGlyphEdges(NodeEdges& into, FontCharacter& font, int64_t shapeStart, const MATRIX& matrix,
                         RColor* fill);
    // The quadrilateral between the field-space segment and the same
    // segment moved by (stepX, stepY) pixels of the target, in the glyphs'
    // edges; in device pixels with device fonts.
    void fillPixelBand(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t stepX, int32_t stepY,
                       uint32_t color);
    // Device fonts: the run's pen steps in device pixels, from the current
    // format's font or, for a character it lacks, a face that has it; each
    // glyph (font, glyph, pen before it) goes to the sink; the width, whole
    // pixels.
    struct DeviceGlyphSink {
        virtual void glyph(DeviceFont& font, uint32_t glyph, double pen) = 0;

    protected:
        ~DeviceGlyphSink() = default;
    };
    double deviceGlyphRun(const EChar* chars, int32_t count, double* ends, int32_t x, DeviceGlyphSink* sink);
    // Chooses the current format's platform font: the first face of its
    // (alias-mapped, comma-separated) list the platform opens, else the
    // fallback family of the content's version and language.
    void chooseDeviceFont();
    void drawDeviceRun(int32_t x, int32_t y, const EChar* chars, int32_t count, uint32_t color);
    // Keeps the run in the gpu-mode list; false when it must be drawn as
    // glyph images (turned, mirrored or without a font).
    bool keepGpuRun(int32_t x, int32_t y, const EChar* chars, int32_t count, uint32_t color);
    class GpuTextFace;
    friend class GpuTextFace;
    // The run's glyphs queued in the advanced glyph renderer at float
    // advances; false when the run is too large for it (drawn as outlines).
    bool drawAdvancedRun(FontCharacter& font, int32_t x, int32_t y, const EChar* chars, uint16_t nextChar,
                         int32_t count, uint32_t color);
    // The ARGB colour after the target's colour transform, premultiplied.
    uint32_t transformedColour(uint32_t color) const;
    // A solid of the ARGB colour after the target's colour transform.
    void setSolidColour(RColor& record, uint32_t color, bool transformed = true) const;

    RichEdit* m_owner;
    Mode m_mode = kIdle;
    int32_t m_beginCount = 0;
    bool m_formatSelected = false;
    int m_swfVersion = 0;
    ECharFormat m_format;
    bool m_fontKnown = false;
    TXgc::GCMember<FontCharacter> m_font;
    const EDrawTarget* m_target = nullptr;
    std::shared_ptr<DeviceFont> m_deviceFont;
    // The last face that had a character the chosen one lacked.
    std::shared_ptr<DeviceFont> m_fallbackFont;
    bool m_deviceFontKnown = false;
    // The field matrix's y scale the font was chosen for.
    uint64_t m_deviceFontScale = 0;
    float m_fontSize = 0;
    GpuTextRuns* m_gpuRuns = nullptr;
    // Owned; cleared by the cache when its render interface destroys it.
    GPUTextCache* m_gpuText = nullptr;
    std::unique_ptr<GpuTextFace> m_gpuFace;
};

// Holds one level of the device for its life.
class EDeviceScope {
public:
    explicit EDeviceScope(EDevice& device) : m_device(device) { device.begin(); }
    ~EDeviceScope() { m_device.endDrawing(); }
    EDeviceScope(const EDeviceScope&) = delete;
    EDeviceScope& operator=(const EDeviceScope&) = delete;

private:
    EDevice& m_device;
};
