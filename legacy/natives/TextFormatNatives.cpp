// TextFormat (class 110): a TextFormat object carries a TextFormatData
// record; its properties read and write the record's attributes, an unset
// attribute reading null, and getTextExtent measures text in the record's
// format.
#include "legacy/natives/TextFormatNatives.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "legacy/AuxiliaryData.h"
#include "legacy/TextFormatData.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "legacy/natives/NativeTextSupport.h"
#include "legacy/natives/TextExtent.h"
#include "player/CorePlayer.h"

namespace {

constexpr uint8_t kTextFormatKind = 18;
constexpr intptr_t kFormatConstruct = 0;
constexpr intptr_t kGetTextExtent = 43;
// From this version sizes, margins and the like are numbers rounded half
// to even, and the list ends with kerning and letterSpacing.
constexpr int kRoundingVersion = 8;

// The property names by position k: getter 2k + 1, setter 2k + 2.
const char kPropertiesFrom8[] =
    "font\0size\0color\0url\0target\0bold\0italic\0underline\0align\0leftMargin\0rightMargin\0indent\0leading"
    "\0"
    "blockIndent\0tabStops\0bullet\0display\0kerning\0letterSpacing\0";
const char kPropertiesBefore8[] =
    "font\0size\0color\0url\0target\0bold\0italic\0underline\0align\0leftMargin\0rightMargin\0indent\0leading"
    "\0"
    "blockIndent\0tabStops\0bullet\0display\0";

enum Property : intptr_t {
    kFontProperty,
    kSizeProperty,
    kColorProperty,
    kUrlProperty,
    kTargetProperty,
    kBoldProperty,
    kItalicProperty,
    kUnderlineProperty,
    kAlignProperty,
    kLeftMarginProperty,
    kRightMarginProperty,
    kIndentProperty,
    kLeadingProperty,
    kBlockIndentProperty,
    kTabStopsProperty,
    kBulletProperty,
    kDisplayProperty,
    kKerningProperty,
    kLetterSpacingProperty,
    kPropertyCount,
};

const char* const kDisplayNames[] = {"block", "inline", "none"};

void deleteRecord(ScriptObject*, void* record) {
    delete static_cast<TextFormatData*>(record);
}

bool givenValue(ScriptAtom value) {
    return !value.isUndefined() && !value.isNull();
}

// Where each property keeps its value, and its set-flag.
struct PropertySlots {
    uint32_t flag;
    bool TextFormatData::*boolean;
    int32_t TextFormatData::*integer;
    std::u16string TextFormatData::*text;
};

PropertySlots slotsOf(intptr_t property) {
    using D = TextFormatData;
    switch (property) {
        case kFontProperty:
            return {D::kFont, nullptr, nullptr, &D::font};
        case kSizeProperty:
            return {D::kSize, nullptr, &D::size, nullptr};
        case kColorProperty:
            return {D::kColor, nullptr, &D::color, nullptr};
        case kUrlProperty:
            return {D::kUrl, nullptr, nullptr, &D::url};
        case kTargetProperty:
            return {D::kTarget, nullptr, nullptr, &D::target};
        case kBoldProperty:
            return {D::kBold, &D::bold, nullptr, nullptr};
        case kItalicProperty:
            return {D::kItalic, &D::italic, nullptr, nullptr};
        case kUnderlineProperty:
            return {D::kUnderline, &D::underline, nullptr, nullptr};
        case kAlignProperty:
            return {D::kAlign, nullptr, nullptr, nullptr};
        case kLeftMarginProperty:
            return {D::kLeftMargin, nullptr, &D::leftMargin, nullptr};
        case kRightMarginProperty:
            return {D::kRightMargin, nullptr, &D::rightMargin, nullptr};
        case kIndentProperty:
            return {D::kIndent, nullptr, &D::indent, nullptr};
        case kLeadingProperty:
            return {D::kLeading, nullptr, &D::leading, nullptr};
        case kBlockIndentProperty:
            return {D::kBlockIndent, nullptr, &D::blockIndent, nullptr};
        case kTabStopsProperty:
            return {D::kTabStops, nullptr, nullptr, nullptr};
        case kBulletProperty:
            return {D::kBullet, &D::bullet, nullptr, nullptr};
        case kKerningProperty:
            return {D::kKerning, &D::kerning, nullptr, nullptr};
        case kLetterSpacingProperty:
            return {D::kLetterSpacing, nullptr, nullptr, nullptr};
        default:
            return {0, nullptr, nullptr, nullptr};
    }
}

void readProperty(NativeCallInfo* call, const TextFormatData& record, intptr_t property) {
    CorePlayer* player = call->player;
    if (property == kDisplayProperty) {
        const int32_t display =
            record.display >= 0 && record.display <= TextFormatData::kNone ? record.display : 0;
        call->result = nameValue(call, kDisplayNames[display]);
        return;
    }
    const PropertySlots slots = slotsOf(property);
    if (!record.has(slots.flag)) {
        call->result.setNull();
        return;
    }
    if (slots.boolean != nullptr) {
        call->result.setBool(record.*slots.boolean);
    } else if (slots.text != nullptr) {
        call->result = unitsValue(call, record.*slots.text);
    } else if (property == kColorProperty) {
        call->result.setDouble(player, double(uint32_t(record.color)));
    } else if (slots.integer != nullptr) {
        call->result.setInt(player, record.*slots.integer);
    } else if (property == kAlignProperty) {
        call->result = nameValue(call, record.alignName());
    } else if (property == kLetterSpacingProperty) {
        call->result.setDouble(player, record.letterSpacing);
    } else if (property == kTabStopsProperty) {
        ScriptObject* stops = player->newArray(0);
        if (stops == nullptr)
            return;
        call->result.setObject(stops);
        for (const int32_t stop : record.tabStops) {
            ScriptAtom element;
            element.setInt(player, stop);
            stops->pushElement(element, 0);
        }
    }
}

// The integer a size, margin or the like stores: the value's integer before
// the rounding version, else the number rounded half to even.
int32_t storedInteger(NativeCallInfo* call, ScriptAtom value) {
    if (contentVersion(call) < kRoundingVersion)
        return call->player->atomToInt(value);
    return roundHalfEven(call->player->atomToNumber(value, 0));
}

void writeTabStops(NativeCallInfo* call, TextFormatData& record, ScriptAtom value) {
    ScriptObject* array = value.objectValue();
    if (array == nullptr)
        return;
    const int32_t length = array->getArrayLength();
    if (length <= 0) {
        record.tabStops.clear();
        record.tabStops.shrink_to_fit();
        return;
    }
    std::vector<int32_t> stops;
    stops.reserve(size_t(length));
    for (int32_t index = 0; index < length; index++) {
        ScriptAtom element;
        array->getElement(index, &element);
        stops.push_back(storedInteger(call, element));
    }
    record.setTabStops(std::move(stops));
}

void writeProperty(NativeCallInfo* call, TextFormatData& record, intptr_t property) {
    CorePlayer* player = call->player;
    if (!hasArguments(call, 1))
        return;
    const ScriptAtom value = call->argv[0];
    const PropertySlots slots = slotsOf(property);
    if (property == kDisplayProperty) {
        const std::string name = eightBitText(call, value);
        record.display = name == "inline" ? TextFormatData::kInline
                         : name == "none" ? TextFormatData::kNone
                                          : TextFormatData::kBlock;
        return;
    }
    if (property == kAlignProperty) {
        record.setAlign(eightBitText(call, value).c_str());
        return;
    }
    if (!givenValue(value)) {
        record.mark(slots.flag, false);
        return;
    }
    const bool rounding = contentVersion(call) >= kRoundingVersion;
    switch (property) {
        case kFontProperty: {
            const std::u16string units = unitsOfValue(player, value);
            record.setFont(units.data(), units.size());
            return;
        }
        case kSizeProperty:
            record.size = storedInteger(call, value);
            break;
        case kLeftMarginProperty:
        case kRightMarginProperty:
            record.*slots.integer = std::max(storedInteger(call, value), 0);
            break;
        case kIndentProperty:
        case kLeadingProperty:
        case kBlockIndentProperty: {
            const int32_t stored = storedInteger(call, value);
            record.*slots.integer = rounding ? stored : std::max(stored, 0);
            break;
        }
        case kColorProperty:
            record.color = player->atomToInt(value);
            break;
        case kTabStopsProperty:
            writeTabStops(call, record, value);
            return;
        case kLetterSpacingProperty:
            record.letterSpacing = player->atomToNumber(value, 0);
            break;
        default:
            if (slots.boolean != nullptr)
                record.*slots.boolean = player->atomToBool(value);
            else if (slots.text != nullptr)
                record.*slots.text = unitsOfValue(player, value);
            break;
    }
    record.mark(slots.flag, true);
}

// The constructor's arguments in order, each setting one attribute.
void takeConstructorArguments(NativeCallInfo* call, TextFormatData& record) {
    CorePlayer* player = call->player;
    const auto given = [call](int32_t index) { return index < call->argc && givenValue(call->argv[index]); };
    using D = TextFormatData;
    if (given(0)) {
        const std::u16string units = unitsOfValue(player, call->argv[0]);
        record.setFont(units.data(), units.size());
    }
    const auto integer = [&](int32_t index, int32_t D::*slot, uint32_t flag) {
        if (given(index)) {
            record.*slot = player->atomToInt(call->argv[index]);
            record.mark(flag, true);
        }
    };
    const auto boolean = [&](int32_t index, bool D::*slot, uint32_t flag) {
        if (given(index)) {
            record.*slot = player->atomToBool(call->argv[index]);
            record.mark(flag, true);
        }
    };
    const auto text = [&](int32_t index, std::u16string D::*slot, uint32_t flag) {
        if (given(index)) {
            record.*slot = unitsOfValue(player, call->argv[index]);
            record.mark(flag, true);
        }
    };
    integer(1, &D::size, D::kSize);
    integer(2, &D::color, D::kColor);
    boolean(3, &D::bold, D::kBold);
    boolean(4, &D::italic, D::kItalic);
    boolean(5, &D::underline, D::kUnderline);
    text(6, &D::url, D::kUrl);
    text(7, &D::target, D::kTarget);
    if (given(8))
        record.setAlign(eightBitText(call, call->argv[8]).c_str());
    integer(9, &D::leftMargin, D::kLeftMargin);
    integer(10, &D::rightMargin, D::kRightMargin);
    integer(11, &D::indent, D::kIndent);
    integer(12, &D::leading, D::kLeading);
    if (given(13)) {
        record.letterSpacing = player->atomToNumber(call->argv[13], 0);
        record.mark(D::kLetterSpacing, true);
    }
    boolean(14, &D::kerning, D::kKerning);
}

void constructFormat(NativeCallInfo* call) {
    ScriptObject* self = call->construct ? call->thisAtom.objectValue() : nullptr;
    if (self == nullptr)
        return;
    initTextFormatObject(call, self);
    auto* record = new TextFormatData();
    giveTextFormatRecord(self, record);
    takeConstructorArguments(call, *record);
}

}  // namespace

void initTextFormatObject(const NativeCallInfo* call, ScriptObject* object) {
    object->setKind(kTextFormatKind);
    object->addNativeProperties(
        contentVersion(call) >= kRoundingVersion ? kPropertiesFrom8 : kPropertiesBefore8,
        &TextFormatNatives::dispatch, 1);
    call->player->defineNativeFunction(object, "getTextExtent", &TextFormatNatives::dispatch, kGetTextExtent);
}

void giveTextFormatRecord(ScriptObject* object, TextFormatData* record) {
    object->setNativeData(record);
    object->setNativeDataDestructor(&deleteRecord);
}

TextFormatData* textFormatRecordOf(ScriptObject* object) {
    if (object == nullptr || object->kind() != kTextFormatKind)
        return nullptr;
    const AuxiliaryData* data = object->auxiliaryData();
    return data != nullptr ? static_cast<TextFormatData*>(data->nativeData()) : nullptr;
}

void TextFormatNatives::dispatch(NativeCallInfo* call) {
    if (call->methodIndex == kFormatConstruct) {
        constructFormat(call);
        return;
    }
    TextFormatData* record = textFormatRecordOf(call->thisAtom.objectValue());
    if (record == nullptr)
        return;
    if (call->methodIndex == kGetTextExtent) {
        measureTextExtent(call, *record);
        return;
    }
    const intptr_t property = (call->methodIndex - 1) / 2;
    if (call->methodIndex < 1 || property >= kPropertyCount)
        return;
    if (call->methodIndex % 2 == 1)
        readProperty(call, *record, property);
    else
        writeProperty(call, *record, property);
}
