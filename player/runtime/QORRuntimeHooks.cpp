#include "player/runtime/QORRuntimeHooks.h"

#include <cstring>
#include <string>

#include "player/runtime/ApplicationPaths.h"
#include "player/runtime/RuntimeFiles.h"
#include "player/runtime/UITextReader.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "storage/files/FileRoots.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/text/RegExpClass.h"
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
    return applicationIdentityText(m_core, m_core->getApplicationId(), m_core->getPublisherId());
}

Nerith::String* QORRuntimeHooks::applicationStorageRoot() {
    const std::string& folder = FileRoots::applicationStorageDirectory();
    if (folder.empty())
        m_toplevel->throwTypeErrorName(Nerith::kErrorNullParameter, "fileReference");
    return m_core->newStringUTF8(folder.c_str(), int32_t(folder.size()));
}

Nerith::String* QORRuntimeHooks::runtimeStorageDirectory() {
    return runtimeStoragePath(m_core);
}

Nerith::String* QORRuntimeHooks::interfaceText(Nerith::String* key) {
    const char* text = UITextReader::instance(m_core->player())->lookup(key);
    return *text == '\0' ? nullptr : m_core->newStringUTF8(text);
}

bool QORRuntimeHooks::isApplicationUrl(Nerith::String* url) {
    if (m_applicationUrlPattern == nullptr) {
        auto* regExpClass =
            static_cast<Nerith::RegExpClass*>(m_toplevel->builtinClass(Nerith::kBuiltinClassRegExp));
        m_applicationUrlPattern.set(this, regExpClass->newRegExp(m_core->internCString("^(app|app-storage):/"),
                                                                 m_core->internCString("i")));
    }
    return m_applicationUrlPattern->search(url) == 0;
}

Nerith::String* QORRuntimeHooks::urlToNativePath(Nerith::String* url) {
    return Nerith::tryCatch(
        m_core, Nerith::TryFrame::kCatchAll,
        [&]() -> Nerith::String* {
            if (url == nullptr || !isApplicationUrl(url))
                return nullptr;
            return runtimefiles::nativePathOf(m_toplevel, runtimefiles::newFileOfUrl(m_toplevel, url));
        },
        [](Nerith::Exception*) -> Nerith::String* { return nullptr; });
}

Nerith::String* QORRuntimeHooks::resolveAppUrl(Nerith::String* relative, Nerith::String* base) {
    return Nerith::tryCatch(
        m_core, Nerith::TryFrame::kCatchAll,
        [&]() -> Nerith::String* {
            if (relative == nullptr || base == nullptr || !isApplicationUrl(base) ||
                relative->indexOfCharCode(u':', 0, relative->length()) >= 0)
                return nullptr;
            // A rooted relative text replaces the base's whole path; any other
            // replaces its last component.
            const bool rooted = relative->length() > 0 && relative->charAt(0) == u'/';
            const int32_t keep = rooted ? base->indexOfCharCode(u':', 0, base->length()) + 1
                                        : base->lastIndexOf(m_core->internCString("/")) + 1;
            // The File sees the path only: a query it would take for part of
            // the file's name comes back after the File's URL.
            const Nerith::SharedStrings* shared = m_core->sharedStrings();
            const int32_t length = relative->length();
            int32_t query = relative->indexOfCharCode(u'?', 0, length);
            if (query < 0)
                query = length;
            Nerith::String* joined = Nerith::String::concatStrings(shared, base->substring(shared, 0, keep),
                                                                   relative->substring(shared, 0, query));
            Nerith::String* url =
                runtimefiles::urlOf(m_toplevel, runtimefiles::newFileOfUrl(m_toplevel, joined));
            if (url != nullptr && query < length)
                url = Nerith::String::concatStrings(shared, url, relative->substring(shared, query, length));
            return url;
        },
        [](Nerith::Exception*) -> Nerith::String* { return nullptr; });
}
