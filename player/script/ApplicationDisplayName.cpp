// The application's display name: the "name" of the descriptor the
// application object answers, as its own string conversion gives it.
#include "player/CorePlayer.h"
#include "player/script/NativeApplicationObject.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/TryFrame.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/strings/VmString.h"

Nerith::String* CorePlayer::applicationDisplayName() {
    auto* core = static_cast<PlayerScript::PlayerAvmCore*>(m_avmCore);
    if (core == nullptr)
        return nullptr;
    auto* application = static_cast<PlayerScript::NativeApplicationObject*>(core->getApplicationObject());
    if (application == nullptr)
        return nullptr;
    Nerith::ScriptInstance* descriptor = application->get_applicationDescriptor();
    if (descriptor == nullptr)
        return nullptr;
    Nerith::Toplevel* toplevel = application->toplevel();
    // The descriptor is content's object: a conversion that throws gives
    // no name rather than an error in the player's own start.
    return Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&]() -> Nerith::String* {
            const Nerith::TaggedValue name =
                toplevel->getPublicProperty(descriptor->toValue(), core->internCString("name"));
            return name == Nerith::kUndefinedValue ? nullptr : core->valueToString(name);
        },
        [](Nerith::Exception*) -> Nerith::String* { return nullptr; });
}
