// CorePlayer's key events: "keyDown" and "keyUp" go to the object holding
// the keyboard focus (the stage without one) and bubble to the stage; a
// key press reaches the legacy buttons that wait for that key, then the
// focus keys, then, as typed text, the focused object's "textInput"
// listeners, and last the text field holding the caret.
#include "PlayerLibraryConstants.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/DisplayList.h"
#include "display/InteractiveObject.h"
#include "display/SObject.h"
#include "player/CorePlayer.h"
#include "player/input/PointerTargets.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/events/InputEventDispatch.h"
#include "player/script/events/PlayerClassCheck.h"
#include "player/util/ZarvoKey.h"
#include "text/field/FocusedFieldKeys.h"

namespace {


// Whether a key types text: a character that is no control code, without
// the command modifier (such keys run commands; the record's modifiers are
// shift, control, option and command).
bool typesText(const ZarvoKey& key) {
    return !key.isSpecialKey && key.key >= 0x20 && key.key != 0x7F && key.key <= 0xFFFF && !key.flags[3];
}

}  // namespace

uint32_t CorePlayer::keyCharCode(const ZarvoKey& key) {
    if (!key.isSpecialKey)
        return uint32_t(key.key);
    switch (key.key) {
        case ZarvoKey::kDeleteKey:
            return 127;
        case ZarvoKey::kBackspaceKey:
        case ZarvoKey::kEnterKey:
        case ZarvoKey::kSpaceKey:
            return uint32_t(key.key);
        case ZarvoKey::kTabKey:
            return 9;
        case ZarvoKey::kEscapeKey:
            return 27;
        default:
            return 0;
    }
}

bool CorePlayer::dispatchKey(DisplayList* list, ZarvoKey& key, bool down, bool* defaultPrevented) {
    if (defaultPrevented != nullptr)
        *defaultPrevented = false;
    PlayerScript::PlayerAvmCore* core = pointerinput::scriptCoreOf(this);
    if (list == nullptr || core == nullptr)
        return false;
    SObject* focus = list->focusNode();
    PlayerScript::EventDispatcherObject* target = pointerinput::objectOf(focus);
    if (target == nullptr)
        target = pointerinput::objectOf(list->root());
    if (target == nullptr)
        return false;
    const int32_t keyCode = key.getKeyCode();
    bool dispatched = false;
    const bool prevented = PlayerScript::dispatchKeyboardEvent(
        target,
        core->playerString(down ? PlayerScript::kPlayerStringKeyDown : PlayerScript::kPlayerStringKeyUp),
        true, down, keyCharCode(key), uint32_t(keyCode < 0 ? 0 : keyCode), 0, &dispatched);
    if (defaultPrevented != nullptr)
        *defaultPrevented = prevented;
    return dispatched;
}

bool CorePlayer::dispatchKeyPress(DisplayList* list, ZarvoKey& key) {
    if (list == nullptr || m_paused)
        return false;
    // The content that hears the key: the focused node's, else the root's.
    SObject* focus = list->focusNode();
    ScriptThread* receiver = focus != nullptr && focus->thread() != nullptr ? focus->thread() : m_rootPlayer;
    noteKeyPress(key, receiver != nullptr && receiver->scriptPlayer() != nullptr
                          ? receiver->scriptPlayer()->securityContext()
                          : nullptr);
    if (list->runButtonKeyPress(key.key)) {
        processActionQueues(0);
        return true;
    }
    if (dispatchNavigationKey(list, key))
        return true;
    if (typesText(key) && dispatchTextInput(list, key))
        return true;
    return list->textFocus() != nullptr && typeIntoFocusedField(*list, key);
}

bool CorePlayer::dispatchTextInput(DisplayList* list, const ZarvoKey& key) {
    const char16_t unit = char16_t(key.key);
    return dispatchTextInput(list, &unit, 1);
}

bool CorePlayer::dispatchTextInput(DisplayList* list, const char16_t* units, int32_t count) {
    PlayerScript::PlayerAvmCore* core = pointerinput::scriptCoreOf(this);
    SObject* focus = list->focusNode();
    if (core == nullptr || focus == nullptr)
        return false;
    // A text field that is not for input takes no typing.
    if (focus->characterKind() == SCharacter::kEditText && !DisplayList::isInputText(focus))
        return false;
    Nerith::ScriptInstance* object = focus->scriptObject();
    if (!PlayerScript::isPlayerClassInstance(core, object,
                                             PlayerScript::PlayerLibraryAbc::InteractiveObject::kClassId))
        return false;
    return static_cast<PlayerScript::InteractiveObject*>(object)->dispatchTextInput(
        core->newStringUTF16(units, count));
}
