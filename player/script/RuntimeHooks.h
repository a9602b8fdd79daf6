// RuntimeHooks: the questions of the script core that only an application
// runtime can answer: which runtime permissions a security domain has, what
// the "app:" and "app-storage:" URL schemes map to, the application's
// identity and storage folder, and its own interface texts. The runtime
// host makes the hooks and installs them in the core
// (PlayerAvmCore::setRuntimeHooks).
#pragma once

#include <cstdint>

#include "memory/GCObject.h"

namespace Nerith {
class Exception;
class String;
}  // namespace Nerith

namespace PlayerScript {

class RuntimeHooks : public TXgc::GCObject {
public:
    // Null when code of the calling domain (by name) may use the
    // permission; else the SecurityError, named after the permission, that
    // refuses it.
    virtual Nerith::Exception* checkPermission(Nerith::String* permission, Nerith::String* callingDomain) = 0;
    virtual Nerith::String* applicationId() = 0;
    // Null where the platform gives no identity text.
    virtual Nerith::String* applicationIdentity() = 0;
    // The native path of an "app:" or "app-storage:" URL; null for any other.
    virtual Nerith::String* urlToNativePath(Nerith::String* url) = 0;
    // `relative` resolved against an "app:" or "app-storage:" base, with the
    // relative text's query kept; null for another base or a relative text
    // holding ":".
    virtual Nerith::String* resolveAppUrl(Nerith::String* relative, Nerith::String* base) = 0;
    // The native path of the application's storage folder (what
    // "app-storage:/" names); a TypeError 2007 naming "fileReference" when
    // the application has none.
    virtual Nerith::String* applicationStorageRoot() = 0;
    // The runtime's own storage folder (where its settings last); null
    // where the file system has no application-support folder.
    virtual Nerith::String* runtimeStorageDirectory() = 0;
    // Code of other domains whose identifier is the application's may use
    // every permission.
    virtual void setTrustApplicationDomain(bool trust) = 0;
    virtual uint32_t getFlags() = 0;
    // The runtime's own interface text of the key (an edit menu's labels
    // and the like); null when it has none.
    virtual Nerith::String* interfaceText(Nerith::String* key) = 0;
};

}  // namespace PlayerScript
