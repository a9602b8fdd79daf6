// ContextMadeClass: the class object of a zarvo.display3D class whose
// instances only a Context3D makes. Script code's `new` is refused with
// ArgumentError 2012 naming the class; makeInstance constructs one as
// `new` would, running the script constructor.
#pragma once

#include "vm/library/NativeClassCreation.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace PlayerScript {

template <class Object>
class ContextMadeClass : public Nerith::ClassClosure {
public:
    explicit ContextMadeClass(Nerith::DispatchTable* classTable) : ClassClosure(classTable, createInstance) {}

    Object* makeInstance() {
        // Cleared however the construction ends.
        struct MakingScope {
            bool& flag;
            explicit MakingScope(bool& flag) : flag(flag) { flag = true; }
            ~MakingScope() { flag = false; }
        } making(m_makingInstance);
        Nerith::TaggedValue argv[] = {toValue()};
        return static_cast<Object*>(Nerith::scriptObjectOf(construct(0, argv)));
    }

private:
    static Nerith::ScriptInstance* createInstance(Nerith::ClassClosure* cls) {
        if (!static_cast<ContextMadeClass*>(cls)->m_makingInstance)
            return throwNotInstantiable(cls);
        return Nerith::createNativeInstance<Object>(cls);
    }

    bool m_makingInstance = false;
};

}  // namespace PlayerScript
