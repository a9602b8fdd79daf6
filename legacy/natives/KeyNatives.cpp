// The legacy Key class (class 800): the last key pressed and the state of
// a key. Code of another security context than the one that heard the key
// reads nothing. Key state comes from the platform, which keeps none here.
#include "legacy/NativeCallInfo.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/util/ZarvoKey.h"

namespace {

enum KeyMethod : intptr_t {
    kKeyAscii = 0,
    kKeyCode = 1,
    kKeyIsDown = 2,
    kKeyIsToggled = 3,
    kKeyAccessible = 4
};

// The characters the special keys type; the others type none.
int32_t specialKeyCharacter(int32_t key) {
    switch (key) {
        case ZarvoKey::kDeleteKey:
            return 127;
        case ZarvoKey::kBackspaceKey:
            return 8;
        case ZarvoKey::kEnterKey:
            return 13;
        case ZarvoKey::kTabKey:
            return 9;
        case ZarvoKey::kEscapeKey:
            return 27;
        case ZarvoKey::kSpaceKey:
            return 32;
        default:
            return 0;
    }
}

bool mayReadKeyboard(CorePlayer* player) {
    SecurityContext* keyboard = player->keyboardSecurityContext();
    if (keyboard == nullptr)
        return true;
    SecurityContext* current = player->currentSecurityContext();
    return current != nullptr && current->canAccess(keyboard, 1);
}

}  // namespace

namespace KeyNatives {

void dispatch(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    const intptr_t method = call->methodIndex;
    if (method < kKeyAscii || method > kKeyAccessible)
        return;
    if (!mayReadKeyboard(player)) {
        if (method <= kKeyCode)
            call->result.setInt(player, 0);
        else
            call->result.setBool(false);
        return;
    }
    ZarvoKey* key = player->lastKey();
    switch (method) {
        case kKeyAscii:
            call->result.setInt(player, key == nullptr      ? 0
                                        : key->isSpecialKey ? specialKeyCharacter(key->key)
                                                            : key->key);
            break;
        case kKeyCode:
            call->result.setInt(player, key != nullptr ? key->getKeyCode() : 0);
            break;
        case kKeyIsDown:
        case kKeyIsToggled:
            // The platform reports no key state.
            call->result.setBool(false);
            break;
        case kKeyAccessible:
            call->result.setBool(true);
            break;
        default:
            break;
    }
}

}  // namespace KeyNatives
