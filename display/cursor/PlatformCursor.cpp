#include "display/cursor/PlatformCursor.h"

#include "display/DisplayList.h"
#include "display/ScriptThreadListIterator.h"
#include "memory/GCBase.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerStrings.h"
#include "player/script/PlayerToplevel.h"
#include "player/view/View.h"

namespace PlayerScript {

namespace {

constexpr PlayerToplevel::EnumEntry kCursorKinds[] = {
    {"arrow", PlatformCursor::kArrow}, {"button", PlatformCursor::kButton}, {"hand", PlatformCursor::kHand},
    {"ibeam", PlatformCursor::kIbeam}, {"auto", PlatformCursor::kAuto},     {nullptr, 0},
};

CorePlayer* cursorPlayer(PlayerToplevel* toplevel) {
    return toplevel != nullptr ? toplevel->playerCore()->player() : nullptr;
}

}  // namespace

PlatformCursor* PlatformCursor::create(TXgc::GC* gc, PlayerToplevel* toplevel) {
    return new (gc, TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize)
        PlatformCursor(toplevel);
}

PlatformCursor::PlatformCursor(PlayerToplevel* toplevel) {
    m_toplevel = toplevel;
}

PlatformCursor::~PlatformCursor() = default;

bool PlatformCursor::supportsCursor() {
    CorePlayer* player = cursorPlayer(m_toplevel);
    return player != nullptr && player->hasMouseCursor();
}

void PlatformCursor::registerCursor(Nerith::String*, Nerith::ScriptInstance*) {}

void PlatformCursor::unregisterCursor(Nerith::String*) {}

bool PlatformCursor::supportsNativeCursor() {
    return false;
}

void PlatformCursor::setCursor(Nerith::String* name) {
    if (!supportsCursor())
        return;
    const int32_t kind = m_toplevel->lookupEnumString(kCursorKinds, "cursor", name);
    CorePlayer* player = cursorPlayer(m_toplevel);
    player->setCursorCode(kind);
    ScriptThreadListIterator stages(player->displayLists(), true);
    while (DisplayList* stage = stages.next()) {
        if (coreplayer::View* view = stage->view())
            view->updateCursor(kind);
    }
}

Nerith::String* PlatformCursor::nameOfPlayerKind(PlayerToplevel* toplevel) {
    CorePlayer* player = cursorPlayer(toplevel);
    int32_t kind = player->cursorCode();
    if (kind < kAuto || kind > kIbeam) {
        kind = kAuto;
        player->setCursorCode(kind);
    }
    return toplevel->lookupEnumName(kCursorKinds, "cursor", kind);
}

}  // namespace PlayerScript
