#include "text/engine/OutlineScaler.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "text/engine/EngineBuffers.h"
#include "text/engine/FontEngineContext.h"
#include "text/engine/FontEngineFile.h"
#include "text/engine/FontEngineFont.h"

namespace {

// A mapped coordinate as 16.16, saturated (0 for NaN).
int32_t fixedOf(double value) {
    if (!(value == value))
        return 0;
    if (value >= double(INT32_MAX))
        return INT32_MAX;
    if (value <= double(INT32_MIN))
        return INT32_MIN;
    return int32_t(std::lround(value));
}

struct ScalerMapping {
    double a, b, c, d, tx, ty;

    void apply(float x, float y, int32_t* outX, int32_t* outY) const {
        *outX = fixedOf(a * x + c * y + tx);
        *outY = fixedOf(b * x + d * y + ty);
    }
};

}  // namespace

OutlineScaler* OutlineScaler::create(FontEngineFont* font, int mode, int option, int* error) {
    if (font == nullptr || mode != kQuadraticOutlines) {
        *error = font == nullptr ? kFontEngineBadArgument : kFontEngineUnsupported;
        return nullptr;
    }
    *error = kFontEngineOk;
    return new OutlineScaler(font, option);
}

uint32_t OutlineScaler::glyphCount() const {
    return m_font->glyphCount();
}

int OutlineScaler::outline(uint16_t glyph, const int32_t matrix[6], EngineOutlineBuffer* out) {
    int error = kFontEngineOk;
    const std::vector<EngineOutlinePoint>* points = m_font->glyphOutline(glyph, &error);
    if (points == nullptr)
        return error;
    FontEngineContext* context = m_font->file()->context();
    uint32_t words = 0;
    for (const EngineOutlinePoint& point : *points)
        words += point.type == EngineOutlinePoint::kCurve ? 5 : 3;
    if (!out->reserve(context, std::max<uint32_t>(words, 1)))
        return kFontEngineOutOfMemory;
    // Font units to 16.16 output units: the matrix's 16.16 values over the
    // units per em.
    const double perUnit = 1.0 / double(std::max(1, m_font->unitsPerEm()));
    const ScalerMapping mapping{matrix[0] * perUnit, matrix[1] * perUnit, matrix[2] * perUnit,
                                matrix[3] * perUnit, double(matrix[4]), double(matrix[5])};
    out->wordCount = 0;
    out->moves = out->lines = out->curves = 0;
    int32_t xMin = INT32_MAX, yMin = INT32_MAX, xMax = INT32_MIN, yMax = INT32_MIN;
    auto include = [&](int32_t x, int32_t y) {
        xMin = std::min(xMin, x);
        xMax = std::max(xMax, x);
        yMin = std::min(yMin, y);
        yMax = std::max(yMax, y);
    };
    int32_t* word = out->words;
    for (const EngineOutlinePoint& point : *points) {
        *word++ = point.type;
        if (point.type == EngineOutlinePoint::kCurve) {
            mapping.apply(point.controlX, point.controlY, word, word + 1);
            include(word[0], word[1]);
            word += 2;
            out->curves++;
        } else {
            (point.type == EngineOutlinePoint::kMove ? out->moves : out->lines)++;
        }
        mapping.apply(point.x, point.y, word, word + 1);
        include(word[0], word[1]);
        word += 2;
    }
    out->wordCount = words;
    if (words == 0)
        xMin = yMin = xMax = yMax = 0;
    out->xMin = xMin;
    out->yMin = yMin;
    out->xMax = xMax;
    out->yMax = yMax;
    return kFontEngineOk;
}

int OutlineScaler::render(uint16_t glyph, const int32_t matrix[6], EngineBitmap* out) {
    if (m_rendering != kRenderingGray && m_rendering != kRenderingSubpixel)
        return kFontEngineBadArgument;
    FT_Face face = m_font->file()->face();
    if (glyph >= face->num_glyphs)
        return kFontEngineNoGlyph;
    // The em's height in pixels sets the size the hinting sees; the rest of
    // the matrix, divided by it, is FreeType's transform.
    const double size = std::hypot(double(matrix[2]), double(matrix[3])) / 65536.0;
    if (!(size >= 1.0 / 64 && size <= 16384))
        return kFontEngineBadArgument;
    if (FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(size * 64)), 72, 72) != 0)
        return kFontEngineBadFont;
    const double unit = 65536.0 / (size * 65536.0);
    FT_Matrix transform{FT_Fixed(fixedOf(matrix[0] * unit)), FT_Fixed(fixedOf(matrix[2] * unit)),
                        FT_Fixed(fixedOf(matrix[1] * unit)), FT_Fixed(fixedOf(matrix[3] * unit))};
    FT_Vector delta{FT_Pos(matrix[4] >> 10), FT_Pos(matrix[5] >> 10)};
    FT_Set_Transform(face, &transform, &delta);
    const bool subpixel = m_rendering == kRenderingSubpixel;
    FT_Int32 flags = FT_LOAD_NO_BITMAP;
    flags |= m_hinting == kHintingOn ? (subpixel ? FT_LOAD_TARGET_LCD : FT_LOAD_TARGET_NORMAL) : FT_LOAD_NO_HINTING;
    const FT_Error loaded = FT_Load_Glyph(face, glyph, flags);
    FT_Error rendered = loaded;
    if (loaded == 0)
        rendered = FT_Render_Glyph(face->glyph, subpixel ? FT_RENDER_MODE_LCD : FT_RENDER_MODE_NORMAL);
    FT_Set_Transform(face, nullptr, nullptr);
    if (rendered != 0)
        return rendered == FT_Err_Out_Of_Memory ? kFontEngineOutOfMemory : kFontEngineBadFont;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const int32_t rowBytes = int32_t(bitmap.width);
    const uint32_t bytes = uint32_t(rowBytes) * bitmap.rows;
    if (!out->reserve(m_font->file()->context(), std::max<uint32_t>(bytes, 1)))
        return kFontEngineOutOfMemory;
    for (uint32_t row = 0; row < bitmap.rows; row++)
        std::memcpy(out->pixels + size_t(row) * size_t(rowBytes), bitmap.buffer + ptrdiff_t(row) * bitmap.pitch,
                    size_t(rowBytes));
    out->width = subpixel ? rowBytes / 3 : rowBytes;
    out->height = int32_t(bitmap.rows);
    out->pitch = rowBytes;
    out->left = face->glyph->bitmap_left;
    out->top = face->glyph->bitmap_top;
    out->subpixel = subpixel;
    return kFontEngineOk;
}
