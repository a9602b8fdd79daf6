// SecurityClass: the class object of zarvo.system.Security, whose static
// natives answer for the content whose code calls them. Security has no
// instances.
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"

namespace Nerith {
class String;
}  // namespace Nerith

namespace PlayerScript {

class SecurityClass final : public Nerith::ClassClosure {
public:
    explicit SecurityClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    // Where the script slots of the class begin: right after this structure.
    static const uint32_t kScriptSlotOffset;

    // ---- Natives ----
    // The name of the calling code's sandbox: "remote", "localWithFile",
    // "localWithNetwork", "localTrusted", "runtime" or "application".
    // SecurityError 2000 when no content's code is running.
    Nerith::String* get_sandboxType();
    // Names a policy file (an HTTP URL, a text without a scheme counting as
    // http) or a socket policy location for the player's policy files.
    // TypeError 2007 for null.
    void loadPolicyFile(Nerith::String* url);
};
inline const uint32_t SecurityClass::kScriptSlotOffset = sizeof(SecurityClass);

}  // namespace PlayerScript
