#include "player/url/LevelNames.h"

#include <string>

#include "content/ScriptPlayer.h"
#include "player/CorePlayer.h"
#include "player/util/StringRep16.h"

namespace {

char16_t lowerAscii(char16_t unit) {
    return unit >= u'A' && unit <= u'Z' ? char16_t(unit + 32) : unit;
}

// The text after `prefix`, or null when the text does not start with it.
const char16_t* afterPrefix(const char16_t* text, const char* prefix, bool caseSensitive) {
    for (; *prefix != 0; prefix++, text++) {
        const char16_t expected = char16_t(uint8_t(*prefix));
        if (caseSensitive ? *text != expected : lowerAscii(*text) != lowerAscii(expected))
            return nullptr;
    }
    return text;
}

bool isDigit(char16_t unit) {
    return unit >= u'0' && unit <= u'9';
}

// An optional "-", digits with at most one ".", then the end or one "/" that
// ends the text.
bool isLevelNumberText(const char16_t* rest) {
    if (*rest == u'-')
        rest++;
    bool digits = false;
    bool dot = false;
    for (; *rest != 0 && *rest != u'/'; rest++) {
        if (isDigit(*rest))
            digits = true;
        else if (*rest == u'.' && !dot)
            dot = true;
        else
            return false;
    }
    return digits && (*rest == 0 || rest[1] == 0);
}

// The decimal value of an optional "-" and the digits up to the first other
// unit; -1 when it leaves the int32 range.
int32_t leadingLevelValue(const char16_t* rest) {
    const bool negative = *rest == u'-';
    if (negative)
        rest++;
    int64_t value = 0;
    for (; isDigit(*rest); rest++) {
        value = value * 10 + (*rest - u'0');
        if (value > int64_t(INT32_MAX) + (negative ? 1 : 0))
            return -1;
    }
    return int32_t(negative ? -value : value);
}

}  // namespace

int32_t levelNumberOfText16(const char16_t* text, bool noValidation, CorePlayer* player) {
    if (text == nullptr)
        return -1;
    const ScriptPlayer* governing = player != nullptr ? player->versionPlayer() : nullptr;
    const bool caseSensitive = governing != nullptr && governing->isCaseSensitive();
    const char16_t* rest = afterPrefix(text, "_zarvo", caseSensitive);
    if (rest == nullptr)
        rest = afterPrefix(text, "_level", caseSensitive);
    if (rest == nullptr)
        return -1;
    if (!noValidation && !isLevelNumberText(rest))
        return -1;
    return leadingLevelValue(rest);
}

int32_t parseLevelNumber(const char* text, bool lenient, CorePlayer* player) {
    if (text == nullptr)
        return -1;
    std::u16string units;
    for (const char* p = text; *p != 0; p++)
        units.push_back(char16_t(uint8_t(*p)));
    return levelNumberOfText16(units.c_str(), lenient, player);
}

int32_t levelNumberOfAtom(ScriptAtom value, bool noValidation, CorePlayer* player) {
    StringRep16* record = value.isString() ? value.stringRecord() : nullptr;
    if (record == nullptr)
        return -1;
    return levelNumberOfText16(record->getUTF16(), noValidation, player);
}
