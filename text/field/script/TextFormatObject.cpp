#include "text/field/script/TextFormatObject.h"

#include <cmath>
#include <cstring>

#include "PlayerLibraryConstants.h"
#include "memory/GCHeap.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/numbers/MathUtils.h"
#include "vm/strings/StringText.h"

namespace PlayerScript {

namespace {

const char* const kAlignNames[] = {"left", "right", "center", "justify"};
const char* const kDisplayNames[] = {"block", "inline", "none"};
// Beyond this many elements a tab-stop list is an allocation too large.
constexpr uint32_t kTabStopLimit = 0x3FFFFFFF;

// ToNumber rounded to the nearest integer, halfway cases to even.
int32_t roundedInteger(Nerith::AvmCore* core, Nerith::TaggedValue value) {
    return Nerith::saturatingDoubleToInt32(std::nearbyint(core->valueToNumber(value)));
}

}  // namespace

TextFormatClass::TextFormatClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<TextFormatObject>) {}

Nerith::ClassClosure* TextFormatClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<TextFormatClass>(classTable);
}

TextFormatObject* TextFormatObject::create(PlayerToplevel* toplevel) {
    Nerith::ClassClosure* cls = toplevel->playerClass(PlayerLibraryAbc::TextFormat::kClassId);
    Nerith::TaggedValue argv[] = {cls->toValue()};
    return static_cast<TextFormatObject*>(Nerith::scriptObjectOf(cls->construct(0, argv)));
}

Nerith::TaggedValue TextFormatObject::integer(uint32_t property, int32_t value) {
    return m_data.has(property) ? core()->intToValue(value) : Nerith::kNullObjectValue;
}

Nerith::TaggedValue TextFormatObject::boolean(uint32_t property, bool value) {
    if (!m_data.has(property))
        return Nerith::kNullObjectValue;
    return value ? Nerith::kTrueValue : Nerith::kFalseValue;
}

Nerith::String* TextFormatObject::text(uint32_t property, const std::u16string& value) {
    if (!m_data.has(property))
        return nullptr;
    return core()->newStringUTF16(value.c_str(), int32_t(value.size()));
}

void TextFormatObject::setRounded(uint32_t property, int32_t& out, Nerith::TaggedValue value) {
    const bool set = !Nerith::isNullOrUndefined(value);
    if (set)
        out = roundedInteger(core(), value);
    m_data.mark(property, set);
}

void TextFormatObject::setBoolean(uint32_t property, bool& out, Nerith::TaggedValue value) {
    const bool set = !Nerith::isNullOrUndefined(value);
    if (set)
        out = Nerith::AvmCore::valueToBoolean(value);
    m_data.mark(property, set);
}

void TextFormatObject::setText(uint32_t property, std::u16string& out, Nerith::String* value) {
    if (value != nullptr) {
        const Nerith::UTF16Text units(value);
        out.assign(units.units(), size_t(units.length()));
    }
    m_data.mark(property, value != nullptr);
}

Nerith::String* TextFormatObject::get_font() {
    return text(TextFormatData::kFont, m_data.font);
}

void TextFormatObject::set_font(Nerith::String* value) {
    if (value == nullptr) {
        m_data.mark(TextFormatData::kFont, false);
        return;
    }
    const Nerith::UTF16Text units(value);
    m_data.setFont(units.units(), size_t(units.length()));
}

void TextFormatObject::set_color(Nerith::TaggedValue value) {
    const bool set = !Nerith::isNullOrUndefined(value);
    if (set)
        m_data.color = core()->valueToInt32(value);
    m_data.mark(TextFormatData::kColor, set);
}

Nerith::String* TextFormatObject::get_align() {
    if (!m_data.has(TextFormatData::kAlign) || m_data.align < 0 || m_data.align > 3)
        return nullptr;
    return core()->internStringUTF8(kAlignNames[m_data.align]);
}

void TextFormatObject::set_align(Nerith::String* value) {
    if (value == nullptr) {
        m_data.mark(TextFormatData::kAlign, false);
        return;
    }
    for (int32_t i = 0; i < 4; i++) {
        if (Nerith::UTF8Text::equals(value, kAlignNames[i])) {
            m_data.align = i;
            m_data.mark(TextFormatData::kAlign, true);
            return;
        }
    }
    static_cast<PlayerToplevel*>(toplevel())
        ->throwArgumentErrorName(Nerith::kErrorParameterNotAcceptedValue, "align");
}

Nerith::ScriptInstance* TextFormatObject::get_tabStops() {
    if (!m_data.has(TextFormatData::kTabStops))
        return nullptr;
    Nerith::ArrayObject* stops = Nerith::ArrayClass::ofToplevel(toplevel())->newArray();
    for (int32_t stop : m_data.tabStops) {
        const Nerith::TaggedValue value = core()->intToValue(stop);
        stops->push(&value, 1);
    }
    return stops;
}

void TextFormatObject::set_tabStops(Nerith::ScriptInstance* value) {
    if (value == nullptr) {
        m_data.mark(TextFormatData::kTabStops, false);
        return;
    }
    const uint32_t length = value->getLengthValue();
    if (length == 0) {
        // The list empties; whether it counts as set stays as it was.
        m_data.tabStops.clear();
        return;
    }
    if (length > kTabStopLimit)
        TXgc::GCHeap::instance()->abortObjectTooLarge();
    std::vector<int32_t> stops;
    stops.reserve(length);
    for (uint32_t i = 0; i < length; i++)
        stops.push_back(roundedInteger(core(), value->getIndexedProperty(i)));
    m_data.setTabStops(std::move(stops));
}

Nerith::TaggedValue TextFormatObject::get_letterSpacing() {
    if (!m_data.has(TextFormatData::kLetterSpacing))
        return Nerith::kNullObjectValue;
    return core()->doubleToValue(m_data.letterSpacing);
}

void TextFormatObject::set_letterSpacing(Nerith::TaggedValue value) {
    const bool set = !Nerith::isNullOrUndefined(value);
    if (set)
        m_data.letterSpacing = core()->valueToNumber(value);
    m_data.mark(TextFormatData::kLetterSpacing, set);
}

Nerith::String* TextFormatObject::get_display() {
    if (m_data.display < 0 || m_data.display >= TextFormatData::kOther)
        return nullptr;
    return core()->internStringUTF8(kDisplayNames[m_data.display]);
}

void TextFormatObject::set_display(Nerith::String* value) {
    if (value == nullptr)
        static_cast<PlayerToplevel*>(toplevel())->throwNullParameterError("display");
    m_data.display = Nerith::UTF8Text::equals(value, "inline")  ? TextFormatData::kInline
                     : Nerith::UTF8Text::equals(value, "block") ? TextFormatData::kBlock
                     : Nerith::UTF8Text::equals(value, "none")  ? TextFormatData::kNone
                                              : TextFormatData::kOther;
}

}  // namespace PlayerScript
