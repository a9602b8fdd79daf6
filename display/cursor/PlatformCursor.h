// PlatformCursor: the cursor manager behind zarvo.ui.Mouse, made for the
// class by the player. It chooses the player's cursor kind and has every
// view of the player show it; on a platform without a pointer cursor (the
// player's platform answers hasMouseCursor false, as here) it does
// nothing. A platform with cursors (tests) derives from it and answers
// supportsCursor true.
#pragma once

#include <cstdint>

#include "memory/GCMember.h"
#include "memory/GCObject.h"

namespace Nerith {
class ScriptInstance;
class String;
}  // namespace Nerith

namespace TXgc {
class GC;
}

namespace PlayerScript {

class PlayerToplevel;

class PlatformCursor : public TXgc::GCObject {
public:
    // The cursor kinds the player keeps.
    enum Kind : int32_t { kAuto = 0, kArrow = 1, kButton = 2, kHand = 3, kIbeam = 4 };

    static PlatformCursor* create(TXgc::GC* gc, PlayerToplevel* toplevel);
    ~PlatformCursor() override;

    // Whether the platform has a pointer cursor.
    virtual bool supportsCursor();
    // Cursors of content's own: not shown on any platform of this player.
    virtual void registerCursor(Nerith::String* name, Nerith::ScriptInstance* cursor);
    virtual void unregisterCursor(Nerith::String* name);
    // Without a cursor: nothing. Else TypeError 2007 for null, ArgumentError
    // 2008 for a name other than "arrow", "button", "hand", "ibeam" and
    // "auto" (exactly); a known name becomes the player's cursor kind and
    // every view of the player updates its cursor.
    void setCursor(Nerith::String* name);
    virtual bool supportsNativeCursor();

    // The name of a cursor kind; an unknown kind is reset to auto first.
    static Nerith::String* nameOfPlayerKind(PlayerToplevel* toplevel);

protected:
    explicit PlatformCursor(PlayerToplevel* toplevel);
    PlayerToplevel* toplevel() const { return m_toplevel; }

private:
    TXgc::GCMember<PlayerToplevel> m_toplevel;
};

}  // namespace PlayerScript
