// DefineText whose fonts carry Shift-JIS font information draws with the
// platform's fonts: each glyph's code from the information's code table
// is looked up in the face the font's name chooses, rendered into the
// glyph image cache and filled into the node's edges at the pen the text
// records give. The text goes to the rasterizer as a shape would, so masks,
// colour transforms and blends act on it. Whether a text and each of its
// fonts can draw this way is probed once; a text that cannot draws its
// outlines.
#include <cmath>
#include <memory>
#include <string>

#include "content/FontCharacter.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/NodeRenderCache.h"
#include "display/SObject.h"
#include "display/StaticText.h"
#include "display/StaticTextRecords.h"
#include "platform/ios/system/PlatformCodePage.h"
#include "player/CorePlayer.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "render/software/TransformRecord.h"
#include "text/field/device/DeviceFont.h"
#include "text/field/device/DeviceFontCache.h"
#include "text/field/device/DeviceFontNames.h"
#include "text/field/device/GlyphImageFill.h"
#include "text/field/glyph/GlyphEngine.h"
#include "vm/strings/Utf8.h"

namespace {

constexpr uint16_t kTagDefineText = 11;
// The font information's flags: Shift-JIS (bit 4) with small text and the
// reserved bits clear.
constexpr uint8_t kInfoShiftJisOnly = 0x10;
constexpr uint8_t kInfoHighNibble = 0xF0;
constexpr uint8_t kInfoBold = 0x02;
constexpr uint8_t kInfoItalic = 0x04;
constexpr int32_t kShiftJisCodePage = 932;
// The size faces are opened at when probed.
constexpr float kProbeSize = 24;

bool isUtf8(const std::string& text) {
    return Nerith::utf8ToUtf16(reinterpret_cast<const uint8_t*>(text.data()), text.size(), nullptr, 0, true) >= 0;
}

// The font information's name as a platform family: the Shift-JIS aliases
// as they stand, other names read as UTF-8 when they are, else as Shift-JIS.
std::string familyOf(const FontCharacter& font) {
    std::string name = font.name();
    const std::string mapped = mapDeviceFontName(name);
    if (mapped != name || isUtf8(name))
        return mapped;
    std::u16string units;
    if (!PlatformCodePage::toUtf16(kShiftJisCodePage, name.data(), name.size(), units))
        return std::string();
    std::string utf8;
    for (char16_t unit : units) {
        // Font names are in the basic plane.
        if (unit < 0x80) {
            utf8 += char(unit);
        } else if (unit < 0x800) {
            utf8 += char(0xC0 | unit >> 6);
            utf8 += char(0x80 | (unit & 0x3F));
        } else {
            utf8 += char(0xE0 | unit >> 12);
            utf8 += char(0x80 | (unit >> 6 & 0x3F));
            utf8 += char(0x80 | (unit & 0x3F));
        }
    }
    return mapDeviceFontName(utf8);
}

int32_t styleKeyOf(const FontCharacter& font) {
    return (font.infoFlags() & kInfoItalic ? DeviceFont::kItalic : 0) |
           (font.infoFlags() & kInfoBold ? DeviceFont::kBold : 0);
}

std::shared_ptr<DeviceFont> faceOf(CorePlayer& player, const FontCharacter& font, float size) {
    const std::string family = familyOf(font);
    if (family.empty())
        return nullptr;
    return GlyphEngine::get(&player)->deviceFonts().font(family, std::trunc(size), styleKeyOf(font));
}

// A font draws with the platform's fonts when it has Shift-JIS font
// information and its name opens a face; probed once per font.
bool fontUsable(CorePlayer& player, FontCharacter* font) {
    if (font == nullptr || font->infoTagCode() == 0)
        return false;
    if (font->deviceFontState == SCharacter::kDeviceFontsUntested) {
        const bool usable = (font->infoFlags() & kInfoHighNibble) == kInfoShiftJisOnly &&
                            faceOf(player, *font, kProbeSize) != nullptr;
        font->deviceFontState = usable ? SCharacter::kDeviceFontsUsable : SCharacter::kDeviceFontsUnusable;
    }
    return font->deviceFontState == SCharacter::kDeviceFontsUsable;
}

// Every font of the text must be usable; false also for malformed records.
bool probeText(CorePlayer& player, ScriptPlayer& movie, SCharacter& text, bool swf8OrLater) {
    StaticTextRecords records(movie, text, swf8OrLater);
    MATRIX identity;
    identity.setIdentity(MatrixForm::Fixed);
    if (!records.begin(identity))
        return false;
    for (;;) {
        switch (records.next()) {
            case StaticTextRecords::Step::kRecord:
                if (records.recordHasFont() && !fontUsable(player, records.font()))
                    return false;
                break;
            case StaticTextRecords::Step::kGlyph:
                break;
            case StaticTextRecords::Step::kEnd:
                return true;
            case StaticTextRecords::Step::kError:
                return false;
        }
    }
}

// The character a Shift-JIS code stands for (one byte, or two for codes
// above 255); 0 when it stands for none.
uint32_t unicodeOf(uint16_t code) {
    char bytes[2];
    size_t length = 0;
    if (code > 0xFF)
        bytes[length++] = char(code >> 8);
    bytes[length++] = char(code);
    std::u16string units;
    if (!PlatformCodePage::toUtf16(kShiftJisCodePage, bytes, length, units) || units.size() != 1)
        return 0;
    return units[0];
}

bool positiveScaleOnly(const MATRIX& m) {
    return m.getA() > 0 && m.getD() > 0 && m.getB() == 0 && m.getC() == 0;
}

// Draws the glyphs of the records into the node's edges.
class DeviceTextDrawer {
public:
    DeviceTextDrawer(CorePlayer& player, NodeEdges& edges, const TransformRecord& state, int32_t aa)
        : m_player(player), m_edges(edges), m_state(state), m_aa(aa) {}

    // False when the records are malformed.
    bool run(StaticTextRecords& records) {
        if (!records.begin(m_state.matrix))
            return false;
        for (;;) {
            switch (records.next()) {
                case StaticTextRecords::Step::kRecord:
                    if (records.recordHasFont())
                        m_face.reset();
                    if (records.recordHasColour() || !m_hasShade)
                        setShade(records.colour());
                    break;
                case StaticTextRecords::Step::kGlyph:
                    drawGlyph(records);
                    break;
                case StaticTextRecords::Step::kEnd:
                    return true;
                case StaticTextRecords::Step::kError:
                    return false;
            }
        }
    }

private:
    void setShade(uint32_t argb) {
        RColor probe(true);
        probe.setSolid(m_state.colorTransform.hasTerms() ? &m_state.colorTransform : nullptr, uint8_t(argb >> 16),
                       uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24));
        m_shade = probe.colour.toArgb();
        m_hasShade = true;
    }

    void drawGlyph(const StaticTextRecords& records) {
        FontCharacter* font = records.font();
        uint16_t code;
        if (font == nullptr || !records.glyphInFont() ||
            !font->infoCode(records.glyphIndex(), &code))
            return;  // skipped; the pen still moves
        const uint32_t character = unicodeOf(code);
        if (character == 0)
            return;
        MATRIX glyphMatrix;
        records.glyphMatrix(glyphMatrix);
        // The em in target pixels, and its width against its height.
        const double d = glyphMatrix.getD() * font->emSize();
        if (!(d > 0))
            return;
        const float size = float(d / m_aa);
        const float linear[4] = {float(glyphMatrix.getA() / glyphMatrix.getD()), 0, 0, 1};
        if (m_face == nullptr || m_faceSize != size) {
            m_face = faceOf(m_player, *font, size);
            m_faceSize = size;
        }
        if (m_face == nullptr)
            return;
        DeviceFont* face = m_face.get();
        uint32_t glyph = face->glyphIndex(character);
        if (glyph == 0) {
            // A character the face lacks comes from one that has it.
            if (m_fallback == nullptr || m_fallback->glyphIndex(character) == 0)
                m_fallback = DeviceFont::withCharacter(character, "ja");
            if (m_fallback == nullptr)
                return;
            face = m_fallback.get();
            glyph = face->glyphIndex(character);
        }
        GlyphImageFill::drawDeviceGlyph(m_player, m_edges, m_aa, *face, glyph, size, linear, glyphMatrix.tx,
                                        glyphMatrix.ty, m_shade);
    }

    CorePlayer& m_player;
    NodeEdges& m_edges;
    const TransformRecord& m_state;
    const int32_t m_aa;
    std::shared_ptr<DeviceFont> m_face;
    float m_faceSize = 0;
    std::shared_ptr<DeviceFont> m_fallback;
    uint32_t m_shade = 0xFF000000;
    bool m_hasShade = false;
};

}  // namespace

bool StaticText::drawWithDeviceFonts(SObject& node, const TransformRecord& state, Rasterizer& rasterizer) {
    SCharacter* text = node.character();
    ScriptPlayer* movie = text != nullptr ? text->movie() : nullptr;
    CorePlayer* player = movie != nullptr ? movie->player() : nullptr;
    if (player == nullptr || text->kind() != SCharacter::kStaticText || text->tagCode() != kTagDefineText ||
        text->deviceFontState == SCharacter::kDeviceFontsUnusable || movie->parser().data() == nullptr ||
        rasterizer.canvas() == nullptr)
        return false;
    const bool floatScale = swf8OrLater(node);
    {
        StaticTextRecords header(*movie, *text, floatScale);
        if (!header.begin(state.matrix) || !positiveScaleOnly(header.combinedMatrix()))
            return false;
    }
    if (text->deviceFontState == SCharacter::kDeviceFontsUntested) {
        text->deviceFontState = probeText(*player, *movie, *text, floatScale) ? SCharacter::kDeviceFontsUsable
                                                                              : SCharacter::kDeviceFontsUnusable;
        if (text->deviceFontState == SCharacter::kDeviceFontsUnusable)
            return false;
    }
    // Built afresh each time: the glyph images follow the pen's sub-pixel
    // phase.
    node.freeRenderCache();
    NodeRenderCache* cache = node.ensureRenderCache();
    if (cache == nullptr)
        return false;
    cache->deviceText = true;
    NodeEdges& edges = cache->edges;
    edges.renderTarget = &rasterizer;
    StaticTextRecords records(*movie, *text, floatScale);
    if (!DeviceTextDrawer(*player, edges, state, rasterizer.aa()).run(records)) {
        // Malformed records draw as outlines, where they are the content's
        // error.
        text->deviceFontState = SCharacter::kDeviceFontsUnusable;
        node.freeRenderCache();
        return false;
    }
    return true;
}
