// A stage for drawing text fields: characters of one movie over a byte
// buffer (DefineEditText records written here, fonts from the SWF writer),
// nodes placed on the player's main display list with a surface whose
// rasterizer paints a canvas at anti-aliasing factor 4.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "display/DisplayList.h"
#include "display/geometry/Rect.h"
#include "render/software/RenderSurface.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tools/swfgen/SwfFontWriter.h"

class CorePlayer;
class RichEdit;
class SCharacter;
class ScriptPlayer;
class SObject;

namespace text_testing {

constexpr int32_t kTextDrawAa = 4;

// DefineEditText flags.
enum EditTextFlag : uint16_t {
    kEditHasFont = 0x0001,
    kEditHasTextColor = 0x0004,
    kEditPassword = 0x0010,
    kEditMultiline = 0x0020,
    kEditWordWrap = 0x0040,
    kEditHasText = 0x0080,
    kEditUseOutlines = 0x0100,
    kEditHtml = 0x0200,
    kEditBorder = 0x0800,
    kEditHasLayout = 0x2000,
};

struct EditTextSpec {
    uint16_t flags = kEditHasFont | kEditHasTextColor | kEditHasText | kEditUseOutlines;
    uint16_t fontId = 1;
    uint16_t height = 400;
    uint32_t argb = 0xFF0000FF;
    std::string text;
    SRECT bounds{0, 960, 0, 640};
    uint8_t align = 0;
    // Set: the record ends right after its flags.
    bool cutAfterFlags = false;
};

// The record after the id and bounds.
std::vector<uint8_t> editTextRecord(const EditTextSpec& spec);

// A DefineFont3 font whose glyphs are squares of half an em (10 pixels at
// height 400), one advance of half an em, ascent 0.8 em and descent 0.2 em.
SwfGen::FontDefinition squareFont(const std::u16string& codes, const char* name = "Square");

class TextDrawScene {
public:
    TextDrawScene(CorePlayer& player, DisplayList& list, int version, int32_t width, int32_t height);
    ~TextDrawScene();

    ScriptPlayer* movie() const { return m_movie; }
    // Reads the font tag (header included) into the movie.
    void defineFont(const std::vector<uint8_t>& tag, const char* name);
    SCharacter* defineEditText(uint16_t id, const EditTextSpec& spec);
    // On the stage at the depth, moved by (x, y) twips.
    SObject* place(SCharacter* character, int32_t depth, int32_t x = 0, int32_t y = 0);
    // The node's field, made from its record.
    RichEdit* field(SObject* node);

    // Clears the canvas to the colour and paints the nodes in order
    // through the edit-text render step.
    void paint(const std::vector<SObject*>& nodes, uint32_t background = 0xFFFFFFFF);
    uint32_t pixel(int32_t x, int32_t y) const { return m_canvas.pixel32(x, y); }
    const PixelCanvas& canvas() const { return m_canvas; }

private:
    static constexpr int kMaxNodes = 8;

    DisplayList& m_list;
    ScriptPlayer* m_movie;
    std::vector<uint8_t> m_bytes;
    SurfaceRef<RenderSurface> m_surface;
    SObject* m_nodes[kMaxNodes] = {};
    int m_count = 0;
    PixelCanvas m_canvas;
};

}  // namespace text_testing
