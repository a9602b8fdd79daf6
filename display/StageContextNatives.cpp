// The Stage's natives about the player's context menu, the soft keyboard
// and the display context.
#include <string>

#include "display/DisplayList.h"
#include "display/StageObject.h"
#include "display/geom/ScriptGeometry.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "player/util/DisplayContext.h"
#include "player/view/View.h"
#include "vm/objects/BuiltinClassTable.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorContextNotReady = 2099;

}  // namespace

bool StageObject::get_showDefaultContextMenu() {
    requireOwnerPermissions();
    return displayList() != nullptr && displayList()->showMenu();
}

void StageObject::set_showDefaultContextMenu(bool show) {
    requireOwnerPermissions();
    DisplayList* list = displayList();
    if (list == nullptr || list->showMenu() == show)
        return;
    list->setShowMenu(show);
    playerCore()->player()->handleFSCommand("FSCommand:showmenu", show ? "true" : "false");
}

Nerith::ScriptInstance* StageObject::get_softKeyboardRect() {
    if (m_softKeyboardRect.value() != nullptr)
        return m_softKeyboardRect.value();
    return newScriptRectangle(PlayerToplevel::of(this), 0, 0, 0, 0);
}

Nerith::String* StageObject::get_displayContextInfo() {
    if (!playerCore()->player()->isRootFromMakerDomain())
        return nullptr;
    coreplayer::View* v = view();
    DisplayContext* context = v != nullptr ? v->existingDisplayContext() : nullptr;
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (context == nullptr)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassError, kErrorContextNotReady);
    std::string text;
    if (!context->describe(text))
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassError, kErrorOperationFailed);
    return playerCore()->internStringUTF8(text.c_str(), int32_t(text.size()));
}

}  // namespace PlayerScript
