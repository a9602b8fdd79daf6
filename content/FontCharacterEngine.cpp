// The font-engine half of FontCharacter: DefineFont4 fonts and the fonts the
// text engine wraps, opened lazily, their outlines read as twip segments and
// their glyphs rendered into the record's bitmap. Every call into the
// engine holds TextEngineLock, one call at a time (the lock is not
// recursive).
#include <algorithm>
#include <cstring>

#include "content/FontCharacter.h"
#include "content/parsing/RefCountedBuffer.h"
#include "content/parsing/SwfStreamParser.h"
#include "display/geometry/FixedPoint.h"
#include "display/geometry/Matrix.h"
#include "memory/SystemMalloc.h"
#include "text/engine/FontEngineContext.h"
#include "text/engine/FontEngineFile.h"
#include "text/engine/FontEngineFont.h"
#include "text/engine/OutlineScaler.h"
#include "text/engine/TextEngineLock.h"
#include "text/engine/font/FontSource.h"
#include "text/engine/font/NotdefFont.h"
#include "text/engine/font/SfntFont.h"

namespace {

// The matrix in fixed form, then as the scaler's {a, −b, c, −d, 0, 0}:
// outlines come out with y up.
void scalerMatrixOf(MATRIX& matrix, int32_t out[6]) {
    if (matrix.isFloat)
        matrix.toFixed();
    out[0] = matrix.a.fixed;
    out[1] = int32_t(0u - uint32_t(matrix.b.fixed));
    out[2] = matrix.c.fixed;
    out[3] = int32_t(0u - uint32_t(matrix.d.fixed));
    out[4] = 0;
    out[5] = 0;
}

}  // namespace

bool FontCharacter::readFontEngineDefinition(SwfStreamParser& parser) {
    takeBuffer(parser);
    const int32_t end = m_dataStart + m_dataLength;
    m_flags = parser.getUI8();
    m_style = m_flags & (kBold | kItalic);
    // The name is NUL-terminated; a copy, as the other fonts keep theirs.
    const int32_t nameStart = parser.position;
    const uint8_t* bytes = m_buffer != nullptr ? m_buffer->data : nullptr;
    int32_t nameEnd = nameStart;
    while (bytes != nullptr && nameEnd < end && bytes[nameEnd] != 0)
        nameEnd++;
    if (parser.overrun || bytes == nullptr || nameEnd >= end) {
        m_damaged = true;
        return false;
    }
    m_name = static_cast<char*>(TXgc::systemMalloc(size_t(nameEnd - nameStart) + 1));
    std::memcpy(m_name, bytes + nameStart, size_t(nameEnd - nameStart));
    m_name[nameEnd - nameStart] = 0;
    if (m_flags & kHasFontData) {
        m_engineDataOffset = nameEnd + 1 - m_dataStart;
        m_engineDataLength = end - (nameEnd + 1);
    }
    m_engineContext = getFontEngineContext();
    return true;
}

void FontCharacter::initForFont(FontEngineContext* context, FontEngineFont* font) {
    releaseFontEngineData();
    setKind(kKind);
    setTagCode(kDefineFont4);
    m_flags = kWideCodes;
    m_engineContext = context;
    m_engineFont = font;
    m_ownsEngineFont = false;
    m_engineDataOffset = 0;
    m_engineDataLength = 0;
}

bool FontCharacter::initForBuiltInFont(FontEngineContext* context) {
    initForFont(context, nullptr);
    TextEngineLock lock;
    int error = 0;
    m_engineFile = FontEngineFile::open(context, notdefFontData(), notdefFontLength(), &error);
    m_engineFont = m_engineFile != nullptr ? m_engineFile->openFont(0, false, &error) : nullptr;
    if (m_engineFont == nullptr)
        return false;
    m_engineFont->setOwnerRecord(this);
    m_ownsEngineFont = true;
    return true;
}

FontEngineFont* FontCharacter::fontEngineFont() {
    if (m_engineFont != nullptr)
        return m_engineFont;
    if (tagCode() != kDefineFont4 || m_engineDataLength <= 0 || m_engineContext == nullptr)
        return nullptr;
    TextEngineLock lock;
    int error = 0;
    if (m_engineFile == nullptr) {
        m_engineFile = FontEngineFile::open(m_engineContext, fontEngineData(), size_t(m_engineDataLength), &error);
        if (m_engineFile == nullptr)
            return nullptr;
    }
    FontEngineFont* font = m_engineFile->openFont(0, (m_flags & kItalic) != 0, &error);
    if (font == nullptr)
        return nullptr;
    font->setOwnerRecord(this);
    m_engineFont = font;
    m_ownsEngineFont = true;
    return font;
}

namespace {

// Marks a layout font as opened from a record's program.
void keepNothing(void*) {}

}  // namespace

SfntFont* FontCharacter::textEngineFont() {
    if (m_layoutFont != nullptr || m_layoutFontFailed)
        return m_layoutFont;
    if (tagCode() != kDefineFont4 || m_engineDataLength <= 0 || m_engineContext == nullptr)
        return nullptr;
    FontAllocator* allocator = m_engineContext->fontAllocator();
    FontError status = 0;
    FontSource* source = createMemoryFontSource(allocator, &status, fontEngineData(), size_t(m_engineDataLength),
                                                kFontSourceMemory, nullptr);
    // The program's own style: the record was chosen by its style bits.
    const FontStyleRequest plain{false, false};
    SfntFont* font = source != nullptr ? openSfntFont(allocator, &status, source, 0, &plain) : nullptr;
    if (font == nullptr || status != 0) {
        if (font != nullptr)
            closeSfntFont(font);
        destroyFontSource(source);
        m_layoutFontFailed = true;
        return nullptr;
    }
    setFontUserData(font, this, keepNothing);
    m_layoutSource = source;
    m_layoutFont = font;
    return font;
}

FontCharacter* FontCharacter::ofTextEngineFont(SfntFont* font) {
    if (font == nullptr || font->userDataDestructor != keepNothing)
        return nullptr;
    return static_cast<FontCharacter*>(getFontUserData(font));
}

OutlineScaler* FontCharacter::outlineScaler() {
    if (m_scaler != nullptr)
        return m_scaler;
    FontEngineFont* font = fontEngineFont();
    if (font == nullptr)
        return nullptr;
    TextEngineLock lock;
    int error = 0;
    OutlineScaler* scaler = OutlineScaler::create(font, OutlineScaler::kQuadraticOutlines, 1, &error);
    if (scaler == nullptr)
        return nullptr;
    m_glyphCount = uint16_t(std::min<uint32_t>(scaler->glyphCount(), 0xFFFF));
    scaler->setOption(1);
    m_scaler = scaler;
    return scaler;
}

uint16_t FontCharacter::glyphForChar(uint32_t code) {
    FontEngineFont* font = fontEngineFont();
    if (font == nullptr)
        return kNoGlyph;
    TextEngineLock lock;
    uint16_t glyph = 0;
    if (font->glyphOfCode(code, &glyph) != kFontEngineOk || glyph == 0)
        return kNoGlyph;
    return glyph;
}

void FontCharacter::prepareOutline(uint16_t glyph, MATRIX& matrix) {
    OutlineScaler* scaler = outlineScaler();
    if (scaler == nullptr)
        return;
    TextEngineLock lock;
    int32_t values[6];
    scalerMatrixOf(matrix, values);
    m_outlineReader.start(nullptr, 0);
    if (scaler->outline(glyph, values, &m_engineOutline) == kFontEngineOk)
        m_outlineReader.start(m_engineOutline.words, m_engineOutline.wordCount);
}

int FontCharacter::nextOutlineSegment(const MATRIX* matrix, OutlineSegment* segment) {
    return m_outlineReader.next(matrix, segment);
}

bool FontCharacter::renderGlyph(uint16_t glyph, MATRIX& matrix, bool subpixel, bool hinted) {
    OutlineScaler* scaler = outlineScaler();
    if (scaler == nullptr)
        return false;
    TextEngineLock lock;
    if (matrix.isFloat)
        matrix.toFixed();
    const int32_t values[6] = {matrix.a.fixed, matrix.b.fixed, matrix.c.fixed, matrix.d.fixed, matrix.tx, matrix.ty};
    scaler->setHinting(hinted ? OutlineScaler::kHintingOn : OutlineScaler::kHintingOff);
    scaler->setRendering(subpixel ? OutlineScaler::kRenderingSubpixel : OutlineScaler::kRenderingGray);
    const int error = scaler->render(glyph, values, &m_engineBitmap);
    scaler->setRendering(OutlineScaler::kRenderingNone);
    return error == kFontEngineOk;
}

void FontCharacter::releaseFontEngineData() {
    m_layoutFontFailed = false;
    if (m_scaler == nullptr && m_engineFont == nullptr && m_engineFile == nullptr && m_layoutFont == nullptr &&
        m_engineOutline.words == nullptr && m_engineBitmap.pixels == nullptr)
        return;
    TextEngineLock lock;
    if (m_engineContext != nullptr) {
        m_engineOutline.release(m_engineContext);
        m_engineBitmap.release(m_engineContext);
    }
    m_outlineReader.start(nullptr, 0);
    if (m_scaler != nullptr)
        m_scaler->release();
    m_scaler = nullptr;
    if (m_engineFont != nullptr && m_ownsEngineFont)
        m_engineFont->release();
    m_engineFont = nullptr;
    m_ownsEngineFont = false;
    if (m_engineFile != nullptr)
        m_engineFile->release();
    m_engineFile = nullptr;
    if (m_layoutFont != nullptr)
        closeSfntFont(m_layoutFont);
    m_layoutFont = nullptr;
    destroyFontSource(m_layoutSource);
    m_layoutSource = nullptr;
}
