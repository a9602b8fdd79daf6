#include "player/runtime/QORRuntimeHooks.h"

#include <cstring>

#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "vm/exec/TryFrame.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/VmString.h"

namespace {

constexpr const char* kApplicationPermissions[] = {
    "file",     "fileRead", "fileWrite", "fileAppstore", "filePathAccess",
    "fileTemp", "httpAll",  "html",      "window",       "screen",
};

}  // namespace

QORRuntimeHooks* QORRuntimeHooks::create(PlayerScript::PlayerAvmCore* core,
                                         PlayerScript::PlayerToplevel* toplevel) {
    return new (core->gc(), kAllocFlags) QORRuntimeHooks(core, toplevel);
}

bool QORRuntimeHooks::isApplicationPermission(const Nerith::String* permission) {
    for (const char* name : kApplicationPermissions) {
        if (permission->equalsLatin1(name))
            return true;
    }
    return false;
}

Nerith::Exception* QORRuntimeHooks::checkPermission(Nerith::String* permission,
                                                    Nerith::String* callingDomain) {
    if (callingDomain->equalsLatin1("runtime"))
        return nullptr;
    if (callingDomain->equalsLatin1("application") && isApplicationPermission(permission))
        return nullptr;
    Nerith::String* applicationIdentifier = m_core->getApplicationId();
    if (m_trustApplicationDomain && applicationIdentifier != nullptr &&
        callingDomain->equals(applicationIdentifier))
        return nullptr;
    return Nerith::tryCatch(
        m_core, Nerith::TryFrame::kCatchAll,
        [&]() -> Nerith::Exception* {
            Nerith::ClassClosure* errorClass = m_toplevel->builtinClass(Nerith::kBuiltinClassSecurityError);
            Nerith::TaggedValue argv[] = {errorClass->toValue(), Nerith::stringValue(permission)};
            m_core->throwValue(errorClass->construct(1, argv));
        },
        [](Nerith::Exception* exception) { return exception; });
}

Nerith::String* QORRuntimeHooks::applicationId() {
    return m_core->getApplicationId();
}

Nerith::String* QORRuntimeHooks::applicationIdentity() {
    // This platform's identity operations give no text.
    return nullptr;
}
