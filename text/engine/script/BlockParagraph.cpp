#include "text/engine/script/BlockParagraph.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "text/engine/FontEngineContext.h"
#include "text/engine/analysis/TextAnalysis.h"
#include "text/engine/layout/GlyphRun.h"
#include "text/engine/layout/UnicodeProperties.h"
#include "text/engine/shaping/DefaultShaping.h"
#include "text/engine/script/ContentElementObject.h"
#include "text/engine/script/ElementFormatObject.h"
#include "text/engine/script/FontDescriptionObject.h"
#include "text/engine/script/LineItems.h"
#include "text/engine/script/FontResolution.h"
#include "text/engine/script/LineBaselines.h"
#include "text/engine/script/GroupElementObject.h"
#include "text/engine/script/TextBlockObject.h"
#include "text/engine/script/TextElementObject.h"
#include "text/engine/script/TextEngineSupport.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorNullElementFormat = 2175;
constexpr int32_t kErrorUnpairedSurrogate = 2192;
constexpr char16_t kGraphicUnit = 0xFDEF;
constexpr int32_t kUseDominantBaseline = 6;

int32_t decodeUnits(const uint16_t* text, size_t* position, size_t end) {
    return nextCodePoint(text, position, end);
}

int32_t layoutUnits(double pixels) {
    return int32_t(pixels * 2048 + 0.5);
}

// Typographic cases up to smallCaps are glyph features of each position;
// the later ones rewrite the text (upper, lower, capitals and small
// capitals).
constexpr int32_t kFirstCaseTransform = 4;
constexpr uint16_t kSoftHyphenUnit = 0x00AD;

// What a boundary between positions lets the engine do: the ligatures it
// may form, whether a line may break there, whether pairs kern.
struct BreakFlags {
    uint32_t ligatures;
    uint32_t breaking;
    uint32_t kerning;
};

BreakFlags breakFlagsOf(const ElementFormatObject* format) {
    return {uint32_t(format->ligatureLevelMask()), uint32_t(format->breakOpportunityCode()),
            uint32_t(format->kerningCode())};
}

void setBreakFlags(GlyphRun* run, int32_t boundary, const BreakFlags& flags) {
    run->setLigatureMask(boundary, flags.ligatures);
    run->setBreakOpportunity(boundary, flags.breaking);
    run->setKerning(boundary, flags.kerning);
}

bool groupHolds(const GroupElementObject* group, const ContentElementObject* element) {
    for (const ContentElementObject* e = element; e != nullptr; e = e->parent()) {
        if (e == group)
            return true;
    }
    return false;
}

// Text indices [start, end) of the block's text, the soft hyphen at
// `hyphen` shown as a hyphen-minus.
struct HyphenatedWord {
    int64_t start;
    int64_t end;
    int64_t hyphen;
};

bool meetsTextRange(ContentElementObject* element, int64_t start, int64_t end) {
    const int64_t begin = element->beginIndex();
    return begin < end && begin + element->textLength() > start;
}

class ParagraphBuilder {
public:
    ParagraphBuilder(TextBlockObject* block, GlyphRun* run)
        : m_block(block), m_run(run), m_toplevel(PlayerToplevel::of(block)) {}
    // Builds one word only, raising nothing: an engine failure stays in
    // the run's status.
    ParagraphBuilder(TextBlockObject* block, GlyphRun* run, const HyphenatedWord& word)
        : m_block(block), m_run(run), m_toplevel(PlayerToplevel::of(block)), m_word(&word) {}

    void append(ContentElementObject* element) {
        const int32_t start = m_run->len;
        if (element->get_eventMirror() != nullptr)
            m_block->noteEventMirror();
        switch (element->kind()) {
        case ContentElementObject::Kind::kText:
            appendText(static_cast<TextElementObject*>(element));
            break;
        case ContentElementObject::Kind::kGroup: {
            auto* group = static_cast<GroupElementObject*>(element);
            for (int32_t i = 0; i < group->childCount(); i++) {
                if (ContentElementObject* child = group->childAt(i))
                    append(child);
            }
            break;
        }
        case ContentElementObject::Kind::kGraphic:
            appendGraphic(static_cast<GraphicElementObject*>(element));
            break;
        default:
            m_toplevel->throwArgumentError(kErrorParameterOfWrongType, m_toplevel->core()->internCString("element"),
                                           m_toplevel->core()->internCString("ContentElement"));
        }
        if (m_word == nullptr && element->rotationCode() != 0 &&
            element->kind() != ContentElementObject::Kind::kGraphic && m_run->len > start)
            turnRun(start, uint32_t(element->rotationCode()));
    }

    bool positionsBelowUnits() const { return m_positionsBelowUnits; }
    // Where a word's hyphen stands in the run, -1 before it is appended.
    int32_t hyphenPosition() const { return m_hyphenPosition; }
    // The last text or graphic element appended, null before the first.
    ContentElementObject* lastTextBearing() const { return m_previous; }

private:
    // A turned element's positions become one embedded run standing at
    // `start`, laid out on the baselines of its own text.
    void turnRun(int32_t start, uint32_t rotation) {
        int32_t baselines[8], table[6];
        computeBaselines(m_block, m_run, start, m_run->len, false, baselines, table);
        // Inline graphics widen the run's line: each box placed as its
        // baselines place it.
        for (int32_t i = start; i < m_run->len; i++) {
            const int32_t* box = m_run->kind(i) == kElementGraphic ? m_run->graphicBox(i) : nullptr;
            if (box == nullptr)
                continue;
            int32_t ax, ay, bx, by;
            moveToEnclosing(0, 0, m_run->rotation(i), box[0], box[2], &ax, &ay);
            moveToEnclosing(0, 0, m_run->rotation(i), box[1], box[3], &bx, &by);
            const int32_t top = std::max(ay, by), bottom = std::min(ay, by);
            const GlyphExtras& extras = m_run->extras(i);
            const uint32_t dominant = extras.dominantBaseline;
            int32_t lift = dominant == 3 || dominant == 2 ? -bottom
                           : dominant == 1                ? -(top + bottom) / 2
                           : dominant == 0                ? -top
                                                          : 0;
            lift += baselines[extras.alignmentBaseline < 6 ? extras.alignmentBaseline : 3] + extras.baselineShift;
            baselines[6] = std::max(baselines[6], top + lift);
            baselines[7] = std::min(baselines[7], bottom + lift);
        }
        m_run->makeGroup(start, m_run->len);
        raiseStatus(0);
        m_run->setRotation(start, rotation);
        m_run->setGroupMetrics(start, baselines);
        raiseStatus(0);
    }

    ElementFormatObject* requireFormat(ContentElementObject* element) {
        ElementFormatObject* format = element->format();
        if (format == nullptr)
            m_toplevel->throwIllegalOperationError(kErrorNullElementFormat);
        return format;
    }

    void raiseStatus(int32_t scriptErrorForBadText) {
        const FontError status = m_run->status;
        if (status == 0 || m_word != nullptr)
            return;
        if (fontErrorKind(status) == kFontKindBadArgument && scriptErrorForBadText != 0)
            m_toplevel->throwError(scriptErrorForBadText);
        raiseFontEngineError(status, m_toplevel);
    }

    void appendText(TextElementObject* element) {
        Nerith::String* text = element->rawTextValue();
        if (text == nullptr || text->length() == 0)
            return;
        if (m_word != nullptr && !meetsTextRange(element, m_word->start, m_word->end))
            return;
        ElementFormatObject* format = requireFormat(element);
        const Nerith::UTF16Text units(text);
        const int32_t first = m_run->len;
        const uint16_t* all = reinterpret_cast<const uint16_t*>(units.units());
        const int64_t begin = element->beginIndex();
        if (m_word == nullptr) {
            m_run->appendText(all, 0, size_t(units.length()), decodeUnits, uint32_t(begin));
            if (std::find(all, all + units.length(), kSoftHyphenUnit) != all + units.length())
                m_block->noteSoftHyphen();
        } else {
            const int64_t from = std::max<int64_t>(m_word->start - begin, 0);
            const int64_t to = std::min<int64_t>(m_word->end - begin, units.length());
            if (from >= to)
                return;
            const int64_t hyphen = m_word->hyphen - begin;
            if (hyphen >= from && hyphen < to) {
                static constexpr uint16_t kHyphenMinus = u'-';
                m_run->appendText(all, size_t(from), size_t(hyphen), decodeUnits, uint32_t(begin + from));
                m_hyphenPosition = m_run->len;
                m_run->appendText(&kHyphenMinus, 0, 1, decodeUnits, uint32_t(m_word->hyphen));
                m_run->appendText(all, size_t(hyphen + 1), size_t(to), decodeUnits, uint32_t(m_word->hyphen + 1));
            } else {
                m_run->appendText(all, size_t(from), size_t(to), decodeUnits, uint32_t(begin + from));
            }
        }
        raiseStatus(kErrorUnpairedSurrogate);
        if (m_run->len < units.length())
            m_positionsBelowUnits = true;
        applyFormat(format, first, m_run->len, true, -1);
        const int32_t typographicCase = format->typographicCaseCode();
        if (typographicCase >= kFirstCaseTransform) {
            applyCaseTransform(m_run, first, m_run->len, typographicCase - kFirstCaseTransform + kCaseTransformUpper);
            raiseStatus(0);
        }
        applyBreakFlags(element, format, first, m_run->len);
    }

    // The element's own flags on its positions, but on its first the flags
    // of what joins it to the element before: the nearest group holding
    // both (when it has a format), else that element.
    void applyBreakFlags(ContentElementObject* element, ElementFormatObject* format, int32_t first, int32_t end) {
        const BreakFlags own = breakFlagsOf(format);
        for (int32_t i = first; i < end; i++)
            setBreakFlags(m_run, i, own);
        if (m_previous != nullptr && end > first) {
            GroupElementObject* common = element->parent();
            while (common != nullptr && !groupHolds(common, m_previous))
                common = common->parent();
            const ElementFormatObject* joining = common != nullptr && common->format() != nullptr
                                                     ? common->format()
                                                     : m_previous->format();
            if (joining != nullptr)
                setBreakFlags(m_run, first, breakFlagsOf(joining));
        }
        m_previous = element;
    }

    void appendGraphic(GraphicElementObject* element) {
        // A word with a soft hyphen holds text only.
        if (element->get_graphic() == nullptr || m_word != nullptr)
            return;
        ElementFormatObject* format = requireFormat(element);
        const uint16_t unit = kGraphicUnit;
        const int32_t at = m_run->len;
        m_run->appendText(&unit, 0, 1, decodeUnits, uint32_t(element->beginIndex()));
        raiseStatus(0);
        m_run->setKind(at, kElementGraphic);
        const int32_t height = layoutUnits(element->get_elementHeight());
        m_run->setGraphicBox(at, 0, layoutUnits(element->get_elementWidth()), 0, -height);
        m_run->setRotation(at, uint32_t(element->rotationCode()));
        raiseStatus(0);
        applyFormat(format, at, at + 1, false, element->beginIndex());
        applyBreakFlags(element, format, at, at + 1);
    }

    // The format's size, baselines and run record (colour, hinting, the
    // graphic's text index) on every position, and on text its font and
    // locale: what clusters, words, line breaks and drawing read.
    void applyFormat(ElementFormatObject* format, int32_t first, int32_t end, bool text, int32_t graphicIndex) {
        SfntFont* font = text ? findFontForDescription(m_toplevel, format->description()) : nullptr;
        keepFontOwner(m_block->paragraphFonts(), font);
        const int32_t size = layoutUnits(format->fontSizeValue());
        RunRecord record{};
        record.colour = (uint32_t(format->alphaValue() * 255 + 0.5) << 24) | (format->colorValue() & 0xFFFFFF);
        if (FontDescriptionObject* description = format->description()) {
            record.cffHinting = uint8_t(description->cffHintingCode());
            record.renderingMode = uint8_t(description->renderingModeCode());
        }
        record.graphicIndex = graphicIndex;
        const int32_t dominant = format->dominantBaselineCode();
        const int32_t alignment = format->alignmentBaselineCode() == kUseDominantBaseline
                                      ? dominant
                                      : format->alignmentBaselineCode();
        const int32_t shift = -layoutUnits(format->baselineShiftValue());
        // Tracking is kept as a share of the size (of 12 px for size 0).
        const double trackingSize = format->fontSizeValue() != 0 ? format->fontSizeValue() : 12;
        const int32_t trackingLeft = layoutUnits(format->trackingLeftValue() / trackingSize);
        const int32_t trackingRight = layoutUnits(format->trackingRightValue() / trackingSize);
        const int32_t typographicCase = format->typographicCaseCode();
        for (int32_t i = first; i < end; i++) {
            m_run->setBaselines(i, shift, uint8_t(alignment), uint8_t(dominant));
            m_run->setTracking(i, trackingLeft, trackingRight);
            RunElement& e = m_run->el(i);
            std::memcpy(e.clientData, &record, sizeof record);
            e.fontSize = size;
            if (text) {
                e.face.font = font;
                e.ref.locale = format->languageRecord();
                m_run->setDigitCase(i, uint32_t(format->digitCaseCode()));
                m_run->setDigitWidth(i, uint32_t(format->digitWidthCode()));
                m_run->setRotation(i, uint32_t(format->textRotationCode()));
                if (typographicCase < kFirstCaseTransform)
                    m_run->setCaseMode(i, uint32_t(typographicCase));
            }
        }
    }

    TextBlockObject* m_block;
    GlyphRun* m_run;
    PlayerToplevel* m_toplevel;
    const HyphenatedWord* m_word = nullptr;
    ContentElementObject* m_previous = nullptr;
    int32_t m_hyphenPosition = -1;
    bool m_positionsBelowUnits = false;
};

// Whether every element over [start, end) is text with a format that
// nothing turns.
bool plainTextOver(ContentElementObject* element, int64_t start, int64_t end) {
    if (!meetsTextRange(element, start, end))
        return true;
    switch (element->kind()) {
    case ContentElementObject::Kind::kText:
        return element->format() != nullptr && element->rotationCode() == 0 && !element->hasRotatedAncestor();
    case ContentElementObject::Kind::kGroup: {
        auto* group = static_cast<GroupElementObject*>(element);
        for (int32_t i = 0; i < group->childCount(); i++) {
            ContentElementObject* child = group->childAt(i);
            if (child != nullptr && !plainTextOver(child, start, end))
                return false;
        }
        return true;
    }
    default:
        return false;
    }
}

}  // namespace

bool hyphenatesAsText(TextBlockObject* block, uint32_t start, uint32_t end) {
    ContentElementObject* content = block->contentElement();
    return content != nullptr && plainTextOver(content, start, end);
}

int32_t buildHyphenatedWord(TextBlockObject* block, GlyphRun* run, uint32_t start, uint32_t end, uint32_t hyphen) {
    const HyphenatedWord word{start, end, hyphen};
    ParagraphBuilder builder(block, run, word);
    if (ContentElementObject* content = block->contentElement())
        builder.append(content);
    return builder.hyphenPosition();
}

bool buildBlockParagraph(TextBlockObject* block, GlyphRun** paragraph) {
    PlayerToplevel* toplevel = PlayerToplevel::of(block);
    FontError status = 0;
    *paragraph = GlyphRun::create(getFontEngineContext()->fontAllocator(), &status, block->get_bidiLevel());
    if (*paragraph == nullptr)
        raiseFontEngineError(status != 0 ? status : FontError(kFontKindOutOfMemory), toplevel);
    ParagraphBuilder builder(block, *paragraph);
    ContentElementObject* content = block->contentElement();
    if (content != nullptr)
        builder.append(content);
    // The paragraph's two ends break, kern and join as the root group says,
    // or, without its format, the end as the last element does.
    GlyphRun* run = *paragraph;
    const ElementFormatObject* root =
        content != nullptr && content->kind() == ContentElementObject::Kind::kGroup ? content->format() : nullptr;
    if (root != nullptr) {
        setBreakFlags(run, 0, breakFlagsOf(root));
        setBreakFlags(run, run->len, breakFlagsOf(root));
    } else if (builder.lastTextBearing() != nullptr && builder.lastTextBearing()->format() != nullptr) {
        setBreakFlags(run, run->len, breakFlagsOf(builder.lastTextBearing()->format()));
    }
    analyseRun(*paragraph, 0, (*paragraph)->len);
    raiseFontEngineError((*paragraph)->status, toplevel);
    return builder.positionsBelowUnits();
}

}  // namespace PlayerScript
