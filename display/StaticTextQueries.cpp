#include <algorithm>
#include <cstdlib>
#include <vector>

#include "content/FontCharacter.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/SObject.h"
#include "display/StaticText.h"
#include "display/StaticTextRecords.h"
#include "display/TextSelection.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "player/util/TextEncoding.h"
#include "player/util/Utf8Conversion.h"
#include "vm/strings/Utf8.h"

namespace {

constexpr int32_t kMaxCentreDistance = 32766;

bool isStaticText(const SObject& node) {
    const SCharacter* character = node.character();
    return character != nullptr && character->kind() == SCharacter::kStaticText && character->movie() != nullptr &&
           character->movie()->parser().data() != nullptr;
}

// One record of the text as getText reads it.
struct TextLineRun {
    FontCharacter* font;
    bool newLine;
    std::vector<uint32_t> glyphs;
};

// 8-bit and double-byte codes are legacy text: taken as they are when they
// form UTF-8, else read in the code page of their kind.
void appendLegacyBytes(const std::vector<uint8_t>& bytes, bool doubleByte, bool codePageFlag, size_t maxUnits,
                       std::u16string& out) {
    std::string text(bytes.begin(), bytes.end());
    const bool utf8 = Nerith::utf8ToUtf16(bytes.data(), bytes.size(), nullptr, 0, true) >= 0;
    if (!utf8) {
        char* converted = convertStringEncoding(text.c_str(), doubleByte ? kEncodingMacRoman : kEncodingSystemCodePage,
                                                codePageFlag);
        text = converted;
        TXgc::systemFree(converted);
    }
    std::u16string units(text.size() + 1, u'\0');
    const int32_t count = utf8ToUtf16Buffer(reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()),
                                            units.data(), int32_t(units.size()));
    units.resize(size_t(std::max(count, 0)));
    while (!units.empty() && units.back() == u'\0')
        units.pop_back();
    out.append(units, 0, std::min(units.size(), maxUnits));
}

}  // namespace

bool StaticText::glyphAdvanceBox(const FontCharacter* font, uint32_t glyph, SRECT& box) {
    if (font == nullptr || !font->hasLayout() || glyph >= font->glyphCount())
        return false;
    box = {0, font->advance(uint16_t(glyph)), -font->ascent(), font->descent()};
    return true;
}

bool StaticText::forEachGlyph(SObject& node, const MATRIX* matrix,
                              const std::function<int(const GlyphVisit&)>& visitor) {
    if (!isStaticText(node))
        return false;
    StaticTextRecords records(*node.character()->movie(), *node.character(), swf8OrLater(node));
    if (!records.begin(matrix != nullptr ? *matrix : node.matrix()))
        return false;
    const TextSelection* selection = node.textSelection();
    if (selection != nullptr && selection->selectedCount == 0)
        selection = nullptr;
    for (;;) {
        switch (records.next()) {
            case StaticTextRecords::Step::kRecord:
                if (records.font() == nullptr)
                    return false;
                break;
            case StaticTextRecords::Step::kGlyph: {
                GlyphVisit visit{};
                visit.node = &node;
                visit.font = records.font();
                visit.colour = records.colour();
                visit.glyphIndex = records.glyphIndex();
                visit.glyphNumber = records.glyphNumber();
                visit.indexInRun = records.indexInRun();
                visit.height = records.height();
                visit.advance = records.advance();
                records.glyphMatrix(visit.glyphMatrix);
                const size_t number = size_t(visit.glyphNumber);
                visit.selected = selection != nullptr && number < selection->selected.size() ? selection->selected[number] : 0;
                if (visitor(visit) != 1)
                    return false;
                break;
            }
            case StaticTextRecords::Step::kEnd:
                return true;
            case StaticTextRecords::Step::kError:
                return false;
        }
    }
}

bool StaticText::setSelected(SObject& node, int32_t textLength, int32_t first, int32_t last, uint8_t value) {
    if (textLength < 0 || !isStaticText(node))
        return false;
    TextSelection& selection = node.ensureTextSelection();
    if (selection.selected.size() != size_t(textLength))
        selection.selected.resize(size_t(textLength), 0);
    if (first < 0 || first > last || last >= textLength)
        return false;
    bool changed = false;
    for (int32_t i = first; i <= last; i++) {
        if (selection.selected[size_t(i)] != value) {
            selection.selected[size_t(i)] = value;
            changed = true;
        }
    }
    if (!changed)
        return false;
    selection.selectedCount = int32_t(std::count_if(selection.selected.begin(), selection.selected.end(),
                                                    [](uint8_t byte) { return byte != 0; }));
    // The highlights are part of the node's drawing.
    node.freeRenderCache();
    node.setDirty(1);
    return true;
}

void StaticText::setSelectionColour(SObject& node, uint32_t argb) {
    if (!isStaticText(node))
        return;
    TextSelection& selection = node.ensureTextSelection();
    if (selection.colour == argb)
        return;
    selection.colour = argb;
    if (selection.selectedCount > 0) {
        node.freeRenderCache();
        node.setDirty(1);
    }
}

bool StaticText::anySelected(const SObject& node, int32_t first, int32_t last) {
    const TextSelection* selection = node.textSelection();
    if (!isStaticText(node) || selection == nullptr || first < 0 || first > last ||
        size_t(last) >= selection->selected.size())
        return false;
    return std::any_of(selection->selected.begin() + first, selection->selected.begin() + last + 1,
                       [](uint8_t byte) { return byte != 0; });
}

void StaticText::addSelectionBounds(SObject& node, const MATRIX& matrix, SRECT& bounds) {
    const TextSelection* selection = node.textSelection();
    if (selection == nullptr || selection->selectedCount == 0)
        return;
    forEachGlyph(node, &matrix, [&](const GlyphVisit& visit) {
        SRECT box;
        if (visit.selected != 0 && glyphAdvanceBox(visit.font, visit.glyphIndex, box)) {
            box.inset(-StaticText::kHighlightMargin);
            SRECT mapped;
            visit.glyphMatrix.transformRect(box, mapped);
            srectUnion(bounds, mapped);
        }
        return 1;
    });
}

int32_t StaticText::hitTestNearPos(SObject& node, int32_t base, int32_t x, int32_t y, double* bestDistance,
                                   int32_t* nearestIndex) {
    int32_t hit = -1;
    forEachGlyph(node, nullptr, [&](const GlyphVisit& visit) {
        SRECT box;
        if (!glyphAdvanceBox(visit.font, visit.glyphIndex, box))
            return 1;
        const SPOINT centre{(box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2};
        SPOINT mapped;
        visit.glyphMatrix.transformPoint(centre, mapped);
        const int64_t dx = int64_t(mapped.x) - x, dy = int64_t(mapped.y) - y;
        if (std::llabs(dx) <= kMaxCentreDistance && std::llabs(dy) <= kMaxCentreDistance) {
            const double distance = double(dx * dx + dy * dy);
            if (distance < *bestDistance) {
                *bestDistance = distance;
                *nearestIndex = base + visit.glyphNumber;
            }
        }
        MATRIX inverse;
        if (!visit.glyphMatrix.invert(inverse, visit.glyphMatrix.form()))
            return 1;
        SPOINT local;
        inverse.transformPoint(SPOINT{x, y}, local);
        if (local.x >= box.xmin && local.x <= box.xmax && local.y >= box.ymin && local.y <= box.ymax) {
            hit = base + visit.glyphNumber;
            return 0;
        }
        return 1;
    });
    return hit;
}

bool StaticText::getText(SObject& node, int32_t first, int32_t last, const char16_t* separator, std::u16string& out,
                         bool& multiline) {
    out.clear();
    multiline = false;
    if (!isStaticText(node))
        return false;
    const std::u16string lineBreak = separator != nullptr ? std::u16string(separator) : std::u16string();
    StaticTextRecords records(*node.character()->movie(), *node.character(), swf8OrLater(node));
    if (!records.begin(node.matrix()))
        return false;
    std::vector<TextLineRun> runs;
    int32_t glyphCount = 0;
    int32_t lineBreaks = 0;
    int32_t previousY = 0;
    for (bool reading = true; reading;) {
        switch (records.next()) {
            case StaticTextRecords::Step::kRecord: {
                if (!records.recordHasFont() && runs.empty())
                    return false;
                FontCharacter* font = records.recordHasFont() ? records.font() : runs.back().font;
                if (font == nullptr)
                    return false;
                const bool newLine =
                    separator != nullptr && !runs.empty() && records.y() - previousY > records.height();
                lineBreaks += newLine;
                multiline |= newLine;
                previousY = records.y();
                runs.push_back({font, newLine, {}});
                break;
            }
            case StaticTextRecords::Step::kGlyph:
                runs.back().glyphs.push_back(records.glyphIndex());
                glyphCount++;
                break;
            case StaticTextRecords::Step::kEnd:
                reading = false;
                break;
            case StaticTextRecords::Step::kError:
                return false;
        }
    }
    const int32_t total = glyphCount + lineBreaks * int32_t(lineBreak.size());
    if (first >= total)
        first = total - 1;
    if (last >= total)
        last = total - 1;
    last = std::max(last, first);
    if (first < 0)
        return false;

    const bool codePageFlag = node.character()->movie()->player() && node.character()->movie()->player()->useCodePage();
    int32_t separatorsWritten = 0;
    int32_t number = 0;
    for (size_t r = 0; r < runs.size(); r++) {
        const TextLineRun& run = runs[r];
        if (run.newLine && number > first && number <= last) {
            out += lineBreak;
            separatorsWritten++;
        }
        const bool wide = run.font->hasWideCodes();
        const bool doubleByte = run.font->hasDoubleByteCodes();
        std::vector<uint8_t> bytes;
        for (uint32_t glyph : run.glyphs) {
            const bool inRange = number >= first && number <= last;
            number++;
            if (!inRange)
                continue;
            uint16_t code;
            if (!run.font->glyphCode(glyph, &code))
                return false;
            if (wide && !doubleByte) {
                out.push_back(char16_t(code));
            } else if (code < 256 || !doubleByte) {
                bytes.push_back(uint8_t(code));
            } else {
                bytes.push_back(uint8_t(code >> 8));
                bytes.push_back(uint8_t(code));
            }
        }
        if (!bytes.empty())
            appendLegacyBytes(bytes, doubleByte, codePageFlag, run.glyphs.size(), out);
        if (number - 1 == last && r + 1 < runs.size() && runs[r + 1].newLine) {
            out += lineBreak;
            separatorsWritten++;
        }
    }
    // The range may reach into the separators counted at the end of the text.
    const int32_t glyphsInRange = std::min(last, glyphCount - 1) - first + 1;
    return int32_t(out.size()) == glyphsInRange + separatorsWritten * int32_t(lineBreak.size());
}
