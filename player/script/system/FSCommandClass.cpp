#include "player/script/system/FSCommandClass.h"

#include <cstring>
#include <string>

#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "player/url/URLRequest.h"
#include "player/util/ZarvoString.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"

namespace PlayerScript {

FSCommandClass::FSCommandClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, ClassClosure::throwNotInstantiable) {}

Nerith::ClassClosure* FSCommandClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<FSCommandClass>(classTable);
}

bool FSCommandClass::isHostCommand(const char* command) {
    for (const char* own : {"allowscale", "exec", "quit", "fullscreen", "trapAllKeys"}) {
        if (std::strcmp(command, own) == 0)
            return true;
    }
    return false;
}

void FSCommandClass::_fscommand(Nerith::String* command, Nerith::String* args) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->checkNullParameter(command, "command");
    CorePlayer* player = static_cast<PlayerAvmCore*>(core())->player();
    SecurityContext* caller = toplevel->getCurrentSecurityContext();
    const Nerith::UTF8Text commandText(command);
    if (!isHostCommand(commandText.c_str()) && !player->checkScriptAccess(caller, false)) {
        int32_t status = 0;
        ZarvoString hostUrl;
        player->getHostPageURL(&status, &hostUrl);
        toplevel->throwPlayerErrorOfClass(
            Nerith::kBuiltinClassSecurityError, kErrorFSCommandDenied,
            {toplevel->errorArg(caller->getUrl()),
             toplevel->errorArg(status == 0 && hostUrl.c_str() != nullptr ? hostUrl.c_str() : "<unknown>"),
             toplevel->errorArg(player->getAllowScriptAccessName())});
    }
    auto* request = new URLRequest(player);
    request->setUrl((std::string("FSCommand:") + commandText.c_str()).c_str());
    if (args != nullptr)
        request->setTarget(Nerith::UTF8Text(args).c_str());
    request->context = caller;
    request->privileged = player->isPrivilegedContext(caller);
    player->addURLRequest(request);
}

}  // namespace PlayerScript
