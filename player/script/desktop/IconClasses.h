// The class objects of the icons script cannot make: the phone has no dock
// and no system tray, so `new DockIcon()` and `new SystemTrayIcon()` raise
// ArgumentError 2012.
#pragma once

#include "display/DisplayObject.h"

namespace PlayerScript {

class DockIconClass final : public EngineOnlyClass {
public:
    explicit DockIconClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class SystemTrayIconClass final : public EngineOnlyClass {
public:
    explicit SystemTrayIconClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    // MAX_TIP_LENGTH lives in the slot area after the class's fields.
    static const uint32_t kScriptSlotOffset;
};

inline const uint32_t SystemTrayIconClass::kScriptSlotOffset = sizeof(SystemTrayIconClass);

}  // namespace PlayerScript
