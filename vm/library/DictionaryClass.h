// DictionaryClass and DictionaryObject: the class object of Dictionary and
// its instances, keyed by object identity (weakly when asked).
//
// Their natives are later work: each raises Error 1001 naming itself, and
// construction raises it too (see NativeNotImplemented.h).
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {

class DictionaryClass final : public ClassClosure {
public:
    explicit DictionaryClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
};

class DictionaryObject final : public ScriptInstance {
public:
    using ScriptInstance::ScriptInstance;

    // ---- Natives ----
    void init(bool weakKeys);
};

}  // namespace Nerith
