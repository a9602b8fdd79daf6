// sharedObjectNative: the one entry through which the SharedObject script
// class and the legacy SharedObject class (2106) reach shared objects, by
// method number.
#pragma once

#include <cstdint>

class CorePlayer;
class ScriptAtom;

enum SharedObjectMethod : int32_t {
    kSharedObjectConnect = 0,
    kSharedObjectSend = 1,
    kSharedObjectFlush = 2,
    kSharedObjectClose = 3,
    kSharedObjectSize = 4,
    kSharedObjectSetFrameRate = 5,
    kSharedObjectClear = 6,
    kSharedObjectFindLocal = 202,
    kSharedObjectFindRemote = 203,
    kSharedObjectCreateLocalLegacy = 204,
    kSharedObjectCreateRemoteLegacy = 205,
    kSharedObjectDeleteAll = 206,
    kSharedObjectDiskUsage = 207,
    kSharedObjectCreateLocal = 302,
    kSharedObjectCreateRemote = 303,
};

// Runs the method on `thisObject` (methods 0 to 6: the legacy object of a
// shared object) with the legacy arguments; the answer goes to *result
// (undefined when the method answers nothing).
void sharedObjectNative(CorePlayer* player, int32_t method, ScriptAtom thisObject, int32_t argc,
                        const ScriptAtom* argv, ScriptAtom* result);
