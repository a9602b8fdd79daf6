// The engine side of zarvo.text.engine.TextBlock: its content, the settings
// its lines are laid out with, the justifier and tab stops it keeps copies
// of, and the invalidation its content elements ask for when they change.
// It lays its content out into TextLines one at a time over its paragraph
// and keeps the chain of lines it made and their validity.
#pragma once

#include <cstdint>

#include "memory/GCList.h"
#include "memory/GCMember.h"
#include "memory/RCMember.h"
#include "memory/TaggedSlot.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

class ScriptPlayer;
struct GlyphRun;
struct JustifierRules;

namespace Nerith {
class String;
}

namespace TXgc {
class GCWeakRef;
}  // namespace TXgc

namespace PlayerScript {

class ContentElementObject;
class FontDescriptionObject;
class GraphicElementObject;
class TextJustifierObject;
class TextLineObject;

class TextBlockClass final : public Nerith::ClassClosure {
public:
    explicit TextBlockClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class TextBlockObject final : public Nerith::ScriptInstance {
public:
    TextBlockObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    ~TextBlockObject() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // How far the block's paragraph is made: missing or stale, built, or
    // built and analysed for line creation.
    enum ParagraphState : int32_t { kParagraphStale = 0, kParagraphBuilt = 1, kParagraphAnalysed = 2 };

    ContentElementObject* contentElement() const { return m_content.value(); }
    int32_t paragraphState() const { return m_paragraphState; }
    int32_t lineRotationCode() const { return m_lineRotation; }
    int32_t baselineZeroCode() const { return m_baselineZero; }
    GlyphRun* paragraph() const { return m_paragraph; }
    // The contents owning the embedded fonts of the paragraph, kept while
    // it lives.
    TXgc::GCList<ScriptPlayer>& paragraphFonts() { return m_fonts; }
    // The line holding the text index (the first one ending past it, by
    // each line's own range): the quiet form answers null when none does
    // or the index is outside the text; the other answers the last line
    // when none does and raises RangeError 2006 outside the text.
    TextLineObject* lineAtCharIndex(int32_t index, bool quiet);
    // The first line of the chain whose own range ends past the index, null
    // when none does. Ranges, not summed lengths: the text before the first
    // line may have no line (its lines were released).
    TextLineObject* lineEndingPast(int32_t index) const;
    // The lines from `from` (its previous one too when `full`) to `to`
    // become invalid, those after it invalid (`full`) or possibly invalid;
    // `full` also drops the paragraph and the creation result.
    void invalidateLines(TextLineObject* from, TextLineObject* to, bool full);
    // The lines over [index, index + count).
    void invalidateRange(int32_t index, int32_t count, bool full);
    // The lines from the one holding `index` (by the lines' ranges, the
    // text may be shorter already; past them, the last) to the last.
    void invalidateFrom(int32_t index, bool full);
    // The first line that is not valid is looked for again when asked.
    void resetFirstInvalidLine();
    // An element with an event mirror went into the paragraph: lines build
    // mirror regions from then on.
    void noteEventMirror() { m_hasEventMirrors = true; }
    bool hasEventMirrors() const { return m_hasEventMirrors; }
    // Whether the paragraph's text holds a soft hyphen (its line breaks
    // then try them).
    void noteSoftHyphen() { m_hasSoftHyphens = true; }
    bool hasSoftHyphens() const { return m_hasSoftHyphens; }
    // The graphic element of the content at a text index, or null.
    GraphicElementObject* graphicElementAt(int32_t textIndex);

    // ---- Natives ----
    Nerith::TaggedValue get_userData() { return m_userData.value(); }
    void set_userData(Nerith::TaggedValue value) { m_userData.set(this, value); }
    Nerith::ScriptInstance* get_content();
    // A text, graphic or group element that is in no group, else
    // ArgumentError 2004; every line becomes invalid.
    void set_content(Nerith::ScriptInstance* value);
    Nerith::ScriptInstance* getTextJustifier();
    // A space or East Asian justifier (TypeError 2007 for null,
    // ArgumentError 2004 for another kind); every line becomes invalid.
    void setTextJustifier(Nerith::ScriptInstance* value);
    Nerith::ScriptInstance* getTabStops() { return m_tabStops.value(); }
    // Positions must not decrease (ArgumentError 2004, the old stops kept);
    // every line becomes invalid.
    void setTabStops(Nerith::ScriptInstance* value);
    Nerith::String* get_lineRotation();
    void set_lineRotation(Nerith::String* value);
    Nerith::String* get_baselineZero();
    void set_baselineZero(Nerith::String* value);
    int32_t get_bidiLevel() { return m_bidiLevel; }
    void set_bidiLevel(int32_t value);
    bool get_applyNonLinearFontScaling() { return m_applyNonLinearFontScaling; }
    void set_applyNonLinearFontScaling(bool value) { m_applyNonLinearFontScaling = value; }
    Nerith::ScriptInstance* get_baselineFontDescription();
    void set_baselineFontDescription(Nerith::ScriptInstance* value);
    double get_baselineFontSize() { return m_baselineFontSize; }
    void set_baselineFontSize(double value);
    Nerith::String* get_textLineCreationResult() { return m_textLineCreationResult.value(); }
    Nerith::ScriptInstance* get_firstLine();
    Nerith::ScriptInstance* get_lastLine();
    Nerith::ScriptInstance* get_firstInvalidLine();
    Nerith::ScriptInstance* getTextLineAtCharIndex(int32_t charIndex);
    // The next line after `previousLine` (the first without one), laid out
    // into `width`, or null with textLineCreationResult telling why;
    // `reuseLine` is taken out of its block and made the new line. Script
    // errors of the layout are reported as uncaught and answer null.
    Nerith::ScriptInstance* DoCreateTextLine(Nerith::ScriptInstance* previousLine, double width,
                                             double lineOffset, bool fitSomething, Nerith::ScriptInstance* reuseLine);
    // The XML of the block's lines up to the first one that is not valid.
    Nerith::String* dump();
    // TypeError 2007 for a null line, ArgumentError 2004 for one not in the
    // block's chain.
    void releaseLines(Nerith::ScriptInstance* firstLine, Nerith::ScriptInstance* lastLine);
    // As releaseLines, but returning quietly where it would raise.
    void releaseLinesQuietly(TextLineObject* first, TextLineObject* last);
    // The first atom or word boundary after the cluster of the index, or
    // the last before it: RangeError 2006 for an index outside the text,
    // ArgumentError 2006 when there is none. The paragraph is built first
    // when it is missing; an error raised while building is reported as
    // uncaught and what was built is searched.
    int32_t findNextAtomBoundary(int32_t afterCharIndex) { return findBoundary(afterCharIndex, true, false); }
    int32_t findPreviousAtomBoundary(int32_t beforeCharIndex) { return findBoundary(beforeCharIndex, false, false); }
    int32_t findNextWordBoundary(int32_t afterCharIndex) { return findBoundary(afterCharIndex, true, true); }
    int32_t findPreviousWordBoundary(int32_t beforeCharIndex) { return findBoundary(beforeCharIndex, false, true); }

private:
    void invalidateAll();
    // Detaches [first, last] (either order) from the chain; false when
    // either is not in it.
    bool detachLines(TextLineObject* first, TextLineObject* last);
    // Builds and shapes the paragraph when it is not ready for lines.
    void analyseForLines(JustifierRules* rules);
    // The line creation inside the engine lock and an exception frame.
    TextLineObject* createLine(TextLineObject* previous, double width, double lineOffset, bool fitSomething,
                               TextLineObject* reuse);
    // The line's break: fits it from `start`; the result's next start.
    struct Break;
    void breakLine(JustifierRules* rules, int32_t start, double width, double lineOffset, bool fitSomething,
                   Break* out);
    // Breaks again the lines from the last one created up to `previous`,
    // when they lie before it, so that the paragraph (which hyphenation
    // rewrites) is as it was when `previous` was made.
    void replayBreaksUpTo(TextLineObject* previous, JustifierRules* rules);
    void setCreationResult(const char* name);
    int32_t findBoundary(int32_t index, bool next, bool words);
    // Drops the paragraph (lines keep their own).
    void releaseLineCreationData();
    // A new paragraph of the content; script errors pass through.
    void prepareParagraph();

    int32_t m_lineRotation = 0;
    int32_t m_baselineZero = 3;
    int32_t m_bidiLevel = 0;
    int32_t m_paragraphState = kParagraphStale;
    GlyphRun* m_paragraph = nullptr;
    // The paragraph holds fewer positions than UTF-16 units (surrogate
    // pairs): ranges count code points.
    bool m_positionsBelowUnits = false;
    double m_baselineFontSize = 12.0;
    bool m_applyNonLinearFontScaling = true;
    TXgc::RCMember<FontDescriptionObject> m_baselineFontDescription;
    TXgc::RCMember<ContentElementObject> m_content;
    TXgc::RCMember<TextJustifierObject> m_textJustifier;
    TXgc::RCMember<Nerith::ScriptInstance> m_tabStops;
    TXgc::RCMember<Nerith::String> m_textLineCreationResult;
    TXgc::RCMember<TextLineObject> m_firstLine;
    TXgc::RCMember<TextLineObject> m_lastLine;
    TXgc::RCMember<TextLineObject> m_firstInvalidLine;
    TXgc::GCMember<TXgc::GCWeakRef> m_lastCreatedLine;
    bool m_firstInvalidLineStale = true;
    // The paragraph's end once shaped.
    int32_t m_paragraphEnd = 0;
    // No line was broken on the paragraph since it was built: the breaks
    // of the lines kept from before it are not in it.
    bool m_paragraphUnbroken = false;
    bool m_hasEventMirrors = false;
    bool m_hasSoftHyphens = false;
    TXgc::TaggedSlot m_userData;
    TXgc::GCList<ScriptPlayer> m_fonts;
};

}  // namespace PlayerScript
