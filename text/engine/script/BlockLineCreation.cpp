// A text block's line creation: the paragraph built and shaped once, then
// each line fitted from where the previous one ended, its baselines
// aligned, and the new TextLine linked into the chain, restoring the lines
// after it when it ends where an old line began.
#include <algorithm>
#include <climits>
#include <cmath>

#include "content/ScriptPlayer.h"
#include "memory/GCWeakRef.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/UncaughtErrors.h"
#include "text/engine/FontEngineContext.h"
#include "text/engine/TextEngineLock.h"
#include "text/engine/analysis/TextAnalysis.h"
#include "text/engine/layout/GlyphRun.h"
#include "text/engine/linebreak/BreakOpportunities.h"
#include "text/engine/linebreak/JustifierRules.h"
#include "text/engine/linebreak/LineFitting.h"
#include "text/engine/lineoutput/Baselines.h"
#include "text/engine/script/BlockTabStops.h"
#include "text/engine/script/ContentElementObject.h"
#include "text/field/script/FontObject.h"
#include "text/engine/script/LineBaselines.h"
#include "text/engine/script/TextBlockObject.h"
#include "text/engine/script/TextEngineSupport.h"
#include "text/engine/script/TextJustifierObject.h"
#include "text/engine/script/TextLineObject.h"
#include "text/engine/shaping/ShapeRun.h"
#include "vm/core/AvmCore.h"
#include "vm/exec/TryFrame.h"

namespace PlayerScript {

namespace {

constexpr int32_t kRotate90 = 3;
constexpr int32_t kRotate270 = 1;

int32_t layoutWidth(double width) {
    if (std::isnan(width) || width >= double(INT_MAX) / 2048)
        return INT_MAX;
    return width <= 0 ? 0 : int32_t(width * 2048 + 0.5);
}

int32_t textIndexAt(const GlyphRun* run, int32_t boundary) {
    return int32_t(run->position(boundary) & kBoundaryTextIndexMask);
}

}  // namespace

struct TextBlockObject::Break {
    LineResult result;
    bool changedParagraph;
};

void TextBlockObject::setCreationResult(const char* name) {
    m_textLineCreationResult.set(this, core()->internCString(name));
}

void TextBlockObject::analyseForLines(JustifierRules* rules) {
    if (m_paragraphState == kParagraphAnalysed)
        return;
    if (m_paragraphState == kParagraphStale)
        prepareParagraph();
    GlyphRun* run = m_paragraph;
    const bool vertical = m_lineRotation == kRotate90;
    applyAutoRotation(run, 0, run->len, vertical ? kRotate270 : 0, 0);
    findBreakOpportunities(run, 0, run->len, rules);
    // The platform offers no non-linear font scaling: the engine always
    // lays out with linear metrics.
    m_paragraphEnd = shapeRun(run, 0, run->len, getFontEngineContext()->fallbackRegistry(), 0);
    raiseFontEngineError(run->status, toplevel());
    m_paragraphState = kParagraphAnalysed;
}

void TextBlockObject::breakLine(JustifierRules* rules, int32_t start, double width, double lineOffset,
                                bool fitSomething, Break* out) {
    BlockTabStops tabs;
    initBlockTabStops(&tabs, this, lineOffset, false);
    BlockDecimalTokens tokens;
    initBlockDecimalTokens(&tokens, this);
    BlockSoftHyphens hyphens;
    HyphenationProvider* hyphenator = initBlockSoftHyphens(&hyphens, this, rules) ? &hyphens : nullptr;
    const int32_t end = fitLine(m_paragraph, start, m_paragraphEnd, layoutWidth(width), fitSomething, true, rules,
                                &tabs, &tokens, hyphenator, &out->result);
    raiseFontEngineError(m_paragraph->status, toplevel());
    out->changedParagraph = end != m_paragraphEnd;
    m_paragraphEnd = end;
    m_paragraphUnbroken = false;
}

Nerith::ScriptInstance* TextBlockObject::DoCreateTextLine(Nerith::ScriptInstance* previousLine, double width,
                                                          double lineOffset, bool fitSomething,
                                                          Nerith::ScriptInstance* reuseLine) {
    auto* previous = static_cast<TextLineObject*>(previousLine);
    auto* reuse = static_cast<TextLineObject*>(reuseLine);
    if (reuse != nullptr && reuse->block() != nullptr)
        reuse->block()->releaseLinesQuietly(reuse, reuse);
    auto* player = static_cast<PlayerAvmCore*>(core());
    TextLineObject* made = nullptr;
    Nerith::Exception* failure = nullptr;
    {
        TextEngineLock lock;
        Nerith::tryCatch(
            player, Nerith::TryFrame::kReportUncaught,
            [&] { made = createLine(previous, width, lineOffset, fitSomething, reuse); },
            [&](Nerith::Exception* exception) { failure = exception; });
    }
    if (failure != nullptr) {
        PlayerToplevel* top = PlayerToplevel::of(this);
        ScriptPlayer* running = runningContentOrRoot(top);
        reportUncaughtException(player, failure, running != nullptr ? running->securityContext() : nullptr, top);
        return nullptr;
    }
    if (reuse != nullptr && reuse != made)
        reuse->settleDisplay();
    if (made != nullptr)
        made->settleDisplay();
    return made;
}

void TextBlockObject::replayBreaksUpTo(TextLineObject* previous, JustifierRules* rules) {
    TextLineObject* last = m_lastCreatedLine != nullptr ? m_lastCreatedLine->getAs<TextLineObject>() : nullptr;
    // A paragraph built again holds none of the breaks of the lines kept
    // from before: they are replayed from the first line, or the previous
    // line's end would be a position of the old paragraph.
    if (m_paragraphUnbroken)
        last = m_firstLine.value();
    if (last == nullptr || previous == nullptr || last->block() != this ||
        (!m_paragraphUnbroken && last->textBlockBeginIndex() >= previous->textBlockBeginIndex()))
        return;
    // A line breaks again once one before it did, or when its own break
    // rewrote the paragraph. Lines keep no line offset: tabs are measured
    // from the line's start.
    bool replaying = false;
    for (TextLineObject* line = last; line != nullptr && line != previous->next() &&
                                      line->validity() == TextLineObject::kValid;
         line = line->next()) {
        if (!replaying && !line->breakChangedParagraph())
            continue;
        replaying = true;
        const int32_t start = line->previous() != nullptr ? line->previous()->paragraphEnd() : 0;
        Break again{};
        breakLine(rules, start, line->specifiedWidthValue(), 0, line->fitSomethingValue(), &again);
    }
}

TextLineObject* TextBlockObject::createLine(TextLineObject* previous, double width, double lineOffset,
                                            bool fitSomething, TextLineObject* reuse) {
    JustifierRules* rules = m_textJustifier.value() != nullptr ? m_textJustifier.value()->createEngineJustifier()
                                                               : nullptr;
    if (m_content.value() != nullptr)
        analyseForLines(rules);

    if (reuse != nullptr && (m_content.value() == nullptr || (width == 0 && !fitSomething))) {
        // The reused line becomes an empty, invalid line of the block.
        int32_t baselines[8], table[6];
        if (m_paragraph != nullptr)
            computeBaselines(this, m_paragraph, 0, 0, m_lineRotation == kRotate90 || m_lineRotation == kRotate270,
                             baselines, table);
        else
            std::fill(baselines, baselines + 8, 0);
        TextLineObject::Layout layout{};
        layout.block = this;
        layout.width = width;
        layout.paragraph = m_paragraph;
        layout.baselines = baselines;
        layout.lineRotation = m_lineRotation;
        layout.reused = true;
        reuse->initLine(layout);
        reuse->setValidityInternal(TextLineObject::kInvalid, false);
        if (width == 0)
            setCreationResult("insufficientWidth");
        return nullptr;
    }

    const int32_t start = previous != nullptr ? previous->paragraphEnd() : 0;
    if (m_paragraph == nullptr || start >= m_paragraphEnd) {
        setCreationResult("complete");
        return nullptr;
    }
    replayBreaksUpTo(previous, rules);
    Break fitted{};
    breakLine(rules, start, width, lineOffset, fitSomething, &fitted);
    const LineResult& result = fitted.result;
    if (result.nextStart <= start) {
        setCreationResult("insufficientWidth");
        return nullptr;
    }

    const bool vertical = m_lineRotation == kRotate90 || m_lineRotation == kRotate270;
    int32_t baselines[8], table[6];
    computeBaselines(this, m_paragraph, start, result.nextStart, vertical, baselines, table);
    alignBaselines(m_paragraph, start, result.nextStart, table);
    raiseFontEngineError(m_paragraph->status, toplevel());

    // The first line starts at the text's start: a graphic element without
    // a graphic leaves no position in the paragraph, and one before the
    // first laid-out position would belong to no line (a later one belongs
    // to the line before it).
    const int32_t beginIndex = previous != nullptr ? textIndexAt(m_paragraph, start) : 0;
    const int32_t endIndex = result.nextStart >= m_paragraph->len && m_content.value() != nullptr
                                 ? m_content.value()->textLength()
                                 : textIndexAt(m_paragraph, result.nextStart);
    TextLineObject* old = lineAtCharIndex(endIndex, true);
    if (old == reuse)
        old = nullptr;

    invalidateRange(beginIndex, endIndex - beginIndex, false);

    TextLineObject* line = reuse != nullptr ? reuse : TextLineObject::create(this);
    if (previous != nullptr && previous->next() != nullptr && previous->next() != old)
        previous->next()->setPrevious(nullptr);
    if (old != nullptr && old->previous() != nullptr && old->previous() != previous)
        old->previous()->setNext(nullptr);

    bool hasTabs = false;
    for (int32_t i = start; i < result.nextStart && !hasTabs; i++)
        hasTabs = m_paragraph->breakClass(i) == kBreakTab;
    TextLineObject::Layout layout{};
    layout.block = this;
    layout.previous = previous;
    layout.next = old;
    layout.width = width;
    layout.paragraphStart = start;
    layout.contentEnd = result.visibleEnd;
    layout.paragraphEnd = result.nextStart;
    layout.beginIndex = beginIndex;
    layout.contentEndIndex = result.visibleEnd >= m_paragraph->len && m_content.value() != nullptr
                                 ? m_content.value()->textLength()
                                 : textIndexAt(m_paragraph, result.visibleEnd);
    layout.endIndex = endIndex;
    layout.paragraph = m_paragraph;
    layout.baselines = baselines;
    layout.lineRotation = m_lineRotation;
    layout.naturalWidth = result.naturalWidth;
    layout.justifiedWidth = result.justifiedWidth;
    layout.hasTabs = hasTabs;
    layout.breakChangedParagraph = fitted.changedParagraph;
    layout.fitSomething = fitSomething;
    layout.reused = reuse != nullptr;
    line->initLine(layout);
    m_lastCreatedLine = TXgc::GCBase::of(this)->getWeakRef(line);

    if (previous == nullptr)
        m_firstLine.set(this, line);
    if (old == nullptr) {
        m_lastLine.set(this, line);
    } else {
        // The old line and those after it are as they were only when it
        // begins where this line ends and every line up to this one is
        // valid (so they cover the text from its start). Its own begin
        // index says so, not the lengths before it: the text before the
        // first line may have no line.
        bool allValid = true;
        for (TextLineObject* walk = line; walk != nullptr; walk = walk->previous())
            allValid = allValid && walk->validity() == TextLineObject::kValid;
        const int32_t oldBegin = old->textBlockBeginIndex();
        if (oldBegin == endIndex && allValid) {
            for (TextLineObject* walk = old; walk != nullptr && walk->validity() == TextLineObject::kPossiblyInvalid;
                 walk = walk->next())
                walk->setValidityInternal(TextLineObject::kValid, false);
        } else if (oldBegin < endIndex) {
            // This line took the start of the old one's text: the rest
            // begins where this line ends, and the old layout no longer
            // matches it, so it never turns valid again as it stands.
            old->setTextRange(endIndex, oldBegin + old->rawTextLength() - endIndex);
            old->setValidityInternal(TextLineObject::kInvalid, false);
        }
    }
    resetFirstInvalidLine();
    const bool emergency =
        result.nextStart < m_paragraph->len && m_paragraph->breakOpportunity(result.nextStart) == 1;
    setCreationResult(emergency ? "emergency" : "success");
    return line;
}

}  // namespace PlayerScript
