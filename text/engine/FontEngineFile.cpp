#include "text/engine/FontEngineFile.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "text/engine/FontEngineContext.h"
#include "text/engine/FontEngineFont.h"

FontEngineFile* FontEngineFile::open(FontEngineContext* context, const uint8_t* data, size_t length,
                                     int* error) {
    *error = kFontEngineBadArgument;
    if (data == nullptr || length == 0 || length > size_t(INT32_MAX))
        return nullptr;
    FT_Face face = nullptr;
    const FT_Error status = FT_New_Memory_Face(context->library(), data, FT_Long(length), 0, &face);
    if (status != 0) {
        *error = status == FT_Err_Out_Of_Memory ? kFontEngineOutOfMemory : kFontEngineBadFont;
        return nullptr;
    }
    // Outlines only: bitmap-only faces have nothing for the glyph renderer.
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        *error = kFontEngineBadFont;
        return nullptr;
    }
    *error = kFontEngineOk;
    return new FontEngineFile(context, face, data, length);
}

FontEngineFile::~FontEngineFile() {
    FT_Done_Face(m_face);
}

void FontEngineFile::release() {
    delete this;
}

FontEngineFont* FontEngineFile::openFont(int index, bool italic, int* error) {
    if (index != 0) {
        *error = kFontEngineBadArgument;
        return nullptr;
    }
    *error = kFontEngineOk;
    return new FontEngineFont(this, italic && (m_face->style_flags & FT_STYLE_FLAG_ITALIC) == 0);
}
