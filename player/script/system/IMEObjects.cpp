#include "player/script/system/IMEObjects.h"

#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

IMEClass::IMEClass(Nerith::DispatchTable* classTable) : ClassClosure(classTable, createInstance) {}

Nerith::ClassClosure* IMEClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<IMEClass>(classTable);
}

Nerith::ScriptInstance* IMEClass::createInstance(Nerith::ClassClosure* cls) {
    if (!static_cast<IMEClass*>(cls)->m_makingInstance)
        return throwNotInstantiable(cls);
    return Nerith::createNativeInstance<IMEObject>(cls);
}

Nerith::ScriptInstance* IMEClass::makeInstance() {
    // Cleared however the construction ends.
    struct MakingScope {
        bool& flag;
        explicit MakingScope(bool& flag) : flag(flag) { flag = true; }
        ~MakingScope() { flag = false; }
    } making(m_makingInstance);
    Nerith::TaggedValue argv[] = {toValue()};
    return Nerith::scriptObjectOf(construct(0, argv));
}

}  // namespace PlayerScript
