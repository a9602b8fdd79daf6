// The text device with the platform's fonts: a format's face list chooses
// a font, runs are measured in device pixels from its advances (a
// character it lacks from a face that has it), and glyphs are rendered by
// the font engine into images of the player's glyph image cache, filled
// into the field's glyph list at whole pixels.
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "display/edges/ShapeEdges.h"
#include "display/geometry/FixedPoint.h"
#include "platform/ioskit/DeviceProfile.h"
#include "player/CorePlayer.h"
#include "render/software/Rasterizer.h"
#include "text/field/EChar.h"
#include "text/field/RichEdit.h"
#include "text/field/device/DeviceFont.h"
#include "text/field/device/DeviceFontCache.h"
#include "text/field/device/DeviceFontNames.h"
#include "text/field/device/EDevice.h"
#include "text/field/device/EDrawTarget.h"
#include "text/field/device/GlyphImageFill.h"
#include "text/field/glyph/GlyphEngine.h"
#include "render/software/GlyphImage.h"

namespace {

constexpr size_t kMaxFacePiece = 255;

// Language codes of a SWF font.
enum FontLanguage { kJapanese = 2, kKorean = 3, kSimplifiedChinese = 4, kTraditionalChinese = 5 };

bool isWhitespace(uint16_t c) {
    return c == 0x20 || c == 0x09 || c == 0xA0 || c == 0x1680 || c == 0x180E ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000;
}

float elementValue(const MATRIX& m, const MATRIX::Element& e) {
    return m.isFloat ? e.real : float(e.fixed) / 65536.0f;
}

// The platform's first preferred language, as the font engine's fallback
// lists name the Chinese scripts; read once.
const std::string& fallbackLanguage() {
    static const std::string language = [] {
        const auto& languages = ioskit::currentDevice().preferredLanguages;
        std::string first = languages.empty() ? std::string() : languages.front();
        if (first == "zh-Hans")
            return std::string("zh-CN");
        if (first == "zh-Hant")
            return std::string("zh-TW");
        return first;
    }();
    return language;
}

}  // namespace

float EDevice::deviceFontPixelSize(int32_t height, const MATRIX& drawing, int swfVersion,
                                   bool floatMatrices) {
    const int32_t h = height < 0 ? -height : height / 10;
    int64_t size;
    if (swfVersion >= 8 && floatMatrices) {
        const float d = elementValue(drawing, drawing.d);
        size = std::lrintf(float(h) * d);
    } else {
        const int64_t d = drawing.isFloat ? int64_t(saturateToInt32(double(drawing.d.real) * 65536.0))
                                          : int64_t(drawing.d.fixed);
        size = int64_t(h) * d / 65536;
    }
    if (size == 0 && swfVersion >= 8)
        return 1.0f;
    return float(size);
}

DeviceFont* EDevice::deviceFont() {
    // The size follows the field's matrix, which a new transform changes
    // while a format stays selected.
    const MATRIX& matrix = m_owner->textMatrix();
    uint32_t d;
    std::memcpy(&d, &matrix.d, sizeof d);
    const uint64_t scale = uint64_t(d) | uint64_t(matrix.isFloat) << 32;
    if (!m_deviceFontKnown || scale != m_deviceFontScale) {
        m_deviceFontScale = scale;
        chooseDeviceFont();
    }
    return m_deviceFont.get();
}

void EDevice::chooseDeviceFont() {
    m_deviceFontKnown = true;
    m_deviceFont = nullptr;
    CorePlayer* player = m_owner->player();
    m_fontSize =
        deviceFontPixelSize(m_format.height, m_owner->textMatrix(), m_swfVersion, player->isSwf8OrLater());
    const int32_t styleKey = (m_format.flags & ECharFormat::kItalic ? DeviceFont::kItalic : 0) |
                             (m_format.flags & ECharFormat::kBold ? DeviceFont::kBold : 0);
    DeviceFontCache& cache = GlyphEngine::get(player)->deviceFonts();
    const float size = std::trunc(m_fontSize);
    const char* face = m_format.font().nameForVersion(m_swfVersion);
    const std::string names = mapDeviceFontName(face != nullptr ? face : "");
    std::string_view last;
    for (size_t start = 0; start <= names.size();) {
        size_t end = names.find(',', start);
        if (end == std::string::npos)
            end = names.size();
        last = std::string_view(names).substr(start, std::min(end - start, kMaxFacePiece));
        if (!last.empty() && (m_deviceFont = cache.font(last, size, styleKey)) != nullptr)
            return;
        start = end + 1;
    }
    // No piece named a font: the family of the content's version and its
    // font's language.
    if (m_swfVersion <= 5) {
        const bool shiftJis = m_format.flags & ECharFormat::kShiftJisFont;
        m_deviceFont = cache.font(shiftJis ? "Hiragino Kaku Gothic ProN" : "Times New Roman", size, styleKey);
        return;
    }
    switch (m_owner->fontLanguageCode()) {
        case kJapanese: {
            const bool mincho = last.find("\x96\xBE\x92\xA9") != std::string_view::npos ||
                                last.find("Mincho") != std::string_view::npos;
            m_deviceFont = cache.font(
                mincho ? "\x83\x71\x83\x89\x83\x4D\x83\x6D\x96\xBE\x92\xA9\x20\x50\x72\x6F\x20\x57\x33"
                       : "\x4F\x73\x61\x6B\x61\x81\x7C\x93\x99\x95\x9D",
                size, styleKey);
            if (m_deviceFont == nullptr)
                m_deviceFont = cache.font("Hiragino Kaku Gothic ProN", size, styleKey);
            return;
        }
        case kKorean:
            m_deviceFont = cache.font("AppleGothic", size, styleKey);
            return;
        case kSimplifiedChinese:
            m_deviceFont = cache.font("Heiti SC", size, styleKey);
            return;
        case kTraditionalChinese:
            m_deviceFont = cache.font("Heiti TC", size, styleKey);
            return;
        default:
            m_deviceFont = cache.font("Times New Roman", size, styleKey);
    }
}

double EDevice::deviceGlyphRun(const EChar* chars, int32_t count, double* ends, int32_t x,
                               DeviceGlyphSink* sink) {
    DeviceFont* chosen = deviceFont();
    if (chosen == nullptr || chars == nullptr || count <= 0)
        return 0;
    const double letterSpacing = m_swfVersion >= 8 ? m_owner->toDevice(m_format.letterSpacing, false) : 0;
    double pen = 0;
    double pending = 0;
    DeviceFont* previous = nullptr;
    double scale = 0;
    double spacing = 0;
    for (int32_t i = 0; i < count; i++) {
        const uint16_t code = chars[i].code;
        DeviceFont* font = chosen;
        uint32_t glyph = chosen->glyphIndex(code);
        if (glyph == 0) {
            if (m_fallbackFont == nullptr || m_fallbackFont->glyphIndex(code) == 0) {
                if (auto other = DeviceFont::withCharacter(code, fallbackLanguage()))
                    m_fallbackFont = std::move(other);
            }
            if (m_fallbackFont != nullptr && m_fallbackFont->glyphIndex(code) != 0) {
                font = m_fallbackFont.get();
                glyph = font->glyphIndex(code);
            }
        }
        // A stretch of one font starts on a whole pixel.
        if (font != previous) {
            pen = std::trunc(pen + pending);
            pending = 0;
            previous = font;
            scale = double(m_fontSize) / double(font->unitsPerEm());
            // A font of no size (a record's height 0) has a scale of 0, and
            // its glyphs no width whatever the spacing.
            spacing = scale != 0 ? letterSpacing / scale : 0;
        }
        double advance = (double(font->advance(glyph)) + spacing) * scale;
        // The glyph after a space starts on a whole pixel.
        if (isWhitespace(code))
            advance = std::ceil(std::round(advance) + pending) - pending;
        if (sink != nullptr)
            sink->glyph(*font, glyph, pen + pending);
        pending += advance;
        if (ends != nullptr)
            ends[i] = double(x) + pen + pending;
    }
    return std::trunc(pen + pending);
}

void EDevice::drawDeviceRun(int32_t x, int32_t y, const EChar* chars, int32_t count, uint32_t color) {
    if (m_gpuRuns != nullptr && keepGpuRun(x, y, chars, count, color))
        return;
    if (m_target == nullptr || !GlyphImageFill::canDrawImages(*m_target->glyphs, m_target->antialiasFactor) ||
        deviceFont() == nullptr)
        return;
    struct GlyphImages final : DeviceGlyphSink {
        EDevice& device;
        SPOINT origin;
        float linear[4];
        int32_t aa;
        uint32_t shade;
        float size;
        GlyphImages(EDevice& d) : device(d) {}

        void glyph(DeviceFont& font, uint32_t glyph, double pen) override {
            const int64_t atX = origin.x + std::llround(pen * linear[0] * float(aa));
            const int64_t atY = origin.y + std::llround(pen * linear[1] * float(aa));
            GlyphImageFill::drawDeviceGlyph(*device.m_owner->player(), *device.m_target->glyphs, aa, font, glyph,
                                            size, linear, atX, atY, shade);
        }
    };
    // Device pixels of the layout to the target's sub-pixels.
    MATRIX toField = m_owner->deviceMatrix();
    MATRIX drawing = m_target->matrix;
    MATRIX toTarget;
    MATRIX::concat(toField, drawing, toTarget);
    GlyphImages images(*this);
    toTarget.transformPoint({x, y}, images.origin);
    images.aa = m_target->antialiasFactor;
    const float perPixel = 1.0f / float(images.aa);
    images.linear[0] = elementValue(toTarget, toTarget.a) * perPixel;
    images.linear[1] = elementValue(toTarget, toTarget.b) * perPixel;
    images.linear[2] = elementValue(toTarget, toTarget.c) * perPixel;
    images.linear[3] = elementValue(toTarget, toTarget.d) * perPixel;
    images.shade = transformedColour(color);
    images.size = m_fontSize;
    deviceGlyphRun(chars, count, nullptr, 0, &images);
}
