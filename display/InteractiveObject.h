// The class objects and engine sides of zarvo.display.InteractiveObject and
// zarvo.display.DisplayObjectContainer. Their input and child-list natives
// come with the display list; what they are so far is what DisplayObject
// is.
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

class ContainerClass final : public EngineOnlyClass {
public:
    explicit ContainerClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class ContainerObject : public InteractiveObject {
public:
    using InteractiveObject::InteractiveObject;
};

}  // namespace PlayerScript
