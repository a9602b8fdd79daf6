// The character of a class named by a placement record (PlaceObject3's class
// name), found through the SymbolClass bindings of the content's domain.
#include "content/ScriptPlayer.h"
#include "player/script/ContentScripts.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/UncaughtErrors.h"
#include "vm/errors/Exception.h"
#include "vm/exec/TryFrame.h"
#include "vm/objects/ClassClosure.h"

namespace PlayerScript {

SCharacter* characterOfClassName(PlayerAvmCore* core, ScriptPlayer* content, const char* className) {
    PlayerToplevel* toplevel = content->getToplevel();
    return Nerith::tryCatch(
        core, Nerith::TryFrame::kReportUncaught,
        [&]() -> SCharacter* {
            if (!toplevel->hasDefinitionByName(content->domainEnv(), core->newStringUTF8(className)))
                return nullptr;
            Nerith::ClassClosure* cls =
                toplevel->getClassByNameInDomainOrThrow(content->domainEnv(), core->newStringUTF8(className));
            return toplevel->findCharacterForClass(cls, -1);
        },
        [&](Nerith::Exception* exception) -> SCharacter* {
            reportUncaughtException(core, exception, content->securityContext(), toplevel);
            return nullptr;
        });
}

}  // namespace PlayerScript
