// ZarvoKey: the player's record of a key event, as the platform reports it,
// and the key code that script sees for it (the codes of a US keyboard,
// computed on first request and remembered).
#pragma once

#include <cstdint>

struct ZarvoKey {
    static constexpr int32_t kUncomputed = -1;

    // The platform's numbers of the special keys the player itself acts on.
    static constexpr int32_t kLeftKey = 1, kRightKey = 2, kDeleteKey = 6, kBackspaceKey = 8, kEnterKey = 13,
                             kUpKey = 14, kDownKey = 15, kTabKey = 18, kEscapeKey = 19, kSpaceKey = 32;

    // The platform's flag bytes in their order: the special-key flag, four
    // more, the keypad flag, two more.
    ZarvoKey(int32_t key, bool isSpecialKey, const bool (&flags)[4], bool isKeypad,
             const bool (&moreFlags)[2], int32_t value);

    // See the .cpp for the mapping. A special key without a code gives -1
    // and is not remembered, so it is computed again next time.
    int32_t getKeyCode();

    // A character code, or a special-key number when isSpecialKey.
    int32_t key;
    int32_t keyCode = kUncomputed;
    bool isSpecialKey;
    bool flags[4];
    bool isKeypad;
    bool moreFlags[2];
    int32_t value;
};
