#include "text/field/FocusedFieldKeys.h"

#include "display/DisplayList.h"
#include "display/SObject.h"
#include "player/util/ZarvoKey.h"
#include "text/field/EditKeyEvent.h"
#include "text/field/RichEdit.h"

namespace {


// The key record's modifier flags are shift, control, option and command,
// in that order.
EditKeyEvent editKeyOf(const ZarvoKey& key) {
    EditKeyEvent event;
    event.commandKey = key.isSpecialKey;
    if (key.isSpecialKey)
        event.keyCode = uint8_t(key.key);
    else
        event.charCode = uint16_t(key.key);
    event.modifiers =
        uint8_t((key.flags[0] ? EditKeyEvent::kShift : 0) | (key.flags[1] ? EditKeyEvent::kControl : 0) |
                (key.flags[2] ? EditKeyEvent::kOption : 0) | (key.flags[3] ? EditKeyEvent::kCommand : 0));
    return event;
}

}  // namespace

bool typeIntoFocusedField(DisplayList& list, ZarvoKey& key) {
    SObject* node = list.focusNode();
    RichEdit* field = RichEdit::forNode(node);
    if (field == nullptr || key.key < 0 || key.key > 0xFFFF)
        return false;
    if (field->handleKey(editKeyOf(key)) == 0)
        return false;
    node->setDirty(SObject::kNeedsRedraw);
    return true;
}

bool dispatchEditCommand(DisplayList& list, FocusedEditCommand command) {
    SObject* node = list.focusNode();
    RichEdit* field = RichEdit::forNode(node);
    if (field == nullptr)
        return false;
    const char* name = nullptr;
    switch (command) {
        case FocusedEditCommand::kClear:
            name = "Clear";
            break;
        case FocusedEditCommand::kCut:
            name = "Cut";
            break;
        case FocusedEditCommand::kCopy:
            name = "Copy";
            break;
        case FocusedEditCommand::kPaste:
            name = "Paste";
            break;
        case FocusedEditCommand::kSelectAll:
            name = "SelectAll";
            break;
    }
    if (field->runEditCommand(name) == 0)
        return false;
    node->setDirty(SObject::kNeedsRedraw);
    return true;
}
