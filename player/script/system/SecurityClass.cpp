#include "player/script/system/SecurityClass.h"

#include <string>

#include "net/PolicyFileManager.h"
#include "net/SecurityContext.h"
#include "net/url/UrlResolution.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/AvmCore.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/strings/StringText.h"

namespace PlayerScript {

SecurityClass::SecurityClass(Nerith::DispatchTable* classTable) : ClassClosure(classTable) {}

Nerith::ClassClosure* SecurityClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::allocateNativeClassObject<SecurityClass>(classTable);
}

Nerith::String* SecurityClass::get_sandboxType() {
    SecurityContext* caller = static_cast<PlayerToplevel*>(toplevel())->getCurrentSecurityContext();
    return core()->internCString(caller->getSandboxTypeName());
}

void SecurityClass::loadPolicyFile(Nerith::String* url) {
    auto* toplevel = static_cast<PlayerToplevel*>(this->toplevel());
    toplevel->checkNullParameter(url, "url");
    const Nerith::UTF8Text utf8(url);
    std::string text(utf8.c_str(), size_t(utf8.length()));
    if (text.empty())
        return;
    if (!hasUrlScheme(text.c_str()))
        text = "http://" + text;
    static_cast<PlayerAvmCore*>(core())->player()->policyFiles().loadPolicyFile(
        text.c_str(), toplevel->getCurrentSecurityContext());
}

}  // namespace PlayerScript
