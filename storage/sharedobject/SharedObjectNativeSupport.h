// What the shared-object methods share, local and remote: their string
// arguments, the calling content's security context, path requests, the
// secure rule and the report of a failed creation.
#pragma once

#include <cstdint>
#include <functional>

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

// The player's allowNetworking "none".
constexpr int32_t kNoNetworking = 2;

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
// Local objects: content may keep them when it may use the network (the
// application always may) and local storage is allowed for it.
bool mayUseLocalObjects(CorePlayer* player, SecurityContext* context);
// The listed object `find` answers, looked for again after the collector's
// zero-count table was reaped: an object whose last reference went is not
// answered while it waits to be destroyed.
PlayerSharedObject* findLiveSharedObject(CorePlayer* player, const std::function<PlayerSharedObject*()>& find);
