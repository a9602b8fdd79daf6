// ProxyClass and ProxyObject: the class object of zarvo.utils.Proxy and its
// instances, whose property operations become calls of the nine hooks in
// the zarvo_proxy namespace that a subclass overrides (the defaults raise
// IllegalOperationError).
//
// The class object finds the hooks' bindings once; an instance calls the
// method its own dispatch table holds for a binding, so the subclass's
// override runs. Names that come as multinames reach the hooks as QName
// objects, index names as their decimal text, name values as they are.
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/types/Binding.h"

namespace Nerith {

class ProxyClass final : public ClassClosure {
public:
    enum Hook : uint32_t {
        kGetProperty,
        kSetProperty,
        kHasProperty,
        kDeleteProperty,
        kCallProperty,
        kGetDescendants,
        kNextNameIndex,
        kNextName,
        kNextValue,
        kHookCount,
    };

    explicit ProxyClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);

    Binding hookBinding(Hook hook) const { return m_hooks[hook]; }

private:
    Binding m_hooks[kHookCount] = {};
};

class ProxyObject final : public ScriptInstance {
public:
    using ScriptInstance::ScriptInstance;
    // Where script slots would begin: Proxy declares none, so a subclass's
    // fields follow this structure.
    static const uint32_t kScriptSlotOffset;

    // ---- ScriptInstance operations: each calls a hook ----
    TaggedValue getDescendants(const Multiname* name) override;
    TaggedValue callProperty(const Multiname* name, uint32_t argc, TaggedValue* argv) override;
    TaggedValue getNamedProperty(TaggedValue name) const override;
    void setNamedProperty(TaggedValue name, TaggedValue value) override;
    bool deleteNamedProperty(TaggedValue name) override;
    bool hasNamedProperty(TaggedValue name) const override;
    TaggedValue getPropertyByMultiname(const Multiname* name) const override;
    void setPropertyByMultiname(const Multiname* name, TaggedValue value) override;
    bool deletePropertyByMultiname(const Multiname* name) override;
    bool hasPropertyByMultiname(const Multiname* name) const override;
    TaggedValue getIndexedProperty(uint32_t index) const override;
    void setIndexedProperty(uint32_t index, TaggedValue value) override;
    bool deleteIndexedProperty(uint32_t index) override;
    bool hasIndexedProperty(uint32_t index) const override;
    TaggedValue nextName(uint32_t index) override;
    TaggedValue nextValue(uint32_t index) override;
    uint32_t nextNameIndex(uint32_t index) override;

    // ---- Natives ----
    // Whether the name is a QName marked as an attribute name.
    bool zarvo_proxy_isAttribute(TaggedValue name);

private:
    // Calls the hook with the receiver and `argc` arguments from argv[1].
    TaggedValue callHook(ProxyClass::Hook hook, uint32_t argc, TaggedValue* argv) const;
    TaggedValue callHook(ProxyClass::Hook hook, TaggedValue argument) const;
    TaggedValue callHook(ProxyClass::Hook hook, TaggedValue first, TaggedValue second) const;
    // A new QName of the multiname, as the hooks receive names.
    TaggedValue qnameOf(const Multiname* name) const;
    TaggedValue indexName(uint32_t index) const;
};
inline const uint32_t ProxyObject::kScriptSlotOffset = sizeof(ProxyObject);

}  // namespace Nerith
