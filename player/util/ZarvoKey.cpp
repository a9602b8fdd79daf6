#include "player/util/ZarvoKey.h"

#include <cstddef>

namespace {

constexpr int32_t kNoKeyCode = -1;
// Keys beyond the keyboard's own codes are numbered from here.
constexpr int32_t kExtendedKeyBase = 0x1000000;

struct KeyMapping {
    int32_t from;
    int32_t code;
};

// Special keys with codes of their own: arrows, editing and lock keys, and
// the modifiers.
constexpr KeyMapping kSpecialKeys[] = {
    {1, 37},   {2, 39},  {3, 36},  {4, 35},  {5, 45},  {6, 46},   {7, 12},   {8, 8},    {13, 13},
    {14, 38},  {15, 40}, {16, 33}, {17, 34}, {18, 9},  {19, 27},  {22, 19},  {23, 20},  {24, 144},
    {25, 145}, {32, 32}, {56, 91}, {57, 92}, {58, 93}, {101, 16}, {102, 17}, {103, 15}, {104, 18},
};

// The punctuation of a US keyboard, both characters of each key; the shifted
// digits type on the digit keys.
constexpr KeyMapping kCharacterKeys[] = {
    {')', '0'}, {'!', '1'}, {'@', '2'},  {'#', '3'}, {'$', '4'}, {'%', '5'}, {'^', '6'},  {'&', '7'},
    {'*', '8'}, {'(', '9'}, {';', 186},  {':', 186}, {'=', 187}, {'+', 187}, {',', 188},  {'<', 188},
    {'-', 189}, {'_', 189}, {'.', 190},  {'>', 190}, {'/', 191}, {'?', 191}, {'`', 192},  {'~', 192},
    {'[', 219}, {'{', 219}, {'\\', 220}, {'|', 220}, {']', 221}, {'}', 221}, {'\'', 222}, {'"', 222},
};

template <size_t N>
int32_t mapKey(const KeyMapping (&table)[N], int32_t key, int32_t otherwise) {
    for (const KeyMapping& mapping : table) {
        if (mapping.from == key)
            return mapping.code;
    }
    return otherwise;
}

int32_t specialKeyCode(int32_t key) {
    if (key >= 41 && key <= 55)  // the function keys
        return key + 71;
    if (key >= 59 && key <= 90)
        return kExtendedKeyBase + (key - 59);
    return mapKey(kSpecialKeys, key, kNoKeyCode);
}

int32_t keypadKeyCode(int32_t key) {
    if (key >= '0' && key <= '9')
        return key + 48;
    if (key >= '*' && key <= '/')  // * + , - . /
        return key + 64;
    return 0;
}

// The key of a US keyboard that types the character; other values are their
// own codes.
int32_t characterKeyCode(int32_t key) {
    if (key >= 'a' && key <= 'z')
        return key - 'a' + 'A';
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return key;
    return mapKey(kCharacterKeys, key, key);
}

}  // namespace

ZarvoKey::ZarvoKey(int32_t key, bool isSpecialKey, const bool (&flags)[4], bool isKeypad,
                   const bool (&moreFlags)[2], int32_t value)
    : key(key),
      isSpecialKey(isSpecialKey),
      flags{flags[0], flags[1], flags[2], flags[3]},
      isKeypad(isKeypad),
      moreFlags{moreFlags[0], moreFlags[1]},
      value(value) {}

int32_t ZarvoKey::getKeyCode() {
    if (keyCode != kUncomputed)
        return keyCode;
    int32_t code;
    if (isSpecialKey) {
        code = specialKeyCode(key);
        if (code == kNoKeyCode)
            return kNoKeyCode;
    } else if (isKeypad) {
        code = keypadKeyCode(key);
    } else {
        code = characterKeyCode(key);
    }
    keyCode = code;
    return code;
}
