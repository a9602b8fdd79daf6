// The class objects of the input event classes (MouseEventClass,
// TouchEventClass, GestureEventClass, PressAndTapGestureEventClass,
// KeyboardEventClass): plain class objects whose type-name constants follow
// them, making instances of their engine side.
#pragma once

#include <cstdint>

#include "vm/library/NativeClassCreation.h"
#include "vm/objects/ClassClosure.h"

namespace PlayerScript {

template <class Instance>
class InputEventClass final : public Nerith::ClassClosure {
public:
    explicit InputEventClass(Nerith::DispatchTable* classTable)
        : ClassClosure(classTable, Nerith::createNativeInstance<Instance>) {}
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable) {
        return Nerith::createNativeClassObject<InputEventClass>(classTable);
    }
    static const uint32_t kScriptSlotOffset;
};
template <class Instance>
inline const uint32_t InputEventClass<Instance>::kScriptSlotOffset = sizeof(InputEventClass<Instance>);

}  // namespace PlayerScript
