// The runtime permissions of the running code, and the hosts' login
// credentials of URL requests.
#include "net/SecurityContext.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/RuntimeHooks.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/Exception.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/objects/ObjectClass.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

void PlayerAvmCore::checkRuntimePermission(PlayerToplevel* toplevel, const char* permission) {
    Nerith::String* name = internCString(permission);
    if (m_runtimeHooks == nullptr) {
        Nerith::ClassClosure* errorClass = toplevel->builtinClass(Nerith::kBuiltinClassSecurityError);
        Nerith::TaggedValue argv[] = {errorClass->toValue(), Nerith::stringValue(name)};
        throwValue(errorClass->construct(1, argv));
    }
    Nerith::String* domain = internCString(toplevel->getCurrentSecurityContext()->getSandboxTypeName());
    if (Nerith::Exception* refusal = m_runtimeHooks->checkPermission(name, domain))
        throwException(refusal);
}

bool PlayerAvmCore::holdsRuntimePermission(PlayerToplevel* toplevel, const char* permission) {
    return Nerith::tryCatch(
        this, Nerith::TryFrame::kCatchAll,
        [&] {
            checkRuntimePermission(toplevel, permission);
            return true;
        },
        [](Nerith::Exception*) { return false; });
}

Nerith::ScriptInstance* PlayerAvmCore::loginCredentials(PlayerToplevel* toplevel) {
    if (m_loginCredentials == nullptr) {
        m_loginCredentials = static_cast<Nerith::ObjectClass*>(toplevel->objectClass())->createEmptyObject();
    }
    return m_loginCredentials.value();
}

}  // namespace PlayerScript
