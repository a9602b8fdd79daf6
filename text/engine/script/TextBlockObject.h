// The engine side of zarvo.text.engine.TextBlock: its content, the settings
// its lines are laid out with, the justifier and tab stops it keeps copies
// of, and the invalidation its content elements ask for when they change.
// Laying lines out (the paragraph, the line chain) is not built yet.
#pragma once

#include <cstdint>

#include "memory/RCMember.h"
#include "memory/TaggedSlot.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

struct GlyphRun;

namespace Nerith {
class String;
}

namespace PlayerScript {

class ContentElementObject;
class FontDescriptionObject;
class TextJustifierObject;

class TextBlockClass final : public Nerith::ClassClosure {
public:
    explicit TextBlockClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class TextBlockObject final : public Nerith::ScriptInstance {
public:
    using Nerith::ScriptInstance::ScriptInstance;
    ~TextBlockObject() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // How far the block's paragraph is made: missing or stale, built, or
    // built and analysed for line creation.
    enum ParagraphState : int32_t { kParagraphStale = 0, kParagraphBuilt = 1, kParagraphAnalysed = 2 };

    ContentElementObject* contentElement() const { return m_content.value(); }
    int32_t paragraphState() const { return m_paragraphState; }
    // The line holding the text index; null when none does (the quiet
    // form) or raising RangeError 2006 for an index outside the text.
    Nerith::ScriptInstance* lineAtCharIndex(int32_t index, bool quiet);
    // The lines from `from` to the last; `full` also drops the paragraph.
    void invalidateLines(Nerith::ScriptInstance* from, Nerith::ScriptInstance* to, bool full);
    // The lines over [index, index + count).
    void invalidateRange(int32_t index, int32_t count, bool full);
    // The lines from the one holding `index` (quiet lookup) to the last.
    void invalidateFrom(int32_t index, bool full);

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
    Nerith::ScriptInstance* get_firstLine() { return nullptr; }
    Nerith::ScriptInstance* get_lastLine() { return nullptr; }
    Nerith::ScriptInstance* get_firstInvalidLine() { return nullptr; }
    Nerith::ScriptInstance* getTextLineAtCharIndex(int32_t charIndex) { return lineAtCharIndex(charIndex, false); }
    // Line creation and the dump of laid-out lines: not built yet (Error
    // 1001 naming the method).
    Nerith::ScriptInstance* DoCreateTextLine(Nerith::ScriptInstance* previousLine, double width,
                                             double lineOffset, bool fitSomething, Nerith::ScriptInstance* reuseLine);
    Nerith::String* dump();
    // TypeError 2007 for a null line, ArgumentError 2004 for one not in the
    // block's chain.
    void releaseLines(Nerith::ScriptInstance* firstLine, Nerith::ScriptInstance* lastLine);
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
    [[noreturn]] void notBuilt(const char* method);
    void invalidateAll();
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
    TXgc::TaggedSlot m_userData;
};

}  // namespace PlayerScript
