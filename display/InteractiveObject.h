// The class object and engine side of zarvo.display.InteractiveObject. Its
// input natives come with the display list; what it is so far is what
// DisplayObject is.
#pragma once

#include "display/DisplayObject.h"

namespace PlayerScript {

class InteractiveObjectClass final : public EngineOnlyClass {
public:
    explicit InteractiveObjectClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class InteractiveObject : public DisplayObject {
public:
    using DisplayObject::DisplayObject;
};

}  // namespace PlayerScript
