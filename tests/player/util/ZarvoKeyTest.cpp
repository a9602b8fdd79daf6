// The key codes of the player's key events.
#include <gtest/gtest.h>

#include "player/util/ZarvoKey.h"

namespace {

ZarvoKey makeKey(int32_t key, bool special, bool keypad) {
    const bool flags[4] = {};
    const bool moreFlags[2] = {};
    return ZarvoKey(key, special, flags, keypad, moreFlags, 0);
}

struct KeyCodeCase {
    int32_t key;
    bool special;
    bool keypad;
    int32_t code;
};

TEST(ZarvoKeyTest, KeyCodesFollowTheUsKeyboard) {
    const KeyCodeCase cases[] = {
        {14, true, false, 38},         // up
        {1, true, false, 37},          // left
        {18, true, false, 9},          // tab
        {41, true, false, 112},        // F1
        {55, true, false, 126},        // F15
        {59, true, false, 0x1000000},  // the first extended key
        {90, true, false, 0x1000000 + 31},
        {104, true, false, 18},   // alt
        {'5', false, true, 101},  // keypad 5
        {'*', false, true, 106},
        {'/', false, true, 111},
        {'a', false, true, 0},  // no keypad key
        {'a', false, false, 'A'},
        {'Q', false, false, 'Q'},
        {'7', false, false, '7'},
        {'@', false, false, '2'},
        {')', false, false, '0'},
        {'?', false, false, 191},
        {'"', false, false, 222},
        {'\\', false, false, 220},
        {19, false, false, 19},
        {' ', false, false, ' '},  // returned as it is
        {0x263A, false, false, 0x263A},
    };
    for (const KeyCodeCase& c : cases) {
        ZarvoKey key = makeKey(c.key, c.special, c.keypad);
        EXPECT_EQ(key.getKeyCode(), c.code)
            << "key " << c.key << (c.special ? " special" : "") << (c.keypad ? " keypad" : "");
        EXPECT_EQ(key.keyCode, c.code) << "remembered";
    }
}

TEST(ZarvoKeyTest, ASpecialKeyWithoutCodeIsNotRemembered) {
    ZarvoKey key = makeKey(200, true, false);
    EXPECT_EQ(key.keyCode, ZarvoKey::kUncomputed);
    EXPECT_EQ(key.getKeyCode(), -1);
    EXPECT_EQ(key.keyCode, ZarvoKey::kUncomputed) << "computed again next time";
    key.keyCode = 77;
    EXPECT_EQ(key.getKeyCode(), 77) << "a computed code is returned at once";
}

}  // namespace
