#include "text/engine/script/BlockTabStops.h"

#include <cmath>

#include "text/engine/FontEngineContext.h"
#include "text/engine/analysis/TextAnalysis.h"
#include "text/engine/layout/GlyphRun.h"
#include "text/engine/linebreak/BreakOpportunities.h"
#include "text/engine/script/BlockParagraph.h"
#include "text/engine/script/ContentElementObject.h"
#include "text/engine/script/TabStopObject.h"
#include "text/engine/script/TextBlockObject.h"
#include "text/engine/shaping/ShapeRun.h"
#include "vm/library/collections/VectorObject.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

int32_t layoutPixels(double pixels) {
    return int32_t(pixels * 2048 + 0.5);
}

int32_t engineAlignment(int32_t code) {
    static constexpr int32_t kAlignments[] = {kTabStart, kTabCenter, kTabEnd, kTabDecimal};
    return kAlignments[code & 3];
}

bool nextBlockStop(TabStopProvider* provider, int32_t width, TabStop* stop) {
    auto* tabs = static_cast<BlockTabStops*>(provider);
    auto* stops = static_cast<Nerith::ObjectVectorObject*>(tabs->block->getTabStops());
    const int32_t offset = layoutPixels(tabs->lineOffset);
    for (uint32_t i = 0; stops != nullptr && i < stops->getLength(); i++) {
        const Nerith::TaggedValue entry = stops->elementAt(i);
        if (!Nerith::isObjectValue(entry) || Nerith::isNull(entry))
            continue;
        auto* tab = static_cast<TabStopObject*>(Nerith::scriptObjectOf(entry));
        const int32_t position = layoutPixels(tab->get_position()) - offset;
        if (position <= width)
            continue;
        const Nerith::UTF16Text token(tab->get_decimalAlignmentToken());
        tabs->token.assign(token.units(), size_t(token.length()));
        *stop = {position - width, engineAlignment(tab->alignmentCode()),
                 reinterpret_cast<const uint16_t*>(tabs->token.data()), int32_t(tabs->token.size())};
        return true;
    }
    const double n = std::floor((width / 2048.0 + tabs->lineOffset) / 48);
    const int32_t position = layoutPixels((n * 48 + 48) - tabs->lineOffset);
    *stop = {position - width, kTabStart, nullptr, 0};
    return true;
}

bool isDecimalToken(DecimalProvider* provider, uint32_t textIndex, const uint16_t* token, int32_t length) {
    auto* tokens = static_cast<BlockDecimalTokens*>(provider);
    // The text is read at the first question: most lines have no decimal
    // stop, and a copy of the whole text at each line would cost more than
    // the line's own breaking.
    if (!tokens->textRead) {
        tokens->textRead = true;
        ContentElementObject* content = tokens->block->contentElement();
        if (Nerith::String* raw = content != nullptr ? content->rawTextValue() : nullptr) {
            const Nerith::UTF16Text units(raw);
            tokens->text.assign(units.units(), size_t(units.length()));
        }
    }
    const std::u16string& text = tokens->text;
    if (length <= 0 || textIndex > text.size() || text.size() - textIndex < size_t(length))
        return false;
    return text.compare(textIndex, size_t(length), reinterpret_cast<const char16_t*>(token), size_t(length)) == 0;
}

constexpr char16_t kSoftHyphen = 0x00AD;
// A block's vertical lines (rotate90) stand wide characters up (rotate270).
constexpr int32_t kVerticalLineRotation = 3;
constexpr uint32_t kWideInVerticalLines = 1;

BlockSoftHyphens* softHyphensOf(HyphenationIterator* it) {
    return reinterpret_cast<BlockSoftHyphens*>(it);
}

// The first soft hyphen at `from` or after that leaves a character of the
// word behind it; -1 when none does.
int64_t nextSoftHyphen(const BlockSoftHyphens* hyphens, int64_t from) {
    for (int64_t i = from; i + 1 < int64_t(hyphens->wordEnd) && i < int64_t(hyphens->text.size()); i++) {
        if (hyphens->text[size_t(i)] == kSoftHyphen)
            return i;
    }
    return -1;
}

HyphenationIterator* beginSoftHyphens(HyphenationProvider* provider, FontError*, uint32_t start, uint32_t end) {
    auto* hyphens = static_cast<BlockSoftHyphens*>(provider);
    if (start >= end || !hyphenatesAsText(hyphens->block, start, end))
        return nullptr;
    hyphens->wordStart = start;
    hyphens->wordEnd = end;
    hyphens->current = nextSoftHyphen(hyphens, int64_t(start) + 1);
    return hyphens->current >= 0 ? reinterpret_cast<HyphenationIterator*>(hyphens) : nullptr;
}

bool softHyphenLeft(HyphenationIterator* it) {
    return softHyphensOf(it)->current >= 0;
}

void nextSoftHyphenOfWord(HyphenationIterator* it) {
    BlockSoftHyphens* hyphens = softHyphensOf(it);
    hyphens->current = nextSoftHyphen(hyphens, hyphens->current + 2);
}

// The word with a hyphen-minus for the current soft hyphen, analysed,
// broken and shaped as the block's paragraph is; the hyphen joins and
// kerns with nothing and starts no word.
GlyphRun* hyphenatedWord(HyphenationIterator* it, FontError* status, int32_t* first, int32_t* count) {
    BlockSoftHyphens* hyphens = softHyphensOf(it);
    TextBlockObject* block = hyphens->block;
    GlyphRun* run = GlyphRun::create(getFontEngineContext()->fontAllocator(), status, block->get_bidiLevel());
    if (run == nullptr)
        return nullptr;
    const int32_t hyphen =
        buildHyphenatedWord(block, run, hyphens->wordStart, hyphens->wordEnd, uint32_t(hyphens->current));
    int32_t end = run->len;
    if (run->status == 0 && hyphen >= 0) {
        analyseRun(run, 0, run->len);
        findBreakOpportunities(run, 0, run->len, hyphens->rules);
        applyAutoRotation(run, 0, run->len,
                          block->lineRotationCode() == kVerticalLineRotation ? kWideInVerticalLines : 0, 0);
        run->setLigatureMask(hyphen, 0);
        run->setKerning(hyphen, 0);
        for (const int32_t b : {hyphen, hyphen + 1})
            run->setPosition(b, run->position(b) & ~uint32_t(kBoundaryWordStart));
        end = shapeRun(run, 0, run->len, getFontEngineContext()->fallbackRegistry(), 0);
    }
    if (run->status != 0 || hyphen < 0) {
        if (*status == 0)
            *status = run->status;
        run->destroy();
        return nullptr;
    }
    *first = 0;
    *count = end;
    return run;
}

void releaseHyphenatedWord(HyphenationIterator*, GlyphRun* run) {
    run->destroy();
}

void endSoftHyphens(HyphenationIterator*) {}

}  // namespace

bool initBlockSoftHyphens(BlockSoftHyphens* hyphens, TextBlockObject* block, JustifierRules* rules) {
    hyphens->begin = beginSoftHyphens;
    hyphens->hasMore = softHyphenLeft;
    hyphens->advance = nextSoftHyphenOfWord;
    hyphens->makeRun = hyphenatedWord;
    hyphens->release = releaseHyphenatedWord;
    hyphens->end = endSoftHyphens;
    hyphens->block = block;
    hyphens->rules = rules;
    hyphens->wordStart = hyphens->wordEnd = 0;
    hyphens->current = -1;
    hyphens->text.clear();
    if (!block->hasSoftHyphens())
        return false;
    ContentElementObject* content = block->contentElement();
    if (Nerith::String* raw = content != nullptr ? content->rawTextValue() : nullptr) {
        const Nerith::UTF16Text units(raw);
        hyphens->text.assign(units.units(), size_t(units.length()));
    }
    return hyphens->text.find(kSoftHyphen) != std::u16string::npos;
}

void initBlockDecimalTokens(BlockDecimalTokens* tokens, TextBlockObject* block) {
    tokens->isDecimalToken = isDecimalToken;
    tokens->block = block;
    tokens->textRead = false;
    tokens->text.clear();
}

void initBlockTabStops(BlockTabStops* tabs, TextBlockObject* block, double lineOffset, bool zeroTabIsOnePixel) {
    tabs->nextStop = nextBlockStop;
    tabs->zeroTabIsOnePixel = zeroTabIsOnePixel;
    tabs->block = block;
    tabs->lineOffset = lineOffset;
    tabs->token.clear();
}

}  // namespace PlayerScript
