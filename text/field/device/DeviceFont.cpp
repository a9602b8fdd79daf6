#include "text/field/device/DeviceFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/ioskit/DeviceFontList.h"
#include "platform/ioskit/FontConfiguration.h"
#include "text/engine/FontEngineContext.h"
#include "text/engine/layout/DeviceFonts.h"
#include "text/engine/layout/FallbackRegistry.h"
#include "text/engine/layout/UnicodeProperties.h"

namespace {

// What the device answers for a family it does not have.
constexpr const char* kSystemFamily = "Helvetica";

// FreeType is set up once for the process and lives as long (fontconfig:
// ioskit::fontConfiguration).
FT_Library freeType() {
    static FT_Library library = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0)
            made = nullptr;
        return made;
    }();
    return library;
}

// The match's file opened as a face; null when it cannot be.
FT_Face openMatch(FcPattern* match, std::string& family, uint32_t& identity) {
    FcChar8* file = nullptr;
    int index = 0;
    if (match == nullptr || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch)
        return nullptr;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcChar8* name = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
        family = reinterpret_cast<const char*>(name);
    FT_Library library = freeType();
    FT_Face face = nullptr;
    if (library == nullptr || FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face) != 0)
        return nullptr;
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        return nullptr;
    }
    identity = uint32_t(std::hash<std::string_view>()(reinterpret_cast<const char*>(file))) ^ uint32_t(index);
    return face;
}

// The best installed outline face for the pattern, after the usual
// substitutions.
FcPattern* bestMatch(FcPattern* pattern) {
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(ioskit::fontConfiguration(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    return FcFontMatch(ioskit::fontConfiguration(), pattern, &result);
}

}  // namespace

DeviceFont::DeviceFont(FT_FaceRec_* face, std::string family, uint32_t identity)
    : m_face(face),
      m_family(std::move(family)),
      m_identity(identity),
      m_unitsPerEm(face->units_per_EM > 0 ? face->units_per_EM : 2048),
      m_ascender(face->ascender),
      m_descender(std::abs(face->descender)) {}

DeviceFont::~DeviceFont() {
    FT_Done_Face(m_face);
}

std::shared_ptr<DeviceFont> DeviceFont::fromPattern(FcPattern* pattern, const std::string& family) {
    FcPattern* match = bestMatch(pattern);
    FcPatternDestroy(pattern);
    std::string found;
    uint32_t identity = 0;
    FT_Face face = nullptr;
    FcChar8* matchedFamily = nullptr;
    // Only the family itself: fontconfig's substitutes are not taken.
    if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
        FcStrCmpIgnoreCase(matchedFamily, reinterpret_cast<const FcChar8*>(family.c_str())) == 0)
        face = openMatch(match, found, identity);
    if (match != nullptr)
        FcPatternDestroy(match);
    if (face == nullptr)
        return nullptr;
    return std::shared_ptr<DeviceFont>(new DeviceFont(face, std::move(found), identity));
}

std::shared_ptr<DeviceFont> DeviceFont::byPostScriptName(const std::string& name) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, nullptr);
    FcFontSet* faces = FcFontList(ioskit::fontConfiguration(), pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    std::shared_ptr<DeviceFont> font;
    if (faces != nullptr && faces->nfont > 0) {
        std::string found;
        uint32_t identity = 0;
        if (FT_Face face = openMatch(faces->fonts[0], found, identity))
            font.reset(new DeviceFont(face, std::move(found), identity));
    }
    if (faces != nullptr)
        FcFontSetDestroy(faces);
    return font;
}

std::shared_ptr<DeviceFont> DeviceFont::fromListedFace(const ioskit::DeviceFace& listed) {
    FT_Library library = freeType();
    FT_Face face = nullptr;
    if (library == nullptr || FT_New_Face(library, listed.file.c_str(), listed.index, &face) != 0)
        return nullptr;
    const uint32_t identity = uint32_t(std::hash<std::string_view>()(listed.file)) ^ uint32_t(listed.index);
    return std::shared_ptr<DeviceFont>(new DeviceFont(face, listed.family, identity));
}

std::shared_ptr<DeviceFont> DeviceFont::open(std::string_view family, int32_t styleKey) {
    const std::string name(family);
    int characters = 0;
    int width = 0;
    if (ioskit::fontConfiguration() == nullptr ||
        !FcUtf8Len(reinterpret_cast<const FcChar8*>(name.data()), int(name.size()), &characters, &width))
        return nullptr;
    const bool bold = styleKey & kBold;
    const bool italic = styleKey & kItalic;
    // The device's own families: the face the device font list gives the
    // style's PostScript name (the family's own name when it has no entry).
    if (const ioskit::DeviceFace* face = ioskit::findDeviceFace(postScriptNameOr(name.c_str(), bold, italic)))
        return fromListedFace(*face);
    // Outside the list only an installed face of exactly that family or
    // PostScript name, never a substitute.
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    if (std::shared_ptr<DeviceFont> exact = fromPattern(pattern, name))
        return exact;
    if (std::shared_ptr<DeviceFont> byName = byPostScriptName(name))
        return byName;
    // A family the device does not have: its system font, so text shows.
    const ioskit::DeviceFace* system = ioskit::findDeviceFace(postScriptNameOr(kSystemFamily, bold, italic));
    if (system == nullptr)
        system = ioskit::findDeviceFace(kSystemFamily);
    return system != nullptr ? fromListedFace(*system) : nullptr;
}

std::shared_ptr<DeviceFont> DeviceFont::withCharacter(uint32_t code, std::string_view language) {
    // The font engine's fallback lists: the character's script, then its
    // group, along the language's chain of locales.
    FontEngineContext* context = getFontEngineContext();
    FallbackRegistry* registry = context->fallbackRegistry();
    if (registry == nullptr)
        return nullptr;
    const LanguageRecord* locale =
        language.empty() ? nullptr : parseLanguageTag(language.data(), language.size());
    FontError err = 0;
    FallbackCursor* cursor = openFallbackCursor(registry, scriptCode(code), code, locale, nullptr, &err);
    std::shared_ptr<DeviceFont> found;
    while (cursor != nullptr && hasMore(cursor) && found == nullptr) {
        uint32_t length = 0;
        const uint16_t* units = peekFallbackName(cursor, &length);
        std::string familyName(units, units + length);
        skipFallbackName(cursor);
        const ioskit::DeviceFace* face = ioskit::findDeviceFace(familyName);
        if (face == nullptr)
            continue;
        std::shared_ptr<DeviceFont> font = fromListedFace(*face);
        if (font != nullptr && font->glyphIndex(code) != 0)
            found = font;
    }
    closeFallbackCursor(cursor);
    return found;
}

uint32_t DeviceFont::glyphIndex(uint32_t code) const {
    return FT_Get_Char_Index(m_face, code);
}

int32_t DeviceFont::advance(uint32_t glyph) const {
    FT_Fixed advance = 0;
    if (FT_Get_Advance(m_face, glyph, FT_LOAD_NO_SCALE, &advance) != 0)
        return 0;
    return int32_t(advance);
}

bool DeviceFont::render(uint32_t glyph, float pixelSize, const float linear[4], int32_t offsetX64,
                        int32_t offsetY64, Coverage& out) const {
    if (!(pixelSize > 0) || FT_Set_Char_Size(m_face, 0, FT_F26Dot6(std::lround(pixelSize * 64)), 72, 72) != 0)
        return false;
    // FreeType's y grows upwards.
    FT_Matrix matrix;
    matrix.xx = FT_Fixed(std::lround(linear[0] * 65536.0f));
    matrix.xy = FT_Fixed(std::lround(-linear[2] * 65536.0f));
    matrix.yx = FT_Fixed(std::lround(-linear[1] * 65536.0f));
    matrix.yy = FT_Fixed(std::lround(linear[3] * 65536.0f));
    FT_Vector offset{offsetX64, -offsetY64};
    FT_Set_Transform(m_face, &matrix, &offset);
    const bool rendered = FT_Load_Glyph(m_face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
                          FT_Render_Glyph(m_face->glyph, FT_RENDER_MODE_NORMAL) == 0;
    FT_Set_Transform(m_face, nullptr, nullptr);
    if (!rendered)
        return false;
    const FT_Bitmap& bitmap = m_face->glyph->bitmap;
    out.left = m_face->glyph->bitmap_left;
    out.top = -m_face->glyph->bitmap_top;
    out.width = int32_t(bitmap.width);
    out.height = int32_t(bitmap.rows);
    out.alpha.assign(size_t(out.width) * size_t(out.height), 0);
    for (int32_t y = 0; y < out.height; y++)
        std::memcpy(out.alpha.data() + size_t(y) * size_t(out.width),
                    bitmap.buffer + ptrdiff_t(y) * bitmap.pitch, size_t(out.width));
    return true;
}

std::vector<std::string> DeviceFont::familyNames() {
    // UIFont's family names: the device font list's, never the faces that
    // merely stand in for them.
    return ioskit::deviceFontFamilies();
}
