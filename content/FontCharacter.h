// FontCharacter: an embedded font of a movie (character kind 3), as a
// DefineFont, DefineFont2 or DefineFont3 tag defines it, with the name,
// style and code table a DefineFontInfo or DefineFontInfo2 tag adds. It keeps a reference to the
// movie's SWF bytes and knows where its tables lie in them: the glyph
// offset table and the glyph shapes after the header, and, for a font with
// layout, the code table, the ascent, descent and leading, the advances, the
// glyph bounds and the kerning pairs. Every table is checked against the
// font's data when the tag is read; the readers below read only tables that
// fit.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "content/OutlineSegmentReader.h"
#include "content/SCharacter.h"
#include "display/geometry/Rect.h"
#include "memory/GCMember.h"
#include "text/engine/EngineBuffers.h"

class CorePlayer;
class FontEngineContext;
class NodeEdges;
class RColor;
class FontEngineFile;
class FontEngineFont;
class OutlineScaler;
struct FontSource;
struct SfntFont;
struct MATRIX;
class HashTable;
struct FontAlignmentTable;
class RefCountedBuffer;
class SwfStreamParser;

class FontCharacter : public SCharacter {
public:
    static constexpr uint8_t kKind = 3;
    static constexpr uint16_t kDefineFont = 10;
    static constexpr uint16_t kDefineFontInfo = 13;
    static constexpr uint16_t kDefineFontInfo2 = 62;
    static constexpr uint16_t kDefineFont2 = 48;
    static constexpr uint16_t kDefineFont3 = 75;
    // A font of the font engine: a DefineFont4 tag's font program, or a
    // font the text engine opened and wrapped (initForFont).
    static constexpr uint16_t kDefineFont4 = 91;
    // The DefineFont4 flags byte.
    static constexpr uint8_t kHasFontData = 0x04;

    // The flags byte of DefineFont2 and DefineFont3.
    enum Flags : uint8_t {
        kBold = 0x01,
        kItalic = 0x02,
        kWideCodes = 0x04,
        kWideOffsets = 0x08,
        kAnsi = 0x10,
        kSmallText = 0x20,
        kShiftJis = 0x40,
        kHasLayout = 0x80,
    };
    // The style bits of the font tables' keys: bold, italic and the third
    // flag (Shift-JIS for these fonts).
    static constexpr uint8_t kStyleBits = kBold | kItalic | kShiftJis;
    static constexpr uint16_t kNoGlyph = 0xFFFF;

    // A font of the movie, in the movie's collector, with no data yet.
    static FontCharacter* create(ScriptPlayer* movie, uint16_t id, uint16_t tagCode);
    // The font when the character is one, else null.
    static FontCharacter* from(SCharacter* character) {
        return character != nullptr && character->kind() == kKind ? static_cast<FontCharacter*>(character)
                                                                  : nullptr;
    }
    ~FontCharacter() override;

    // Reads the tag body after the font id, the parser's region ending with
    // the tag. Damaged data sets `damaged` and leaves what was read.
    void readDefinition(SwfStreamParser& parser, int swfVersion);
    // DefineFont: the body after the id is the glyph offset table and the
    // glyphs; the font has no flags, no name and no glyph count of its own.
    void readGlyphTable(SwfStreamParser& parser);
    // DefineFontInfo and DefineFontInfo2 (the tag code), the body after the
    // font id: the first information of a font is kept (a copy); every one
    // names the font. False when the name does not fit the tag.
    bool readInformation(SwfStreamParser& parser, uint16_t infoTagCode);
    // DefineFont4: the flags, the NUL-terminated name and, with
    // kHasFontData, the font program to the tag's end. False on an
    // overrun (the content error).
    bool readFontEngineDefinition(SwfStreamParser& parser);
    // The reading found data that does not fit (the content error).
    bool damaged() const { return m_damaged; }

    uint8_t fontFlags() const { return m_flags; }
    uint16_t glyphCount() const { return m_glyphCount; }
    uint8_t languageCode() const { return m_language; }
    // The name as the tag gives it (NUL-terminated), "" before it is read.
    const char* name() const { return m_name != nullptr ? m_name : ""; }
    bool hasName() const { return m_name != nullptr; }
    // The style bits the font is registered under: flags AND kStyleBits for
    // DefineFont2 and DefineFont3, bold, italic and small text from the
    // font information of a DefineFont.
    uint8_t style() const { return m_style; }
    // Whether the font is known under that name and style: its own, or the
    // one a later font information gave it.
    bool isNamed(const char* name, uint8_t style) const;

    // ---- Font information (DefineFontInfo, DefineFontInfo2) ----
    // The tag code of the first information, 0 without one.
    uint16_t infoTagCode() const { return m_infoTagCode; }
    // The information's flag byte: bit 0 wide codes, 1 bold, 2 italic,
    // 3 ANSI, 4 Shift-JIS, 5 small text.
    uint8_t infoFlags() const { return m_infoFlags; }
    // The character code of a glyph from the information's code table;
    // false when the entry lies past the information's bytes.
    bool infoCode(uint32_t glyph, uint16_t* code) const;
    // Font units per em: 20480 for DefineFont3, 1024 for DefineFont2.
    int32_t emSize() const { return tagCode() == kDefineFont3 ? 20480 : 1024; }

    // ---- The data after the font id ----
    const uint8_t* data() const;
    int32_t dataLength() const { return m_dataLength; }
    // Bytes from the flags to the glyph offset table.
    int32_t headerSize() const { return m_headerSize; }
    // The code table's offset from the start of the glyph offset table (the
    // entry after the last glyph offset), or -1 when the data is too short.
    int32_t codeTableOffset() const;
    // Where a glyph's outline starts in the data: its offset-table entry
    // added to the table's start. -1 when the entry or the outline's start
    // lies outside the data, so that a font without a glyph count (DefineFont
    // counts its glyphs by the first offset) is never read past its end.
    int64_t glyphOutlineStart(uint32_t glyph) const;

    // The character code of a glyph: from the font information's code table
    // for DefineFont, from the code table after the glyph offsets for
    // DefineFont2 and DefineFont3; false when the entry lies outside.
    bool glyphCode(uint32_t glyph, uint16_t* code) const;
    // Codes are 16-bit (else 8-bit), or double-byte legacy codes.
    bool hasWideCodes() const;
    bool hasDoubleByteCodes() const;

    // ---- Layout (fonts with kHasLayout whose tables all fit) ----
    bool hasLayout() const { return m_codeTable >= 0; }
    // The glyph of a character code (binary search of the sorted code
    // table), kNoGlyph when absent or without layout.
    uint16_t glyphIndex(uint16_t code) const;
    // Font units; the glyph must be below glyphCount.
    int32_t advance(uint16_t glyph) const;
    int32_t ascent() const;
    int32_t descent() const;
    int32_t leading() const;
    // One bounds rectangle per glyph, or null.
    const SRECT* glyphBounds() const { return m_bounds; }
    // The adjustment of a pair of codes, in font units; false when the font
    // has none for the pair.
    bool kerning(uint16_t first, uint16_t second, int32_t* adjustment) const;
    bool hasKerning() const { return m_kerning != nullptr; }

    // ---- Alignment zones (DefineFontAlignZones, FontAlignZones.cpp) ----
    // A glyph's zone record: two zone data (each two 16-bit floats) and the
    // zone mask.
    struct AlignZone {
        uint32_t first = 0;
        uint32_t second = 0;
        uint8_t mask = 0;
    };
    // Which advanced anti-aliasing table the font asks for: 1 from the font
    // tags, the zones tag's value when one came.
    uint8_t csmHint() const { return m_csmHint; }
    // The zones tag's body after the font id: the hint, then one record per
    // glyph in code-table order. A font that already has zones, or has no
    // glyphs, takes the hint alone. False (the content error) when the code
    // table starts outside the data, and when a record or a code does not
    // fit: the font then loses its zones and its glyphs rather than keep
    // half of them.
    bool readAlignZones(SwfStreamParser& parser);
    bool hasAlignZones() const { return m_alignZones != nullptr; }
    // The zone record of a character code, or null.
    const AlignZone* alignZone(uint16_t code) const;

    // ---- Fonts of the font engine (FontCharacterEngine.cpp) ----
    using OutlineSegment = OutlineSegmentReader::Segment;
    static constexpr int kSegmentMove = OutlineSegmentReader::kMove;
    static constexpr int kSegmentDrawn = OutlineSegmentReader::kDrawn;
    static constexpr int kOutlineEnd = OutlineSegmentReader::kEnd;

    // Makes the record a font-engine font around an opened font that it
    // never releases: DefineFont4's tag code, wide codes, no data.
    void initForFont(FontEngineContext* context, FontEngineFont* font);
    // Makes the record a font-engine font over the engine's built-in
    // notdef font program, opened here and released with the record (a
    // record belongs to one movie; the engine's own font lives with the
    // process). False when the engine cannot open it.
    bool initForBuiltInFont(FontEngineContext* context);
    // The engine's font: the stored one, or one opened (once) from the
    // DefineFont4 font program; null without data or on an engine error.
    FontEngineFont* fontEngineFont();
    // The DefineFont4 program as the text engine's layout font, opened once
    // (its user data is this record); null without a program or when the
    // engine cannot read it. The caller serialises engine calls, as every
    // layout-font lookup does.
    SfntFont* textEngineFont();
    // The record whose program a layout font was opened from; null for
    // the engine's other fonts.
    static FontCharacter* ofTextEngineFont(SfntFont* font);
    // The font's outline scaler, made on first use; null on an error.
    OutlineScaler* outlineScaler();
    // The glyph of a code; kNoGlyph when the font maps it to glyph 0 or the
    // engine fails.
    uint16_t glyphForChar(uint32_t code);
    // Fetches the glyph's outline through the matrix (made fixed in place)
    // into the record's outline buffer and starts the iteration over it.
    void prepareOutline(uint16_t glyph, MATRIX& matrix);
    // The next segment of the prepared outline, mapped by the matrix when
    // one is given: kSegmentMove after a move, kSegmentDrawn after a line or
    // curve, kOutlineEnd at the end, at an unknown command, or where a
    // command's coordinates would run past the buffer.
    int nextOutlineSegment(const MATRIX* matrix, OutlineSegment* segment);
    // Renders the glyph through the matrix (made fixed in place) into the
    // record's render buffer: sub-pixel coverage with `subpixel`, hinted
    // with `hinted`. False without a scaler or on an engine error.
    bool renderGlyph(uint16_t glyph, MATRIX& matrix, bool subpixel, bool hinted);
    const EngineBitmap& renderedGlyph() const { return m_engineBitmap; }
    // The glyph's outline as edges of the colour in the node's list: the
    // outline at 1024 units an em (an em of 20480 twips, as DefineFont3
    // glyphs have), mapped by the matrix into the list's sub-pixels, under
    // the player's lock (FontGlyphEdges.cpp). A GPU display list draws its
    // glyphs itself.
    void drawGlyph(CorePlayer& player, NodeEdges& edges, RColor* colour, uint16_t glyph, const MATRIX& matrix);
    const EngineOutlineBuffer& preparedOutline() const { return m_engineOutline; }
    // The font program of a DefineFont4 tag (null without one).
    const uint8_t* fontEngineData() const { return m_engineDataLength > 0 ? data() + m_engineDataOffset : nullptr; }
    int32_t fontEngineDataLength() const { return m_engineDataLength; }
    bool ownsFontEngineFont() const { return m_ownsEngineFont; }

    // The glyph caches' identity of the font (fontHash); 0 until computed.
    uint32_t fontHash() const { return m_fontHash; }
    void setFontHash(uint32_t hash) { m_fontHash = hash; }

    // The alignment values the font analysis measured (null before, and
    // for fonts it left without values); the analysis runs once a font.
    const FontAlignmentTable* alignmentTable() const { return m_alignment; }
    void setAlignmentTable(std::unique_ptr<FontAlignmentTable> table);
    bool alignmentAnalysed() const { return m_alignmentAnalysed; }
    void setAlignmentAnalysed() { m_alignmentAnalysed = true; }

    // ---- The movie's font list ----
    FontCharacter* nextFont() const { return m_nextFont; }
    void setNextFont(FontCharacter* next) { m_nextFont = next; }

    // ---- Handles held outside the collected heap ----
    // The font's handle for records the collector does not see (queued
    // glyph runs), made on first use: it finds the font while the font
    // lives and nothing once the collector has freed it. Any thread may
    // look a handle up; fonts are only freed while no paint runs.
    uint64_t glyphHandle();
    static FontCharacter* fromGlyphHandle(uint64_t handle);

private:
    FontCharacter(ScriptPlayer* movie, uint16_t id, uint16_t tagCode)
        : SCharacter(movie, id, kKind, tagCode) {}

    // The name: a length byte and that many bytes, before `end`; a copy.
    static char* readName(SwfStreamParser& parser, int32_t end);
    void takeBuffer(SwfStreamParser& parser);
    // The tables after the glyph offsets, each checked against the data.
    bool readLayout(SwfStreamParser& parser);
    uint16_t readU16(int32_t offset) const;
    uint16_t searchCodeTable(uint16_t code) const;
    // What is left of a font whose zone records failed: no glyphs, no data.
    void dropGlyphs();

    // Returns the engine's buffers and releases its objects.
    void releaseFontEngineData();
    // The finalizer's: the handle finds nothing from now on.
    static void forgetGlyphHandle(uint64_t handle);

    RefCountedBuffer* m_buffer = nullptr;
    // 0: no handle made.
    uint64_t m_glyphHandle = 0;
    int32_t m_dataStart = 0;
    int32_t m_dataLength = 0;
    int32_t m_headerSize = 0;
    // Offsets from the data start; -1 without usable layout.
    int32_t m_codeTable = -1;
    int32_t m_metrics = -1;
    int32_t m_advances = -1;
    char* m_name = nullptr;
    // The name a font information gave a font that had its own.
    char* m_infoName = nullptr;
    // A copy of the first information's code table.
    uint8_t* m_infoCodes = nullptr;
    int32_t m_infoCodesLength = 0;
    SRECT* m_bounds = nullptr;
    HashTable* m_kerning = nullptr;
    // The glyphs of codes 0..255, looked up once when the layout was read.
    uint16_t* m_lowGlyphs = nullptr;
    uint16_t m_glyphCount = 0;
    uint8_t m_flags = 0;
    uint8_t m_language = 0;
    uint8_t m_style = 0;
    uint8_t m_infoStyle = 0;
    uint8_t m_infoFlags = 0;
    uint16_t m_infoTagCode = 0;
    bool m_damaged = false;
    uint8_t m_csmHint = 1;
    std::unique_ptr<std::unordered_map<uint16_t, AlignZone>> m_alignZones;
    TXgc::GCMember<FontCharacter> m_nextFont;

    // The font engine's side (DefineFont4 and wrapped engine fonts).
    int32_t m_engineDataOffset = 0;
    int32_t m_engineDataLength = 0;
    FontEngineContext* m_engineContext = nullptr;
    FontEngineFile* m_engineFile = nullptr;
    FontEngineFont* m_engineFont = nullptr;
    OutlineScaler* m_scaler = nullptr;
    FontSource* m_layoutSource = nullptr;
    SfntFont* m_layoutFont = nullptr;
    bool m_layoutFontFailed = false;
    bool m_ownsEngineFont = false;
    EngineOutlineBuffer m_engineOutline;
    OutlineSegmentReader m_outlineReader;
    uint32_t m_fontHash = 0;
    FontAlignmentTable* m_alignment = nullptr;  // owned
    bool m_alignmentAnalysed = false;
    EngineBitmap m_engineBitmap;
};
