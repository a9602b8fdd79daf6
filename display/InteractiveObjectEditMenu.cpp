// The natives behind an interactive object's edit menu: its item labels
// from the runtime's interface texts, and the edit commands its items send
// to the focused object.
#include "display/DisplayList.h"
#include "display/InteractiveObject.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/RuntimeHooks.h"
#include "text/field/FocusedFieldKeys.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

struct EditCommandName {
    const char* name;
    FocusedEditCommand command;
};

constexpr EditCommandName kEditCommands[] = {
    {"cut", FocusedEditCommand::kCut},     {"copy", FocusedEditCommand::kCopy},
    {"paste", FocusedEditCommand::kPaste}, {"clear", FocusedEditCommand::kClear},
    {"selectAll", FocusedEditCommand::kSelectAll},
};

}  // namespace

Nerith::String* InteractiveObject::_getEditString(Nerith::String* key) {
    PlayerAvmCore* core = playerCore();
    RuntimeHooks* hooks = core->runtimeHooks();
    Nerith::String* text = hooks != nullptr && key != nullptr ? hooks->interfaceText(key) : nullptr;
    return text != nullptr ? text : core->emptyString();
}

void InteractiveObject::_doCommand(Nerith::String* command) {
    if (command == nullptr)
        return;
    for (const EditCommandName& entry : kEditCommands) {
        if (!command->equalsLatin1(entry.name))
            continue;
        if (DisplayList* list = playerCore()->player()->displayList())
            dispatchEditCommand(*list, entry.command);
        return;
    }
}

}  // namespace PlayerScript
