// CapabilitiesClass: the class object of zarvo.system.Capabilities, whose
// static natives answer the device's values for the running code's content
// version (its manufacturer name changes after SWF 8). Capabilities has no
// instances.
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"

namespace Nerith {
class String;
}  // namespace Nerith

namespace PlayerScript {

class CapabilitiesClass final : public Nerith::ClassClosure {
public:
    explicit CapabilitiesClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    static const uint32_t kScriptSlotOffset;

    // ---- Natives ----
    Nerith::String* get_language();
    Nerith::String* get_manufacturer();
    Nerith::String* get_os();
    double get_screenDPI();
    double get_screenResolutionX();
    double get_screenResolutionY();
};
inline const uint32_t CapabilitiesClass::kScriptSlotOffset = sizeof(CapabilitiesClass);

}  // namespace PlayerScript
