// GroupspecClass and GroupspecObject: the class object and instances of
// zarvo.net.GroupSpecifier. Nearly all of the class is script code (its
// fields are script slots); the natives are what script cannot compute:
// the running content's SWF version, a SHA-256 digest and random bytes.
#pragma once

#include "player/script/system/BoundEventDispatcherObject.h"

namespace PlayerScript {

class GroupspecClass : public Nerith::ClassClosure {
public:
    // Its prototype is a new empty Object.
    explicit GroupspecClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);

    // ---- Natives ----
    // 64 lowercase hex digits of the digest of all the array's bytes,
    // whatever its position.
    Nerith::String* calcSHA256Digest(Nerith::ScriptInstance* bytes);
    // `count` random bytes as 2 × count hex digits; null above 32.
    Nerith::String* GetCryptoRandomString(uint32_t count);
};

class GroupspecObject : public BoundEventDispatcherObject {
public:
    GroupspecObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);

    // Where the instance's script slots (its fields) begin.
    static const uint32_t kScriptSlotOffset;

    // ---- Natives ----
    // The SWF version of the content whose code is running.
    int32_t get_swfVersion();
};

inline const uint32_t GroupspecObject::kScriptSlotOffset = sizeof(GroupspecObject);

}  // namespace PlayerScript
