// String (class 251): the legacy String methods over UTF-16 string records.
// Positions and lengths count code units; ranges are computed in 64 bits.
#include <cmath>
#include <cstring>
#include <string>

#include "content/ScriptThread.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/NativeDispatchers.h"
#include "legacy/natives/SliceRange.h"
#include "player/CorePlayer.h"
#include "player/util/StringRep16.h"
#include "player/util/ZarvoString16.h"

namespace {

enum StringMethod : intptr_t {
    kStringConstruct = 0,
    kStringValueOf = 1,
    kStringToString = 2,
    kStringToUpperCase = 3,
    kStringToLowerCase = 4,
    kStringCharAt = 5,
    kStringCharCodeAt = 6,
    kStringConcat = 7,
    kStringIndexOf = 8,
    kStringLastIndexOf = 9,
    kStringSlice = 10,
    kStringSubstring = 11,
    kStringSplit = 12,
    kStringSubstr = 13,
    kStringFromCharCode = 14,
};

// The member "length" of a String object: not enumerated, not deleted.
constexpr uint32_t kStringLengthFlags = kMemberDontEnum | kMemberDontDelete;

bool isStringArgumentPresent(NativeCallInfo* call, int32_t index) {
    return index < call->argc && !call->argv[index].isUndefined();
}

StringRep16* stringUnitsOf(NativeCallInfo* call, int64_t start, int64_t end, StringRep16* text) {
    return ZarvoString16(text).substring(call->player->recordHost(), int32_t(start), int32_t(end)).record();
}

// Whether the units of `text` at `position` are those of `search`.
bool unitsMatchAt(StringRep16* text, int64_t position, StringRep16* search) {
    return std::memcmp(text->getUTF16() + position, search->getUTF16(), size_t(search->length()) * 2) == 0;
}

void constructString(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    StringRep16* text = call->argc > 0 ? player->atomToStringRep(call->argv[0]) : player->emptyString();
    if (!call->construct) {
        call->result.setStringRep(text);
        return;
    }
    const ScriptAtom self = call->thisAtom.unwrapped();
    ScriptObject* object = self.isObject() ? self.objectValue() : nullptr;
    if (object == nullptr)
        return;
    object->setNativeDataObject(text);
    object->setKind(kObjectKindString);
    ScriptAtom length;
    length.setInt(player, text->length());
    object->setMemberByName("length", length, kStringLengthFlags);
}

double codeUnitAt(NativeCallInfo* call, StringRep16* text) {
    const int32_t index = call->argc > 0 ? call->player->atomToInt(call->argv[0]) : 0;
    if (text->length() > 0 || index < 0)
        return text->charCodeAt(index);
    return call->player->getContentVersion() >= 6 ? NAN : 0;
}

void findText(NativeCallInfo* call, StringRep16* text, bool last) {
    if (call->argc == 0)
        return;
    StringRep16* search = call->player->atomToStringRep(call->argv[0]);
    const int64_t finalPosition = int64_t(text->length()) - search->length();
    int64_t found = -1;
    if (!last) {
        const int64_t start = isStringArgumentPresent(call, 1) ? call->player->atomToInt(call->argv[1]) : 0;
        for (int64_t j = start < 0 ? 0 : start; j <= finalPosition && found < 0; j++) {
            if (unitsMatchAt(text, j, search))
                found = j;
        }
    } else {
        const int64_t start = isStringArgumentPresent(call, 1) ? call->player->atomToInt(call->argv[1]) : finalPosition;
        for (int64_t j = start < finalPosition ? start : finalPosition; j >= 0 && found < 0; j--) {
            if (unitsMatchAt(text, j, search))
                found = j;
        }
    }
    call->result.setInt(call->player, int32_t(found));
}

void extractRange(NativeCallInfo* call, StringRep16* text, intptr_t method) {
    if (call->argc == 0)
        return;
    const int64_t length = text->length();
    const int64_t start = call->player->atomToInt(call->argv[0]);
    const int64_t second = isStringArgumentPresent(call, 1) ? call->player->atomToInt(call->argv[1]) : length;
    const SliceRange range = method == kStringSlice       ? sliceRange(start, second, length)
                             : method == kStringSubstring ? substringRange(start, second, length)
                                                          : substrRange(start, second, length);
    call->result.setStringRep(stringUnitsOf(call, range.start, range.end, text));
}

// The pieces of split, appended while the limit allows.
class SplitPieces {
public:
    SplitPieces(NativeCallInfo* call, ScriptObject* array, StringRep16* text)
        : m_call(call), m_array(array), m_text(text) {
        if (isStringArgumentPresent(call, 1)) {
            m_limited = true;
            m_limit = call->player->atomToInt(call->argv[1]);
        }
    }
    // False once the limit is reached.
    bool add(int64_t start, int64_t end) {
        if (m_limited && m_array->getArrayLength() >= m_limit)
            return false;
        m_array->pushElement(ScriptAtom::ofString(stringUnitsOf(m_call, start, end, m_text)), 0);
        return true;
    }

private:
    NativeCallInfo* m_call;
    ScriptObject* m_array;
    StringRep16* m_text;
    bool m_limited = false;
    int32_t m_limit = 0;
};

void splitText(NativeCallInfo* call, StringRep16* text) {
    CorePlayer* player = call->player;
    call->result.setNewArray(player);
    ScriptObject* array = call->result.objectValue();
    if (array == nullptr)
        return;
    array->setArrayLength(0, true);
    // Content before SWF 6 splits on single units only.
    const bool oldMode = call->timeline != nullptr && call->timeline->scriptPlayer() != nullptr &&
                         player->getContentVersion() < 6;
    const bool separatorGiven = isStringArgumentPresent(call, 0);
    StringRep16* separator = separatorGiven ? player->atomToStringRep(call->argv[0]) : nullptr;
    const int64_t length = text->length();
    SplitPieces pieces(call, array, text);
    if (oldMode && separatorGiven && separator->isEmpty()) {
        pieces.add(0, length);
        return;
    }
    if (!oldMode && length == 0) {
        if (!(separatorGiven && separator->isEmpty()))
            pieces.add(0, 0);
        return;
    }
    if (!oldMode && !separatorGiven) {
        pieces.add(0, length);
        return;
    }
    if (separator == nullptr)
        separator = player->atomToStringRep(player->cStringToStringAtom(",", player->getContentVersion()));
    const int64_t separatorLength = separator->length();
    const char16_t* units = text->getUTF16();
    if (!oldMode && separatorLength == 0) {
        for (int64_t k = 0; k < length; k++) {
            if (!pieces.add(k, k + 1))
                return;
        }
        return;
    }
    int64_t start = 0;
    for (int64_t k = 0; k <= length;) {
        const bool match = k < length && (oldMode ? separatorLength == 1 && units[k] == separator->getUTF16()[0]
                                                  : k + separatorLength <= length && unitsMatchAt(text, k, separator));
        if (k == length || match) {
            if (!pieces.add(start, k) || k == length)
                return;
            const int64_t step = oldMode ? 1 : separatorLength;
            start = k + step;
            k += step;
        } else {
            k++;
        }
    }
}

void textFromCharCodes(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    if (player->getContentVersion() >= 6) {
        std::u16string units;
        for (int32_t i = 0; i < call->argc; i++)
            units += char16_t(player->atomToInt(call->argv[i]) & 0xFFFF);
        call->result.setStringRep(
            StringRep16::fromUTF16N(player->recordHost(), units.c_str(), int32_t(units.size()), 6));
        return;
    }
    // Before SWF 6: system code page bytes, a unit above 255 as its high
    // byte then its low byte.
    std::string bytes;
    for (int32_t i = 0; i < call->argc; i++) {
        const uint32_t unit = uint32_t(player->atomToInt(call->argv[i])) & 0xFFFF;
        if (unit >= 256)
            bytes += char(unit >> 8);
        bytes += char(unit & 0xFF);
    }
    call->result.setStringRep(StringRep16::fromCString(player->recordHost(), bytes.c_str(), 5));
}

}  // namespace

void StringNatives::dispatch(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    if (call->methodIndex == kStringConstruct) {
        constructString(call);
        return;
    }
    if (call->methodIndex == kStringFromCharCode) {
        textFromCharCodes(call);
        return;
    }
    if (call->methodIndex < kStringValueOf || call->methodIndex > kStringSubstr)
        return;
    const ScriptAtom self = call->thisAtom.unwrapped();
    if (call->methodIndex == kStringToString && self.isObject() && self.objectValue()->kind() != kObjectKindString)
        return;
    StringRep16* text = player->atomToStringRep(call->thisAtom);
    switch (call->methodIndex) {
        case kStringValueOf:
        case kStringToString:
            call->result.setStringRep(text);
            break;
        case kStringToUpperCase:
            call->result.setStringRep(ZarvoString16(text).toUpperCase().record());
            break;
        case kStringToLowerCase:
            call->result.setStringRep(ZarvoString16(text).toLowerCase().record());
            break;
        case kStringCharAt: {
            const int64_t index = call->argc > 0 ? player->atomToInt(call->argv[0]) : 0;
            const bool inside = index >= 0 && index < text->length();
            call->result.setStringRep(inside ? stringUnitsOf(call, index, index + 1, text) : player->emptyString());
            break;
        }
        case kStringCharCodeAt:
            call->result.setDouble(player, codeUnitAt(call, text));
            break;
        case kStringConcat: {
            ZarvoString16 joined(text);
            for (int32_t i = 0; i < call->argc; i++)
                StringRep16::concat(joined, ZarvoString16(player->atomToStringRep(call->argv[i])));
            call->result.setStringRep(joined.record());
            break;
        }
        case kStringIndexOf:
        case kStringLastIndexOf:
            findText(call, text, call->methodIndex == kStringLastIndexOf);
            break;
        case kStringSplit:
            splitText(call, text);
            break;
        default:
            extractRange(call, text, call->methodIndex);
            break;
    }
}
