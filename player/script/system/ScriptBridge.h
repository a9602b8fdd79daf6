// ScriptBridge: the two services of the legacy bridge that belong to no one
// bound object: a direct call of a legacy native routine with prepared
// legacy arguments, and the "netStatus" event the network and storage
// classes send for their legacy peers.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "legacy/ScriptObject.h"
#include "vm/values/TaggedValue.h"

class CorePlayer;
class ScriptAtom;

namespace Nerith {
class String;
}

namespace PlayerScript {

class EventDispatcherObject;

namespace ScriptBridge {

// Calls `routine` with the legacy arguments (no conversion) and `receiver`
// as this, in the receiver's security context, and stores its result.
// `passThrough` words reach the routine as the call record's construct flag
// and method index.
void invokeWithArguments(ScriptAtom* out, CorePlayer* player, ScriptObject* receiver, NativeFunction routine,
                         ScriptAtom* args, int32_t argc, bool construct, intptr_t methodIndex);

// One extra member of the info object: its UTF-8 name and value.
struct NetStatusMember {
    const char* name;
    Nerith::TaggedValue value;
};

// Sends a NetStatusEvent "netStatus" (not bubbling) on the dispatcher. The
// info object is the deep conversion of `legacyInfo` when given (nothing is
// sent when that is not an object), else a new object with "code",
// "level", the extra members, "description" and "details" (the last two
// when given). False when no event was sent or an error was reported.
bool dispatchNetStatus(EventDispatcherObject* dispatcher, const char* code, const char* level,
                       Nerith::String* description, Nerith::String* details, const ScriptAtom* legacyInfo,
                       std::initializer_list<NetStatusMember> members, bool cancelable);

}  // namespace ScriptBridge
}  // namespace PlayerScript
