// GlyphRun: the one structure line layout works on. Text is appended as
// characters; analysis marks boundaries on it; mapping and shaping turn the
// characters into glyphs in place (inserting, merging, removing, moving
// elements); breaking measures and cuts it. Element i sits between boundary
// i and boundary i + 1, so there is always one boundary more than elements.
// Every operation writes its first failure into `status` and does nothing
// while it is set.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/engine/layout/FontError.h"

struct GlyphRun;
struct LanguageRecord;
struct SfntFont;

enum RunElementKind : uint32_t {
    kElementChar = 0,
    kElementGlyph = 1,
    kElementSubstitute = 3,  // a glyph the engine made up; feature lookups skip it
    kElementGroup = 4,
    kElementGraphic = 7,
};

// The per-element record most elements share (copy on write).
struct GlyphExtras {
    int32_t baselineShift;
    uint8_t alignmentBaseline;
    uint8_t dominantBaseline;
    GlyphRun* savedRun;     // elements a substitution replaced, or null
    int32_t insertedCount;  // elements that substitution put here
    int32_t trackingLeft;
    int32_t trackingRight;
    int32_t baselineOffset;
    int32_t* componentList;  // {n, flags0, word1, flags1, ..., wordn, flagsn} of a ligature
    uint16_t ligatureId;
    uint16_t componentCount;
    int32_t offsetX;
    int32_t offsetY;
    int32_t advanceY;
    int32_t boxBefore;
    int32_t leadingSpace;
    uint16_t eastAsianForms;
};
extern const GlyphExtras kDefaultGlyphExtras;

struct RunElement {
    uint32_t code;   // code point while a Char, glyph id afterwards
    uint32_t flags;  // see the RunFlag constants
    uint8_t clientData[16];
    const GlyphExtras* extras;  // kDefaultGlyphExtras until written
    int32_t advance;
    int32_t boxAfter;
    int32_t fontSize;  // 21.11 pixels
    int32_t trailingSpace;
    union {
        const LanguageRecord* locale;  // Char and glyph kinds
        GlyphRun* group;               // Group
        int32_t* graphicBox;           // Graphic: {x1, x2, y1, y2}, owned
    } ref;
    union {
        SfntFont* font;          // Char and glyph kinds
        int32_t* groupMetrics;   // Group: six baselines and two extents, owned
    } face;
    void* const* fallbackList;
    uint32_t attributes;
};

enum RunFlag : uint32_t {
    kFlagKindMask = 0x7,
    kFlagShowAtParagraphLevel = 1u << 15,
    kFlagZeroAdvance = 1u << 28,
    kFlagControl = 1u << 29,
    kFlagFallbackGlyph = 1u << 30,
};

enum BoundaryBit : uint32_t {
    kBoundaryTextIndexMask = 0x0FFFFFFF,
    kBoundaryClusterStart = 1u << 29,
    kBoundaryWordStart = 1u << 30,
    kBoundaryCaret = 1u << 31,
};
// Ligature mask 3 (required, standard) and kerning auto.
constexpr uint32_t kFreshBoundaryControls = 0x103;
// A boundary a multiple substitution makes: every ligature allowed, no
// break, kerning on.
constexpr uint32_t kInsertedBoundaryControls = 0xF | (1u << 4) | (1u << 7);

struct RunBoundary {
    uint32_t position;  // text index, cluster start, word start, caret
    uint32_t controls;  // ligature mask, break, line end, kerning, attached
};

// Reads one code point at *position of text[.., end), moving past it;
// negative for malformed text.
using RunTextDecoder = int32_t (*)(const uint16_t* text, size_t* position, size_t end);

struct GlyphRun {
    FontError status;
    FontAllocator* allocator;
    int32_t len;
    int32_t capacity;
    RunElement* elements;
    RunBoundary* boundaries;
    int32_t baseLevel;
    int32_t nestedGroupsFlag;
    int32_t clusterCount;
    uint32_t* clusterList;
    int32_t hasTracking;
    int32_t lastSubstitution;
    // Characters appended so far: shaping may not grow the run past 64
    // elements for each of them.
    int32_t appendedCount;
    // Removed elements leave a hole in the storage at element gapAt,
    // gapSize records long (with the boundaries before them), that moves
    // with the next removal and closes only when an edit needs the storage
    // contiguous: a pass that merges ligatures left to right moves each
    // record once instead of once for every ligature after it.
    int32_t gapAt;
    int32_t gapSize;

    // Shaping has grown the run to 64 elements for every character
    // appended: multiple substitutions must stop.
    bool overflowed() const { return int64_t(len) >= 64 * int64_t(appendedCount > 0 ? appendedCount : 1); }

    // --- life and storage
    static GlyphRun* create(FontAllocator* allocator, FontError* status, int32_t baseLevel);
    void destroy();
    bool reserve(int32_t count);
    void appendText(const uint16_t* text, size_t start, size_t end, RunTextDecoder decoder, uint32_t textIndex);
    void dropExtras(int32_t index, bool deep);
    GlyphExtras* ownExtras(int32_t index);  // null when memory runs out

    // --- element edits used by shaping
    void replaceWithSequence(int32_t index, const uint32_t* codes, int32_t count);
    void ligate(int32_t first, int32_t end, uint32_t code);
    void ligateList(const int32_t* indices, int32_t count, uint32_t code);
    void remove(int32_t index);
    void move(int32_t first, int32_t end, int32_t to);
    GlyphRun* splice(int32_t first, int32_t end, GlyphRun* other, int32_t start2, int32_t end2, bool keep);
    int32_t substitute(int32_t index, int32_t end, GlyphRun* other, int32_t start2, int32_t end2);
    int32_t restoreSubstitution(int32_t index, bool recursive);
    int32_t restoreFrom(int32_t index);
    void makeGroup(int32_t first, int32_t end);

    // --- text-index queries
    int32_t nextBoundary(int32_t textIndex, bool words);
    int32_t previousBoundary(int32_t textIndex, bool words);
    int32_t nextCluster(int32_t index, int32_t end) const;
    int32_t clusterStart(int32_t index) const;
    int32_t sameFontRunEnd(int32_t index, int32_t end) const;
    int32_t sameSizeRunEnd(int32_t index, int32_t end) const;

    // --- storage: element and boundary i wherever the hole leaves them
    RunElement& el(int32_t i) { return elements[i < gapAt ? i : i + gapSize]; }
    const RunElement& el(int32_t i) const { return elements[i < gapAt ? i : i + gapSize]; }
    RunBoundary& bd(int32_t b) { return boundaries[b < gapAt ? b : b + gapSize]; }
    const RunBoundary& bd(int32_t b) const { return boundaries[b < gapAt ? b : b + gapSize]; }
    // Closes the hole: afterwards elements and boundaries are plain arrays.
    void settle();

    // --- element accessors
    uint32_t code(int32_t i) const { return el(i).code; }
    void setCode(int32_t i, uint32_t c) { el(i).code = c; }
    uint32_t kind(int32_t i) const { return el(i).flags & kFlagKindMask; }
    void setKind(int32_t i, uint32_t k) { setBits(el(i).flags, 0, 3, k); }
    uint32_t paragraphLevel(int32_t i) const { return bits(el(i).flags, 3, 6); }
    void setParagraphLevel(int32_t i, uint32_t v) { setBits(el(i).flags, 3, 6, v); }
    uint32_t resolvedLevel(int32_t i) const { return bits(el(i).flags, 9, 6); }
    void setResolvedLevel(int32_t i, uint32_t v) { setBits(el(i).flags, 9, 6, v); }
    uint32_t levelInUse(int32_t i) const {
        return (el(i).flags & kFlagShowAtParagraphLevel) ? paragraphLevel(i) : resolvedLevel(i);
    }
    bool showAtParagraphLevel(int32_t i) const { return el(i).flags & kFlagShowAtParagraphLevel; }
    void setShowAtParagraphLevel(int32_t i, bool v) { setBits(el(i).flags, 15, 1, v); }
    uint32_t decimalTabSide(int32_t i) const { return bits(el(i).flags, 16, 2); }
    void setDecimalTabSide(int32_t i, uint32_t v) { setBits(el(i).flags, 16, 2, v); }
    uint32_t rotation(int32_t i) const { return bits(el(i).flags, 18, 3); }
    void setRotation(int32_t i, uint32_t v) { setBits(el(i).flags, 18, 3, v); }
    uint32_t breakClass(int32_t i) const { return bits(el(i).flags, 21, 7); }
    void setBreakClass(int32_t i, uint32_t v) { setBits(el(i).flags, 21, 7, v); }
    bool zeroAdvance(int32_t i) const { return el(i).flags & kFlagZeroAdvance; }
    void setZeroAdvance(int32_t i, bool v) { setBits(el(i).flags, 28, 1, v); }
    bool control(int32_t i) const { return el(i).flags & kFlagControl; }
    void setControl(int32_t i, bool v) { setBits(el(i).flags, 29, 1, v); }
    bool fallbackGlyph(int32_t i) const { return el(i).flags & kFlagFallbackGlyph; }
    void setFallbackGlyph(int32_t i, bool v) { setBits(el(i).flags, 30, 1, v); }
    uint8_t* clientData(int32_t i) { return el(i).clientData; }
    int32_t advance(int32_t i) const { return el(i).advance; }
    void setAdvance(int32_t i, int32_t v) { el(i).advance = v; }
    int32_t boxAfter(int32_t i) const { return el(i).boxAfter; }
    void setBoxAfter(int32_t i, int32_t v) { el(i).boxAfter = v; }
    int32_t fontSize(int32_t i) const { return el(i).fontSize; }
    void setFontSize(int32_t i, int32_t v) { el(i).fontSize = v; }
    int32_t trailingSpace(int32_t i) const { return el(i).trailingSpace; }
    void setTrailingSpace(int32_t i, int32_t v) { el(i).trailingSpace = v; }
    const LanguageRecord* locale(int32_t i) const { return el(i).ref.locale; }
    void setLocale(int32_t i, const LanguageRecord* v) { el(i).ref.locale = v; }
    GlyphRun* groupRun(int32_t i) const { return el(i).ref.group; }
    // The graphic box and the group metrics record are made on first set.
    void setGraphicBox(int32_t i, int32_t x1, int32_t x2, int32_t y1, int32_t y2);
    const int32_t* graphicBox(int32_t i) const { return el(i).ref.graphicBox; }
    void setGroupMetrics(int32_t i, const int32_t* values8);
    const int32_t* groupMetrics(int32_t i) const { return el(i).face.groupMetrics; }
    SfntFont* font(int32_t i) const { return el(i).face.font; }
    void setFont(int32_t i, SfntFont* v) { el(i).face.font = v; }
    void* const* fallbackList(int32_t i) const { return el(i).fallbackList; }
    void setFallbackList(int32_t i, void* const* v) { el(i).fallbackList = v; }
    uint32_t squeeze(int32_t i) const { return bits(el(i).attributes, 0, 2); }
    void setSqueeze(int32_t i, uint32_t v) { setBits(el(i).attributes, 0, 2, v); }
    uint32_t caseMode(int32_t i) const { return bits(el(i).attributes, 2, 3); }
    void setCaseMode(int32_t i, uint32_t v) { setBits(el(i).attributes, 2, 3, v); }
    uint32_t digitCase(int32_t i) const { return bits(el(i).attributes, 6, 2); }
    void setDigitCase(int32_t i, uint32_t v) { setBits(el(i).attributes, 6, 2, v); }
    uint32_t digitWidth(int32_t i) const { return bits(el(i).attributes, 8, 2); }
    void setDigitWidth(int32_t i, uint32_t v) { setBits(el(i).attributes, 8, 2, v); }
    bool slashedZero(int32_t i) const { return bits(el(i).attributes, 10, 1); }
    bool positionsPending(int32_t i) const { return bits(el(i).attributes, 11, 1); }
    void setPositionsPending(int32_t i, bool v) { setBits(el(i).attributes, 11, 1, v); }
    uint32_t scriptCode(int32_t i) const { return bits(el(i).attributes, 12, 7); }
    void setScriptCode(int32_t i, uint32_t v) { setBits(el(i).attributes, 12, 7, v); }
    uint32_t shapingClass(int32_t i) const { return bits(el(i).attributes, 19, 8); }
    void setShapingClass(int32_t i, uint32_t v) { setBits(el(i).attributes, 19, 8, v); }

    // --- extras accessors (setters copy the shared record only on change)
    const GlyphExtras& extras(int32_t i) const { return *el(i).extras; }
    void setBaselines(int32_t i, int32_t shift, uint8_t alignment, uint8_t dominant);
    void setSavedRun(int32_t i, GlyphRun* run, int32_t inserted);
    void setTracking(int32_t i, int32_t left, int32_t right);
    void setBaselineOffset(int32_t i, int32_t v);
    int32_t componentListCount(int32_t i) const {
        const int32_t* list = el(i).extras->componentList;
        return list ? list[0] : 0;
    }
    void setLigatureId(int32_t i, uint16_t v);
    void setComponentCount(int32_t i, uint16_t v);
    void setOffsetX(int32_t i, int32_t v);
    void setOffsetY(int32_t i, int32_t v);
    void setAdvanceY(int32_t i, int32_t v);
    void setBoxBefore(int32_t i, int32_t v);
    void setLeadingSpace(int32_t i, int32_t v);
    void setEastAsianForms(int32_t i, uint16_t v);
    void setPlacement(int32_t i, int32_t offsetX, int32_t offsetY, int32_t advance, int32_t advanceY);
    void addPlacement(int32_t i, int32_t dx, int32_t dy, int32_t dAdvance, int32_t dAdvanceY);

    // --- boundary accessors (boundary i lies before element i)
    uint32_t position(int32_t b) const { return bd(b).position; }
    void setPosition(int32_t b, uint32_t word) { bd(b).position = word; }
    uint32_t ligatureMask(int32_t b) const { return bits(bd(b).controls, 0, 4); }
    void setLigatureMask(int32_t b, uint32_t v) { setBits(bd(b).controls, 0, 4, v); }
    uint32_t breakOpportunity(int32_t b) const { return bits(bd(b).controls, 4, 2); }
    void setBreakOpportunity(int32_t b, uint32_t v) { setBits(bd(b).controls, 4, 2, v); }
    bool lineEnd(int32_t b) const { return bits(bd(b).controls, 6, 1); }
    void setLineEnd(int32_t b, bool v) { setBits(bd(b).controls, 6, 1, v); }
    uint32_t kerning(int32_t b) const { return bits(bd(b).controls, 7, 2); }
    void setKerning(int32_t b, uint32_t v) { setBits(bd(b).controls, 7, 2, v); }
    bool attached(int32_t b) const { return bits(bd(b).controls, 9, 1); }
    void setAttached(int32_t b, bool v) { setBits(bd(b).controls, 9, 1, v); }

    // Internal helpers shared by the run's source files.
    static uint32_t bits(uint32_t word, int shift, int width) { return (word >> shift) & ((1u << width) - 1); }
    static void setBits(uint32_t& word, int shift, int width, uint32_t value) {
        uint32_t mask = ((1u << width) - 1) << shift;
        word = (word & ~mask) | ((value << shift) & mask);
    }
    bool failed(uint32_t site);  // stores kind 1 at `site`; returns true
    void freeElementContents(RunElement& element, bool deep);
    void openGap(int32_t at, int32_t count);    // room for `count` elements and boundaries before `at`
    // As openGap, but the room comes from the hole, which is grown when too
    // small by an eighth of the run: a pass that inserts elements left to
    // right moves each record a bounded number of times, not once for
    // every insertion before it. The storage stays uneven (through el()
    // and bd() only). False when memory runs out.
    bool insertRoom(int32_t at, int32_t count);
    void closeGap(int32_t at, int32_t count);   // drops elements [at, at+count) and boundaries [at, at+count)
    void moveHole(int32_t at);                  // the hole to element `at`, keeping its size
    void buildComponentList(const int32_t* indices, int32_t count);
    void dropClusterList();
};
