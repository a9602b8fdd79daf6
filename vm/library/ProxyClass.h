// ProxyClass and ProxyObject: the class object of Proxy and its instances,
// whose property operations call the subclass's overrides.
//
// Their natives are later work: each raises Error 1001 naming itself, and
// construction raises it too (see NativeNotImplemented.h).
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {

class ProxyClass final : public ClassClosure {
public:
    explicit ProxyClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
};

class ProxyObject final : public ScriptInstance {
public:
    using ScriptInstance::ScriptInstance;

    // ---- Natives ----
    bool zarvo_proxy_isAttribute(TaggedValue name);
};

}  // namespace Nerith
