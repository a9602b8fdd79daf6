// IMEClass and IMEObject: the class object and the one instance of
// zarvo.system.IME. Script code cannot construct the class (ArgumentError
// 2012); System.ime makes its instance through makeInstance.
#pragma once

#include <cstdint>

#include "player/script/events/EventDispatcherObject.h"
#include "vm/objects/ClassClosure.h"

namespace PlayerScript {

class IMEClass final : public Nerith::ClassClosure {
public:
    explicit IMEClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);

    // A new IME, constructed as `new IME()` would be.
    Nerith::ScriptInstance* makeInstance();

private:
    // Refuses unless makeInstance is running.
    static Nerith::ScriptInstance* createInstance(Nerith::ClassClosure* cls);

    bool m_makingInstance = false;
};

class IMEObject final : public EventDispatcherObject {
public:
    using EventDispatcherObject::EventDispatcherObject;
};

}  // namespace PlayerScript
