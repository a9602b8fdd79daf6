// The engine side of zarvo.text.engine.TextLine: one laid-out line of a
// text block. It owns the line's engine line (the draw stream), keeps its
// place in the block's chain and its validity, answers its metrics and
// atom queries, and places the block's inline graphics as its children.
// Only a block makes lines: `new` raises ArgumentError 2012.
#pragma once

#include <cstdint>
#include <memory>

#include "display/DisplayObjectContainer.h"
#include "memory/GCList.h"
#include "memory/RCList.h"
#include "memory/RCMember.h"
#include "memory/TaggedSlot.h"
#include "text/engine/script/LineItems.h"

struct DrawStream;
struct GlyphRun;

class ScriptPlayer;

namespace PlayerScript {

class GraphicElementObject;
class LineBitmap;
class TextBlockObject;

class TextLineClass final : public EngineOnlyClass {
public:
    explicit TextLineClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    // The class's constant (MAX_LINE_WIDTH) follows its fields.
    static const uint32_t kScriptSlotOffset;
};

// The baselines a line is laid out on, layout units up from the zero
// baseline: the six named ones, then the line's ascent and descent.
enum LineBaseline : int32_t {
    kLineIdeographicTop = 0,
    kLineIdeographicCenter = 1,
    kLineIdeographicBottom = 2,
    kLineRoman = 3,
    kLineAscentBaseline = 4,
    kLineDescentBaseline = 5,
    kLineAscent = 6,
    kLineDescent = 7,
};

class TextLineObject final : public ContainerObject {
public:
    TextLineObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    ~TextLineObject() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;
    // The container's size and its display node's.
    size_t memorySize() const override;
    // Mirror regions hear what their mirrors listen for, and mouse moves
    // and roll-outs always (LineMirrorEvents.cpp).
    bool hasListenersFor(Nerith::String* type, bool securityFilter) override;
    // The line's listeners, then the mirrors of its regions.
    void invokeListeners(EventObject* event, bool securityFilter) override;

    enum Validity : int32_t { kValid = 0, kPossiblyInvalid = 1, kInvalid = 2, kStatic = 3 };

    // A new line object of the block's toplevel with its display node.
    static TextLineObject* create(TextBlockObject* block);

    // What the block's line creation hands a line (the break's results).
    struct Layout {
        TextBlockObject* block;
        TextLineObject* previous;
        TextLineObject* next;
        double width;
        int32_t paragraphStart, contentEnd, paragraphEnd;
        int32_t beginIndex, contentEndIndex, endIndex;
        GlyphRun* paragraph;
        const int32_t* baselines;  // eight values
        int32_t lineRotation;
        int32_t naturalWidth, justifiedWidth;
        bool hasTabs, breakChangedParagraph, fitSomething, reused, policyMarked;
    };
    // Sets the line up for the block: links, measures, the engine line.
    // Script errors of the engine pass through.
    void initLine(const Layout& layout);
    // After initLine, outside the engine lock (children send events that
    // script may answer by laying out lines): a reused line gets the state
    // of a new display object, then the inline graphics become children.
    void settleDisplay();

    // ---- The chain, as the block keeps it ----
    TextBlockObject* block() const { return m_textBlock.value(); }
    void setBlock(TextBlockObject* block) { m_textBlock.set(this, block); }
    TextLineObject* next() const { return m_nextLine.value(); }
    TextLineObject* previous() const { return m_previousLine.value(); }
    void setNext(TextLineObject* line) { m_nextLine.set(this, line); }
    void setPrevious(TextLineObject* line) { m_previousLine.set(this, line); }
    Validity validity() const { return m_validity; }
    // Stores the validity; "static" also detaches the line from its block;
    // `notify` resets the block's first-invalid-line cache.
    void setValidityInternal(Validity value, bool notify);
    int32_t rawTextLength() const { return m_rawTextLength; }
    // The line now begins at `begin` and covers `length` units of the text.
    void setTextRange(int32_t begin, int32_t length) {
        m_textBlockBeginIndex = begin;
        m_rawTextLength = length;
    }
    int32_t textBlockBeginIndex() const { return m_textBlockBeginIndex; }
    int32_t paragraphStart() const { return m_paragraphStart; }
    int32_t paragraphEnd() const { return m_paragraphEnd; }
    double specifiedWidthValue() const { return m_specifiedWidth; }
    bool fitSomethingValue() const { return m_fitSomething; }
    bool breakChangedParagraph() const { return m_breakChangedParagraph; }
    const DrawStream* engineLine() const { return m_engineLine; }
    const int32_t* baselines() const { return m_baselines; }
    int32_t lineRotationCode() const { return m_lineRotation; }
    int32_t deviceGlyphCount() const { return m_deviceGlyphCount; }
    int32_t embeddedGlyphCount() const { return m_embeddedGlyphCount; }
    // The contents owning the embedded fonts of the line's glyphs, each
    // once (the engine's built-in font has none): kept while the line is.
    const TXgc::GCList<ScriptPlayer>& fontOwners() const { return m_fonts; }
    // Ink and layout boxes in twips (left, right, top, bottom); the ink
    // box is 134217727 on every side when the line has no glyphs.
    const int32_t* glyphBounds() const { return m_glyphBounds; }
    const int32_t* layoutBox() const { return m_layoutBox; }
    // The line's items with its own rotation and line metrics.
    std::vector<LineItem> items() const;
    // How the node draws the line's glyphs: embedded ones rasterised one by
    // one at their device size, and device-font ones as embedded ones (no
    // device text). No layout asks for either: both stay false unless set
    // here, and setting them has the node draw the line afresh.
    bool deviceSizeGlyphs() const { return m_deviceSizeGlyphs; }
    bool outlineAllGlyphs() const { return m_outlineAllGlyphs; }
    void setGlyphDrawing(bool deviceSizeGlyphs, bool outlineAllGlyphs);
    // The node's own bitmap of device text (LineBitmap.h), made on first use.
    LineBitmap& ownBitmap();
    // The graphic element placed on the line at a text index, or null.
    GraphicElementObject* graphicAt(int32_t textIndex) const;

    // ---- Natives ----
    Nerith::TaggedValue get_userData() { return m_userData.value(); }
    void set_userData(Nerith::TaggedValue value) { m_userData.set(this, value); }
    Nerith::ScriptInstance* get_textBlock();
    Nerith::ScriptInstance* get_nextLine() { return m_nextLine.value(); }
    Nerith::ScriptInstance* get_previousLine() { return m_previousLine.value(); }
    Nerith::String* get_validity();
    // TypeError 2007 for null; ArgumentError 2008 for a name not allowed
    // from the current value.
    void set_validity(Nerith::String* value);
    Nerith::ScriptInstance* get_mirrorRegions() { return m_mirrorRegions.value(); }
    double get_specifiedWidth() { return m_specifiedWidth; }
    double get_textWidth() { return m_textWidth; }
    double get_unjustifiedTextWidth() { return m_unjustifiedTextWidth; }
    double get_ascent();
    double get_descent();
    double get_textHeight() { return get_ascent() + get_descent(); }
    double get_totalAscent();
    double get_totalDescent();
    double get_totalHeight() { return get_totalAscent() + get_totalDescent(); }
    int32_t get_textBlockBeginIndex() { return m_textBlockBeginIndex; }
    int32_t get_rawTextLength() { return m_rawTextLength; }
    int32_t get_atomCount() { return m_atomCount; }
    bool get_hasGraphicElement();
    bool get_hasTabs() { return m_hasTabs; }
    // TypeError 2007 for null, ArgumentError 2008 naming "dominantBaseline"
    // for a name that is not a baseline.
    double getBaselinePosition(Nerith::String* baseline);
    int32_t getAtomIndexAtPoint(double stageX, double stageY);
    int32_t getAtomIndexAtCharIndex(int32_t charIndex);
    // The atom getters: RangeError 2006 outside [0, atomCount).
    Nerith::ScriptInstance* getAtomBounds(int32_t atomIndex);
    int32_t getAtomBidiLevel(int32_t atomIndex);
    int32_t getAtomTextBlockBeginIndex(int32_t atomIndex);
    int32_t getAtomTextBlockEndIndex(int32_t atomIndex);
    double getAtomCenter(int32_t atomIndex);
    bool getAtomWordBoundaryOnLeft(int32_t atomIndex);
    Nerith::String* getAtomTextRotation(int32_t atomIndex);
    Nerith::ScriptInstance* getAtomGraphic(int32_t atomIndex);
    // Null unless the line is valid.
    Nerith::String* dump();

private:
    struct Atom {
        int32_t index = -1;
        int32_t left = 0, bottom = 0, right = 0, top = 0;  // layout units, y down
        int32_t center = 0;
        int32_t textBegin = 0, textEnd = 0;
        uint32_t rotation = 0;
        int32_t level = 0;
        bool wordBoundaryOnLeft = false;
        int32_t graphicIndex = -1;  // the atom's graphic's text index
    };
    // Finds the atom matching `match` and fills the cache; false when none.
    template <class Match>
    bool loadAtom(Match match);
    void requireAtom(int32_t atomIndex);
    void measureEngineLine();
    void placeInlineGraphics();
    // The regions of the content's elements with event mirrors over the
    // line's text (LineMirrorRegions.cpp).
    void buildMirrorRegions();
    // Every atom of the line, in line order.
    std::vector<Atom> allAtoms();
    void resetDisplayState();

    TXgc::RCMember<TextBlockObject> m_textBlock;
    TXgc::RCMember<TextLineObject> m_nextLine;
    TXgc::RCMember<TextLineObject> m_previousLine;
    Validity m_validity = kValid;
    int32_t m_paragraphStart = 0;
    int32_t m_contentEnd = 0;
    TXgc::RCMember<Nerith::ScriptInstance> m_mirrorRegions;
    bool m_breakChangedParagraph = false;
    bool m_fitSomething = false;
    int32_t m_rawTextLength = 0;
    double m_specifiedWidth = 0;
    double m_unjustifiedTextWidth = 0;
    int32_t m_textBlockBeginIndex = 0;
    int32_t m_contentEndIndex = 0;
    double m_textWidth = 0;
    int32_t m_paragraphEnd = 0;
    bool m_hasTabs = false;
    int32_t m_glyphBounds[4] = {0x7ffffff, 0x7ffffff, 0x7ffffff, 0x7ffffff};
    int32_t m_layoutBox[4] = {0, 0, 0, 0};
    int32_t m_deviceGlyphCount = 0;
    int32_t m_embeddedGlyphCount = 0;
    int32_t m_atomCount = 0;
    bool m_policyMarked = false;
    bool m_displayResetPending = false;
    bool m_mirrorRegionsPending = false;
    bool m_deviceSizeGlyphs = false;
    bool m_outlineAllGlyphs = false;
    std::unique_ptr<LineBitmap> m_ownBitmap;
    // The graphic elements placed on the line.
    TXgc::RCList<GraphicElementObject> m_graphics;
    // The contents owning the embedded fonts of the line's glyphs.
    TXgc::GCList<ScriptPlayer> m_fonts;
    Atom m_atom;
    DrawStream* m_engineLine = nullptr;
    int32_t m_baselines[8] = {};
    int32_t m_lineRotation = 0;
    int32_t m_inlineAscent = 0;
    int32_t m_inlineDescent = 0;
    TXgc::TaggedSlot m_userData;
};

inline const uint32_t TextLineClass::kScriptSlotOffset = sizeof(TextLineClass);

}  // namespace PlayerScript
