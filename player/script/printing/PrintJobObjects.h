// PrintJobClass and PrintJobObject: the class object and the instances of
// zarvo.printing.PrintJob. No printer is reachable from this platform, so a
// print job is only the bound dispatcher every legacy-fronting class is.
#pragma once

#include "player/script/system/BoundEventDispatcherObject.h"
#include "vm/objects/ClassClosure.h"

namespace PlayerScript {

class PrintJobClass final : public Nerith::ClassClosure {
public:
    explicit PrintJobClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class PrintJobObject final : public BoundEventDispatcherObject {
public:
    using BoundEventDispatcherObject::BoundEventDispatcherObject;
};

}  // namespace PlayerScript
