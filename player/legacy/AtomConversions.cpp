// The conversions of legacy values that depend on the content version:
// boolean and 8-bit text. They are the player's operations (the running
// code and the root movie decide).
#include <cmath>

#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "legacy/ActionScriptStack.h"
#include "legacy/AuxiliaryData.h"
#include "legacy/ScriptAtom.h"
#include "legacy/ScriptObject.h"
#include "player/ActionContext.h"
#include "player/CorePlayer.h"
#include "player/util/NumberText.h"
#include "player/util/PlayerCString.h"
#include "player/util/StringRep16.h"
#include "player/util/ZarvoString.h"

namespace {

// The text the object's "toString" method gives, or null when it gives no
// string.
char* textFromToString(CorePlayer* player, ScriptObject* object) {
    ActionScriptStack& stack = player->legacyStack(0);
    const uint32_t top = stack.top();
    const ScriptAtom name = player->cStringToStringAtom("toString", player->getContentVersion());
    if (player->callFunction(object, nullptr, name, 0, false, nullptr, 0, false) != 0)
        player->processActionQueues(0);
    const ScriptAtom result = stack.top() > top ? stack.pop() : ScriptAtom::undefined();
    stack.popTo(top);
    return result.isString() ? result.toCStringCopy() : nullptr;
}

char* objectText(CorePlayer* player, ScriptObject* object) {
    if (object->kind() == kObjectKindString) {
        if (auto* record = static_cast<StringRep16*>(object->auxiliaryData()->nativeData()))
            return ScriptAtom::ofString(record).toCStringCopy();
    }
    if (char* text = textFromToString(player, object))
        return text;
    return playerStrDup(object->isFunction() ? "[type Function]" : "[type Object]");
}

char* clipText(CorePlayer* player, ScriptAtom clip) {
    ScriptThread* timeline = clip.getScriptThread();
    if (timeline == nullptr)
        return playerStrDup("");
    ZarvoString path;
    player->getTargetPath(&path, timeline, '.', 0);
    return playerStrDup(path.c_str() != nullptr ? path.c_str() : "");
}

bool rootIsSwf7OrLater(CorePlayer* player) {
    return player->rootPlayer()->getSwfVersion() >= 7;
}

}  // namespace

bool CorePlayer::atomToBool(ScriptAtom value) {
    switch (value.kind()) {
        case ScriptAtom::kKindInteger:
        case ScriptAtom::kKindNumber: {
            const double number = value.getNumber();
            return !std::isnan(number) && number != 0;
        }
        case ScriptAtom::kKindMovieClip:
        case ScriptAtom::kKindObject:
            return true;
        case ScriptAtom::kKindString:
        case ScriptAtom::kKindName: {
            if (rootIsSwf7OrLater(this))
                return !value.stringRecord()->isEmpty();
            const double number = atomToNumber(value, 0);
            return !std::isnan(number) && number != 0;
        }
        case ScriptAtom::kKindBoolean:
            return value.booleanValue();
        default:
            return false;
    }
}

char* CorePlayer::atomToCString(ScriptAtom value) {
    char* text = nullptr;
    switch (value.kind()) {
        case ScriptAtom::kKindInteger:
            text = intToStringRadix(value.integerValue(), 10);
            break;
        case ScriptAtom::kKindNumber:
            text = numberToCString(value.getNumber());
            break;
        case ScriptAtom::kKindUndefined:
            text = playerStrDup(rootIsSwf7OrLater(this) ? "undefined" : "");
            break;
        case ScriptAtom::kKindMovieClip:
            text = clipText(this, value);
            break;
        case ScriptAtom::kKindObject:
            text = objectText(this, value.objectValue());
            break;
        case ScriptAtom::kKindString:
        case ScriptAtom::kKindName:
            text = value.toCStringCopy();
            break;
        case ScriptAtom::kKindNull:
            text = playerStrDup("null");
            break;
        case ScriptAtom::kKindBoolean: {
            const ActionContext* context = actionContext();
            const bool early = context != nullptr && context->earlyContent;
            text = playerStrDup(value.booleanValue() ? (early ? "1" : "true") : (early ? "0" : "false"));
            break;
        }
    }
    return text != nullptr ? text : playerStrDup("");
}

bool CorePlayer::isSwf8OrLater() {
    // The running code's version, else the root movie's.
    return getContentVersion() > 7;
}
