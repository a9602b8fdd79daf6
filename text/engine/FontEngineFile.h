// FontEngineFile: font data the engine has opened (a CFF or OpenType
// program from a DefineFont4 tag). The bytes stay the caller's and must
// outlive the file; the file must outlive the fonts opened from it.
#pragma once

#include <cstddef>
#include <cstdint>

struct FT_FaceRec_;
class FontEngineContext;
class FontEngineFont;

class FontEngineFile {
public:
    // Null, with the error in `error`, when the bytes hold no font.
    static FontEngineFile* open(FontEngineContext* context, const uint8_t* data, size_t length,
                                int* error);
    // Font `index` of the file (only 0 exists here); `italic` asks for a
    // slant the face may have to synthesize. Null with the error.
    FontEngineFont* openFont(int index, bool italic, int* error);
    void release();

    FT_FaceRec_* face() const { return m_face; }
    FontEngineContext* context() const { return m_context; }
    // The font program's bytes (the caller's), for the glyph scaler.
    const uint8_t* data() const { return m_data; }
    size_t length() const { return m_length; }

private:
    FontEngineFile(FontEngineContext* context, FT_FaceRec_* face, const uint8_t* data, size_t length)
        : m_context(context), m_face(face), m_data(data), m_length(length) {}
    ~FontEngineFile();

    FontEngineContext* m_context;
    FT_FaceRec_* m_face;
    const uint8_t* m_data;
    size_t m_length;
};
