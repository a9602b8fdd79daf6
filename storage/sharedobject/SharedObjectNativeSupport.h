// What the shared-object methods share, local and remote: their string
// arguments, the calling content's security context, path requests, the
// secure rule and the report of a failed creation.
#pragma once

#include <cstdint>

#include "legacy/ScriptAtom.h"
#include "storage/sharedobject/SharedObjectPaths.h"

class CorePlayer;
class PlayerSharedObject;
class SecurityContext;

// The 8-bit text of a string argument, freed at the end of the scope; null
// for a missing argument or one that is no string.
class StringArgument {
public:
    StringArgument(CorePlayer* player, int32_t argc, const ScriptAtom* argv, int32_t index);
    ~StringArgument();
    StringArgument(const StringArgument&) = delete;
    StringArgument& operator=(const StringArgument&) = delete;
    const char* get() const { return m_text; }

private:
    char* m_text;
};

// The current security context, else the global one, else the
// application's.
SecurityContext* callerContext(CorePlayer* player);
// The engine object behind a legacy shared object, or null.
PlayerSharedObject* sharedObjectOf(ScriptAtom thisObject);
bool argumentIsTrue(CorePlayer* player, int32_t argc, const ScriptAtom* argv, int32_t index);
SharedObjectPathRequest requestFor(SecurityContext* context, const char* name, const char* localPath,
                                   bool secure, bool needRoots);
// A secure object needs content loaded over https.
bool mayBeSecure(SecurityContext* context, bool secure);
// "SharedObject.Failed" to "onStatus" of the legacy global object's
// "System" member when it is an object, else of the global object.
void reportCreateFailed(CorePlayer* player);
