// DeviceFont: one of the platform's fonts, as device-font text uses it: a
// face that fontconfig chooses for a family and style, opened with
// FreeType, answering glyphs, advances and metrics in font units and
// rendering a glyph's coverage at a pixel size. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct FT_FaceRec_;
namespace ioskit {
struct DeviceFace;
}
struct _FcPattern;

class DeviceFont {
public:
    // Style keys: italic 1, bold 2.
    static constexpr int32_t kItalic = 1;
    static constexpr int32_t kBold = 2;

    // The face of the family and style: for the device's families the face
    // the device font list gives; otherwise an installed face of exactly
    // that family or PostScript name; a family the device does not have
    // gives the system font (so text always shows). None for a name that is
    // not UTF-8, or when no outline font is installed.
    static std::shared_ptr<DeviceFont> open(std::string_view family, int32_t styleKey);
    // A face that has the character: the first of the font engine's
    // fallback fonts for its script and group, along the language's locale
    // chain (a tag such as "ja" or "zh-CN"; empty for none), that has it;
    // none when no such font has it.
    static std::shared_ptr<DeviceFont> withCharacter(uint32_t code, std::string_view language);
    // The device's families (the device font list), each once, in name
    // order.
    static std::vector<std::string> familyNames();

    ~DeviceFont();
    DeviceFont(const DeviceFont&) = delete;
    DeviceFont& operator=(const DeviceFont&) = delete;

    // 0 when the face lacks the character.
    uint32_t glyphIndex(uint32_t code) const;
    // The glyph's horizontal advance in font units.
    int32_t advance(uint32_t glyph) const;
    int32_t unitsPerEm() const { return m_unitsPerEm; }
    // Font units above and below (positive) the baseline.
    int32_t ascender() const { return m_ascender; }
    int32_t descender() const { return m_descender; }
    const std::string& family() const { return m_family; }
    // Tells faces apart in cache keys (their file and index).
    uint32_t identity() const { return m_identity; }

    // A glyph's coverage, rows top to bottom, with its top-left pixel
    // relative to the pen's pixel.
    struct Coverage {
        int32_t left = 0;
        int32_t top = 0;
        int32_t width = 0;
        int32_t height = 0;
        std::vector<uint8_t> alpha;
    };
    // Renders the glyph at the pixel size, its em mapped by the linear part
    // (x right, y down, in pixels per pixel-size em), the pen at the
    // sub-pixel offset (in 1/64 pixel, y down); false when the glyph cannot
    // be rendered.
    bool render(uint32_t glyph, float pixelSize, const float linear[4], int32_t offsetX64, int32_t offsetY64,
                Coverage& out) const;

private:
    DeviceFont(FT_FaceRec_* face, std::string family, uint32_t identity);
    // The face of the best match for the pattern, which it destroys, when
    // the match is of the family itself.
    static std::shared_ptr<DeviceFont> fromPattern(_FcPattern* pattern, const std::string& family);
    static std::shared_ptr<DeviceFont> byPostScriptName(const std::string& name);
    static std::shared_ptr<DeviceFont> fromListedFace(const ioskit::DeviceFace& face);

    FT_FaceRec_* m_face;
    std::string m_family;
    uint32_t m_identity;
    int32_t m_unitsPerEm;
    int32_t m_ascender;
    int32_t m_descender;
};
