#include "text/engine/script/BlockTabStops.h"

#include <cmath>

#include "text/engine/script/ContentElementObject.h"
#include "text/engine/script/TabStopObject.h"
#include "text/engine/script/TextBlockObject.h"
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
    const std::u16string& text = static_cast<BlockDecimalTokens*>(provider)->text;
    if (length <= 0 || textIndex > text.size() || text.size() - textIndex < size_t(length))
        return false;
    return text.compare(textIndex, size_t(length), reinterpret_cast<const char16_t*>(token), size_t(length)) == 0;
}

}  // namespace

void initBlockDecimalTokens(BlockDecimalTokens* tokens, TextBlockObject* block) {
    tokens->isDecimalToken = isDecimalToken;
    tokens->text.clear();
    ContentElementObject* content = block->contentElement();
    if (Nerith::String* raw = content != nullptr ? content->rawTextValue() : nullptr) {
        const Nerith::UTF16Text units(raw);
        tokens->text.assign(units.units(), size_t(units.length()));
    }
}

void initBlockTabStops(BlockTabStops* tabs, TextBlockObject* block, double lineOffset, bool zeroTabIsOnePixel) {
    tabs->nextStop = nextBlockStop;
    tabs->zeroTabIsOnePixel = zeroTabIsOnePixel;
    tabs->block = block;
    tabs->lineOffset = lineOffset;
    tabs->token.clear();
}

}  // namespace PlayerScript
