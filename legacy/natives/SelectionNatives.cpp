// Selection (class 600): the keyboard focus as legacy script sees it, and
// the selection of the text field that holds the caret.
#include <algorithm>
#include <string>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "legacy/natives/NativeTextSupport.h"
#include "player/CorePlayer.h"
#include "player/util/ZarvoString.h"
#include "text/field/RichEdit.h"

namespace {

enum SelectionMethod : intptr_t {
    kGetBeginIndex = 0,
    kGetEndIndex = 1,
    kGetCaretIndex = 2,
    kGetFocus = 3,
    kSetFocus = 4,
    kSetSelection = 5,
};

// From this version named objects report their own path, and clips must
// want the focus to take it.
constexpr int kNamedFocusVersion = 6;

bool isClipKind(int32_t kind) {
    return kind == SCharacter::kSprite || kind == SCharacter::kEngineSprite;
}

RichEdit* focusedField(CorePlayer* player) {
    DisplayList* list = player->displayList();
    SObject* node = list != nullptr ? list->textFocus() : nullptr;
    return node != nullptr ? RichEdit::forNode(node) : nullptr;
}

void selectionIndex(NativeCallInfo* call, intptr_t method) {
    RichEdit* field = focusedField(call->player);
    int32_t index = -1;
    if (field != nullptr) {
        const int32_t first = field->selectionStart();
        const int32_t second = field->selectionEnd();
        index = method == kGetBeginIndex ? std::min(first, second)
                : method == kGetEndIndex ? std::max(first, second)
                                         : second;
    }
    call->result.setInt(call->player, index);
}

ScriptThread* ownTimeline(SObject* node) {
    ScriptThread* timeline = node != nullptr ? node->thread() : nullptr;
    return timeline != nullptr && timeline->rootNode() == node ? timeline : nullptr;
}

void answerDotPath(NativeCallInfo* call, SObject* node) {
    ScriptThread* timeline = ownTimeline(node);
    ZarvoString path;
    if (timeline == nullptr || !call->player->getTargetPath(&path, timeline, '.', 0) ||
        path.c_str() == nullptr)
        return;
    call->result.setCString(call->player, path.c_str(), node->swfVersion());
}

DisplayList* callingDisplayList(NativeCallInfo* call) {
    ScriptThread* timeline = call->timeline != nullptr ? call->timeline : call->player->rootPlayer();
    SObject* node = timeline != nullptr ? timeline->rootNode() : nullptr;
    DisplayList* list = node != nullptr ? node->getDisplayList() : nullptr;
    return list != nullptr ? list : call->player->displayList();
}

void getFocus(NativeCallInfo* call) {
    call->result.setNull();
    DisplayList* list = callingDisplayList(call);
    if (list == nullptr)
        return;
    if (SObject* focus = list->focusNode()) {
        // A field bound to a variable would name the variable instead;
        // no field is bound yet.
        if (!focus->name().empty() && focus->swfVersion() >= kNamedFocusVersion)
            answerDotPath(call, focus);
        return;
    }
    SObject* keyboard = list->tabFocus();
    if (keyboard == nullptr || list->tabFocusBounds().isEmpty())
        return;
    for (SObject* up = keyboard->parent(); up != nullptr; up = up->parent()) {
        if (isClipKind(up->characterKind())) {
            answerDotPath(call, up);
            return;
        }
    }
}

SObject* firstTextField(SObject* top) {
    if (top->characterKind() == SCharacter::kEditText)
        return top;
    for (SObject* child = top->firstChild(); child != nullptr; child = child->nextSibling()) {
        if (SObject* found = firstTextField(child))
            return found;
    }
    return nullptr;
}

bool wantsFocus(CorePlayer* player, SObject* node) {
    if (node->hasMouseHandlers())
        return true;
    ScriptThread* timeline = ownTimeline(node);
    ScriptObject* object = timeline != nullptr ? player->clipObjectOf(timeline) : nullptr;
    ScriptAtom enabled;
    return object != nullptr && player->getMemberByName(object, "focusEnabled", &enabled, 0, nullptr) != 0 &&
           player->atomToBool(enabled);
}

// The node a setFocus target gives the focus to, or null when refused.
SObject* focusCandidate(NativeCallInfo* call, SObject* node) {
    const int32_t kind = node->characterKind();
    if (node->swfVersion() >= kNamedFocusVersion) {
        if (kind == SCharacter::kEditText || kind == SCharacter::kButton)
            return node;
        return isClipKind(kind) && wantsFocus(call->player, node) ? node : nullptr;
    }
    return kind == SCharacter::kButton ? node : firstTextField(node);
}

void setFocus(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    if (call->argc != 1)
        return;
    DisplayList* list = callingDisplayList(call);
    const ScriptAtom target = call->argv[0];
    if (target.isUndefined() || target.isNull()) {
        if (list != nullptr)
            player->setFocusTarget(list, nullptr, DisplayList::kFocusByRequest, 0);
        call->result.setBool(true);
        return;
    }
    call->result.setBool(false);
    ScriptThread* from = call->timeline != nullptr ? call->timeline : player->rootPlayer();
    const std::string path = eightBitText(call, target);
    ScriptThread* clip = player->findAccessibleClip(from != nullptr ? from->rootNode() : nullptr,
                                                    path.c_str(), 0, player->currentSecurityContext());
    // A path that names no clip would name a variable whose bound field
    // takes the focus; no field is bound to a variable yet.
    SObject* chosen =
        clip != nullptr && clip->rootNode() != nullptr ? focusCandidate(call, clip->rootNode()) : nullptr;
    if (chosen == nullptr || list == nullptr)
        return;
    player->setFocusTarget(list, chosen, DisplayList::kFocusByRequest, 0);
    // The platform grants every focus request.
    call->result.setBool(true);
}

}  // namespace

void SelectionNatives::dispatch(NativeCallInfo* call) {
    switch (call->methodIndex) {
        case kGetBeginIndex:
        case kGetEndIndex:
        case kGetCaretIndex:
            selectionIndex(call, call->methodIndex);
            break;
        case kGetFocus:
            getFocus(call);
            break;
        case kSetFocus:
            setFocus(call);
            break;
        case kSetSelection:
            if (RichEdit* field = call->argc == 2 ? focusedField(call->player) : nullptr)
                field->setSelection(call->player->atomToInt(call->argv[0]),
                                    call->player->atomToInt(call->argv[1]), false, false, false, false);
            break;
        default:
            break;
    }
}
